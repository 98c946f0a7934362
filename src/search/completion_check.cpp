// The completion check: for each possible last crystal, forcing both ways
// with loop removal, then the two ways of each alternating cycle with
// parity. All sets are 64-bit words; nothing is allocated.
#include "completion_check.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "alternating_cycles.h"
#include "check_forcing.h"
#include "closed_cycles.h"
#include "walk_constraints.h"
#include "walk_structure.h"

namespace crystal {
namespace {

// How far the search over the ways of closed cycles goes, for each last
// crystal it could rule out, before the last crystals are tried one by one:
// about what a last crystal has cost so far, a node of that search costing
// about a quarter of a node of the search over alternating cycles.
constexpr std::uint64_t closed_cycle_nodes_per_last = 8;
constexpr std::uint64_t closed_cycle_nodes_per_cycle_node = 4;
constexpr std::uint64_t most_closed_cycle_nodes_per_last = 64;

std::int32_t closed_cycle_node_budget(const completion_work& work, crystal_set possible_last) {
  const std::uint64_t per_last =
      std::min(most_closed_cycle_nodes_per_last,
               closed_cycle_nodes_per_last + closed_cycle_nodes_per_cycle_node * work.cycle_nodes /
                                                 std::max<std::uint64_t>(work.ends_tried, 1));
  return static_cast<std::int32_t>(per_last) * set_size(possible_last);
}

// Counting the steps left against the crystals left to enter. Link the two
// targets of each crystal still to step (a crystal with one step left marks
// its target alone). With the last crystal fixed, every crystal still to be
// entered takes exactly one of these steps, so each linked group of targets
// needs exactly as many steps as crystals. Before the last crystal drops its
// step, one group has one step more than it has crystals and every other
// group as many as its crystals: the last crystal is one whose step lies in
// that group. Returns the crystals that may be last, none when the counts
// cannot work out.
crystal_set last_by_counting(const step_choices& choices) {
  std::array<std::uint8_t, table_cells> group{};
  const auto find = [&group](std::int32_t crystal) {
    while (group[crystal] != crystal) {
      group[crystal] = group[group[crystal]];
      crystal = group[crystal];
    }
    return crystal;
  };
  for (crystal_set rest = choices.still_to_enter; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    group[crystal] = static_cast<std::uint8_t>(crystal);
  }
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const crystal_set steps = choices.steps[lowest_crystal(rest)];
    if (holds_several(steps)) {
      const std::int32_t one = find(lowest_crystal(steps));
      const std::int32_t other = find(lowest_crystal(steps & (steps - 1)));
      group[one] = static_cast<std::uint8_t>(other);
    }
  }
  std::array<std::int32_t, table_cells> surplus{};
  for (crystal_set rest = choices.still_to_enter; rest != 0; rest &= rest - 1) {
    --surplus[find(lowest_crystal(rest))];
  }
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const crystal_set steps = choices.steps[lowest_crystal(rest)];
    if (steps != 0) {
      ++surplus[find(lowest_crystal(steps))];
    }
  }
  std::int32_t surplus_group = 0;
  for (crystal_set rest = choices.still_to_enter; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    if (group[crystal] != crystal || surplus[crystal] == 0) {
      continue;
    }
    if (surplus[crystal] != 1 || surplus_group != 0) {
      return 0;
    }
    surplus_group = crystal;
  }
  if (surplus_group == 0) {
    return choices.no_step_left;  // the last crystal takes no step away
  }
  crystal_set possible = 0;
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    if (choices.steps[crystal] != 0 &&
        find(lowest_crystal(choices.steps[crystal])) == surplus_group) {
      possible |= bit_of(crystal);
    }
  }
  return possible;
}

// The walk found, as the crystal each crystal steps to: the steps taken, and
// for the crystals of the alternating cycles the way each cycle was taken.
void write_witness(const step_choices& choices, crystal_set stepped, const cycle_search* search,
                   crystal_table* witness_next) {
  if (witness_next == nullptr) {
    return;
  }
  for (crystal_set rest = stepped; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    (*witness_next)[crystal] = lowest_crystal(choices.steps[crystal]);
  }
  if (search == nullptr) {
    return;
  }
  const alternating_cycles& cycles = search->cycles;
  for (std::int32_t index = 0; index < cycles.count; ++index) {
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t crystal = lowest_crystal(rest);
      (*witness_next)[crystal] =
          search->taken_one_way[index] ? cycles.one_way[crystal] : cycles.other_way[crystal];
    }
  }
}

// Goes on from the choices for any last crystal (`choices`, a copy) with
// `last` fixed: it takes no step, and the closing step leads from it back to
// the current crystal.
bool complete_with_last(step_choices choices, std::int32_t current, std::int32_t last,
                        crystal_set single_step, completion_work& work, crystal_table* witness_next,
                        const question_aids& aids) {
  refuted_cycle_sets* const refuted = aids.refuted;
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
  // Crystals with a single step left could have been the last one; now they
  // must take it.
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
  // Every crystal whose step is taken has that step alone left.
  const crystal_set stepped = all_stepping & ~choices.still_to_step;
  if (choices.still_to_step == 0) {
    write_witness(choices, stepped, nullptr, witness_next);
    return true;
  }
  alternating_cycles cycles;
  find_alternating_cycles(choices, cycles);
  refuted_cycle_nodes* const refuted_nodes = refuted != nullptr ? &refuted->nodes() : nullptr;
  cycle_search search{cycles, work.cycle_nodes, refuted_nodes};
  if (search.odd_parity_wrong(choices.taken)) {
    return false;
  }
  // The same cycles joining the same chains were refuted before: for another
  // last crystal, or another question.
  refuted_cycle_sets::description described;
  const bool looks_up = refuted != nullptr && refuted->worth_remembering(cycles);
  if (looks_up) {
    refuted_cycle_sets::describe(cycles, choices.taken, true, described);
    if (refuted->contains(described)) {
      ++work.cycle_sets_known;
      return false;
    }
  }
  const bool completes = search.complete(choices.taken, first_crystals(cycles.count));
  work.ways_followed += search.ways_followed;
  if (!completes) {
    if (looks_up) {
      refuted->insert(described);
    }
    return false;
  }
  write_witness(choices, stepped, &search, witness_next);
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

// The question once the choices for any last crystal are known.
bool complete_from(std::int32_t current, const step_choices& any_last,
                   const alternating_cycles& closed_cycles, crystal_set last_part,
                   completion_work& work, crystal_table* witness_next, const question_aids& aids);

}  // namespace

namespace {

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
  alternating_cycles open_cycles;
  if (!constrain(any_last) ||
      (aids.closed_cycles && !settle_closed_cycles(any_last, open_cycles))) {
    return false;
  }
  return complete_from(current, any_last, open_cycles, last_part, work, witness_next, aids);
}

}  // namespace

bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  completion_work& work, crystal_table* witness_next) {
  return ask(graph, current, unentered, work, witness_next, {}, [&](step_choices& any_last) {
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

namespace {

bool complete_from(std::int32_t current, const step_choices& any_last,
                   const alternating_cycles& closed_cycles, crystal_set last_part,
                   completion_work& work, crystal_table* witness_next, const question_aids& aids) {
  refuted_cycle_sets* const refuted = aids.refuted;
  // The last crystal takes no step: it cannot be one whose step is forced.
  crystal_set possible_last = last_part;
  if (aids.may_end != nullptr) {
    possible_last &= *aids.may_end;
  }
  crystal_set single_step = 0;
  for (crystal_set rest = any_last.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    if (holds_one(any_last.steps[crystal])) {
      single_step |= bit_of(crystal);
    }
  }
  possible_last &= any_last.still_to_step;
  if (any_last.no_step_left != 0) {
    possible_last &= any_last.no_step_left;  // a crystal with no step left must come last
  }
  possible_last &= last_by_counting(any_last);
  // The closed cycles do not depend on the last crystal: when no ways round
  // fit, every last crystal is ruled out at once. The search may go on for
  // about what trying the last crystals one by one would cost.
  if (possible_last != 0 &&
      !closed_cycles_fit(closed_cycles, any_last.taken, refuted,
                         closed_cycle_node_budget(work, possible_last), work.closed_cycle_nodes)) {
    return false;
  }
  // Every crystal with a single step left takes it unless it is the last
  // one. Taking them all at once serves every last crystal that none of them
  // is, nor any crystal that forcing then leaves without a step: for those,
  // a contradiction here rules them out together.
  step_choices single_steps_taken = any_last;
  single_steps_taken.last_known = true;
  single_steps_taken.steps_changed = single_step;
  const bool single_steps_fit = single_steps_taken.force();
  const crystal_set on_their_own = (any_last.still_to_step & ~single_steps_taken.still_to_step) |
                                   single_steps_taken.no_step_left;
  for (crystal_set rest = possible_last; rest != 0; rest &= rest - 1) {
    const std::int32_t last = lowest_crystal(rest);
    const bool completes =
        (on_their_own & bit_of(last)) != 0
            ? complete_with_last(any_last, current, last, single_step, work, witness_next, aids)
            : single_steps_fit && complete_with_last(single_steps_taken, current, last, 0, work,
                                                     witness_next, aids);
    if (completes) {
      if (aids.may_end != nullptr) {
        *aids.may_end = rest;  // those before `last` were ruled out
      }
      return true;
    }
  }
  return false;
}

}  // namespace

}  // namespace crystal
