// The completion check: for each possible last crystal, forcing both ways
// with loop removal, then the two ways of each alternating cycle with
// parity. All sets are 64-bit words; nothing is allocated.
#include "completion_check.h"

#include <limits>

#include "cycle_search.h"
#include "walk_constraints.h"
#include "walk_structure.h"

namespace crystal {
namespace {

// Takes every crystal of the cycle one way round and forces what follows.
bool take_way(step_choices& choices, const alternating_cycles& cycles, std::int32_t index,
              bool one_way) {
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (!choices.take(source, one_way ? cycles.one_way[source] : cycles.other_way[source])) {
      return false;
    }
  }
  return choices.force();
}

// The walk found, as the crystal each crystal steps to: the steps taken, and
// for the crystals of the alternating cycles the way each cycle was taken.
void write_witness(const step_choices& choices, crystal_set stepped,
                   const alternating_cycles& cycles, cycle_set one_way,
                   crystal_table* witness_next) {
  if (witness_next == nullptr) {
    return;
  }
  for (crystal_set rest = stepped; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    (*witness_next)[crystal] = lowest_crystal(choices.steps[crystal]);
  }
  for (std::int32_t index = 0; index < cycles.count; ++index) {
    const bool taken_one_way = ((one_way >> index) & 1U) != 0;
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t crystal = lowest_crystal(rest);
      (*witness_next)[crystal] =
          taken_one_way ? cycles.one_way[crystal] : cycles.other_way[crystal];
    }
  }
}

// Goes on from the choices for any last crystal (`choices`, a copy) with
// `last` fixed: it takes no step, and the closing step leads from it back to
// the current crystal. Crystals with a single step left could have been the
// last one (`single_step`); now they must take it.
bool complete_with_last(step_choices choices, std::int32_t current, std::int32_t last,
                        crystal_set single_step, completion_work& work, crystal_table* witness_next,
                        const question_aids& aids) {
  ++work.ends_tried;
  choices.last_known = true;
  choices.still_to_step &= ~bit_of(last);
  const crystal_set all_stepping = choices.stepping & ~bit_of(last);
  for (crystal_set lost = choices.steps[last]; lost != 0; lost &= lost - 1) {
    const std::int32_t target = lowest_crystal(lost);
    choices.ways_in[target] &= ~bit_of(last);
    choices.ways_in_changed |= bit_of(target);
  }
  choices.steps[last] = 0;
  choices.steps_changed = single_step & choices.still_to_step;
  choices.taken.steps_left = set_size(choices.still_to_step) + 1;
  const std::int32_t last_of_walk = choices.taken.end[current];
  if (!choices.taken.join(last, current)) {
    return false;
  }
  if (choices.taken.steps_left > 0) {
    choices.drop_loop_step(last_of_walk);
    if (!choices.force()) {
      return false;
    }
  }
  alternating_cycles cycles;
  find_alternating_cycles(choices, cycles);
  const cycle_ways ways = search_cycle_ways(
      {cycles, choices.taken, true, aids.options.uses(search_option::cycle_parity),
       std::numeric_limits<std::int64_t>::max(), aids.memory, &work.cycle_nodes});
  if (ways.answer != cycle_answer::fit) {
    return false;
  }
  // Every crystal whose step is taken has that step alone left.
  write_witness(choices, all_stepping & ~choices.still_to_step, cycles, ways.one_way, witness_next);
  return true;
}

// The choices before the last crystal is known, from what the walk already
// forced: its constraints hold for every complete walk from its state, so
// the check's forcing goes on from them instead of from the bare steps. The
// walk has already dropped every step that would close one of its chains.
bool constrain_from_walk(const walk_constraints& walk, std::int32_t current, crystal_set unentered,
                         step_choices& choices) {
  const crystal_set stepping = unentered | bit_of(current);
  choices.stepping = stepping;
  choices.still_to_step = stepping & ~walk.step_decided;
  choices.still_to_enter = unentered;
  choices.steps_changed = 0;
  choices.ways_in_changed = 0;
  choices.no_step_left = 0;
  choices.taken.end = walk.chain_end;
  choices.taken.steps_left = table_cells;
  for (crystal_set rest = stepping; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    choices.steps[source] = walk.steps_of(source);
    if ((walk.step_decided & bit_of(source)) != 0) {
      choices.still_to_enter &= ~walk.steps_of(source);
    } else if (!holds_several(walk.steps_of(source))) {
      choices.steps_changed |= bit_of(source);
    }
  }
  for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
    const std::int32_t target = lowest_crystal(rest);
    choices.ways_in[target] = walk.ways_in_of(target);
    if (!holds_several(walk.ways_in_of(target))) {
      choices.ways_in_changed |= bit_of(target);
    }
  }
  return choices.force();
}

// The question once the choices for any last crystal are known, with
// `last_part` the crystals a walk may end on.
bool complete_from(std::int32_t current, const step_choices& any_last, crystal_set last_part,
                   completion_work& work, crystal_table* witness_next, const question_aids& aids) {
  crystal_set possible_last = last_part & any_last.still_to_step;
  if (aids.may_end != nullptr) {
    possible_last &= *aids.may_end;
  }
  if (any_last.no_step_left != 0) {
    possible_last &= any_last.no_step_left;  // a crystal with no step left must come last
  }
  crystal_set single_step = 0;
  for (crystal_set rest = any_last.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    if (holds_one(any_last.steps[crystal])) {
      single_step |= bit_of(crystal);
    }
  }
  for (crystal_set rest = possible_last; rest != 0; rest &= rest - 1) {
    const std::int32_t last = lowest_crystal(rest);
    if (complete_with_last(any_last, current, last, single_step, work, witness_next, aids)) {
      if (aids.may_end != nullptr) {
        *aids.may_end = rest;  // those before `last` were ruled out
      }
      return true;
    }
  }
  return false;
}

// A question whose choices for any last crystal `constrain` sets up.
template <typename constrainer>
bool ask(const step_graph& graph, std::int32_t current, crystal_set unentered,
         completion_work& work, crystal_table* witness_next, const question_aids& aids,
         constrainer constrain) {
  ++work.questions;
  if (unentered == 0) {
    return true;
  }
  crystal_set last_part = 0;
  if (!parts_form_chain(graph, current, unentered, last_part)) {
    return false;
  }
  step_choices any_last;
  if (!constrain(any_last) || !closed_cycles_fit(any_last, aids, work)) {
    return false;
  }
  return complete_from(current, any_last, last_part, work, witness_next, aids);
}

}  // namespace

bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  completion_work& work, crystal_table* witness_next, const question_aids& aids) {
  return ask(graph, current, unentered, work, witness_next, aids, [&](step_choices& any_last) {
    return constrain_any_last(graph, current, unentered, any_last);
  });
}

bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  const walk_constraints& walk, completion_work& work, crystal_table* witness_next,
                  const question_aids& aids) {
  return ask(graph, current, unentered, work, witness_next, aids, [&](step_choices& any_last) {
    return constrain_from_walk(walk, current, unentered, any_last);
  });
}

bool closed_cycles_fit(step_choices& choices, const question_aids& aids, completion_work& work) {
  if (!aids.options.uses(search_option::closed_cycles)) {
    return true;
  }
  alternating_cycles cycles;
  chains loose;
  for (bool settled_one = true; settled_one;) {
    settled_one = false;
    find_closed_cycles(choices, cycles);
    // Until the last crystal is known, every loop is one too many.
    loose = choices.taken;
    loose.steps_left = no_loop_closes;
    for (std::int32_t index = 0; index < cycles.count && !settled_one; ++index) {
      chains one = loose;
      chains other = loose;
      const bool one_fits = take_way_round(cycles, index, true, one);
      const bool other_fits = take_way_round(cycles, index, false, other);
      if (!one_fits && !other_fits) {
        return false;
      }
      if (one_fits != other_fits) {
        if (!take_way(choices, cycles, index, one_fits)) {
          return false;
        }
        settled_one = true;  // the choices have changed: look again
      }
    }
  }
  if (cycles.count < 2) {
    return true;  // one cycle alone fits both ways
  }
  const cycle_ways ways = search_cycle_ways({cycles, loose, false, false,
                                             aids.options[search_option::closed_cycle_nodes],
                                             aids.memory, &work.closed_cycle_nodes});
  return ways.answer != cycle_answer::none;
}

}  // namespace crystal
