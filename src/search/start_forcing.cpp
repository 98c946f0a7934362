// Start crystals constrained by the check's forcing: on their own, or from
// what forcing with the start open worked out once for the whole ring.
#include "start_forcing.h"

#include <algorithm>
#include <cassert>

namespace crystal {
namespace {

// The walk's constraints from the check's choices at a start.
void write_walk(const step_choices& choices, std::int32_t start, crystal_set unentered,
                walk_constraints& walk) {
  const crystal_set stepping = unentered | bit_of(start);
  for (crystal_set rest = stepping; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    walk.steps_of(crystal) = choices.steps[crystal];
    walk.ways_in_of(crystal) = choices.ways_in[crystal];
  }
  walk.chain_end = choices.taken.end;
  walk.step_decided = stepping & ~choices.still_to_step;
  walk.dead_ends = choices.no_step_left & unentered;
  clear_trail(walk);
}

// Applies to `choices` every step dropped or taken with the start open for
// which `applies(assumed)` holds, given what it assumed.
template <typename filter>
void apply_forced(const start_assumptions& forced, step_choices& choices, filter applies) {
  for (std::int32_t index = 0; index < forced.lost_count; ++index) {
    const start_assumptions::lost_step& lost = forced.lost[index];
    if (applies(lost.assumed)) {
      choices.steps[lost.source] &= ~bit_of(lost.target);
      choices.ways_in[lost.target] &= ~bit_of(lost.source);
    }
  }
  for (std::int32_t index = 0; index < forced.taken_count; ++index) {
    const start_assumptions::taken_step& step = forced.taken[index];
    if (!applies(step.assumed)) {
      continue;
    }
    // Steps the crystal stepping from loses, and ways into the crystal
    // entered, that were dropped before under other assumptions.
    for (crystal_set other = choices.steps[step.from] & ~bit_of(step.into); other != 0;
         other &= other - 1) {
      choices.ways_in[lowest_crystal(other)] &= ~bit_of(step.from);
    }
    for (crystal_set other = choices.ways_in[step.into] & ~bit_of(step.from); other != 0;
         other &= other - 1) {
      choices.steps[lowest_crystal(other)] &= ~bit_of(step.into);
    }
    choices.steps[step.from] = bit_of(step.into);
    choices.ways_in[step.into] = bit_of(step.from);
    choices.still_to_step &= ~bit_of(step.from);
    choices.still_to_enter &= ~bit_of(step.into);
    [[maybe_unused]] const bool joined = choices.taken.join(step.from, step.into);
    assert(joined);  // a loop would have ruled this start out
  }
}

// Forcing with every crystal still to be entered and none known to be the
// start, each thing worked out kept with what it assumed; what assumed
// nothing is applied to the ring's steps once.
void work_out_for_every_start(const step_graph& graph, shared_start_forcing& shared) {
  const crystal_set all = first_crystals(graph.crystal_count);
  step_choices_with<start_assumptions> open_start;
  choose_from_steps(graph, all, all, open_start);
  if (!open_start.force()) {
    shared.starts_ruled_out = all & ~open_start.assumed.contradiction_assumed;
  }
  // Only the lists are kept, and only as far as they are filled.
  const start_assumptions& found = open_start.assumed;
  shared.forced.lost_count = found.lost_count;
  std::copy_n(found.lost.begin(), found.lost_count, shared.forced.lost.begin());
  shared.forced.taken_count = found.taken_count;
  std::copy_n(found.taken.begin(), found.taken_count, shared.forced.taken.begin());
  shared.worked_out = true;
  step_choices& base = shared.assumed_nothing;
  for (crystal_set rest = all; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    base.steps[crystal] = graph.successors[crystal];
    base.ways_in[crystal] = graph.predecessors[crystal];
  }
  base.stepping = all;
  base.still_to_step = all;
  base.still_to_enter = all;
  base.taken.end = each_crystal_alone;
  base.taken.steps_left = table_cells;
  apply_forced(shared.forced, base, [](crystal_set assumed) { return assumed == 0; });
  // Each start goes on from there with the steps that assumed something.
  start_assumptions& forced = shared.forced;
  const auto assumed_nothing = [](const auto& step) { return step.assumed == 0; };
  forced.lost_count = static_cast<std::int32_t>(
      std::remove_if(forced.lost.begin(), forced.lost.begin() + forced.lost_count,
                     assumed_nothing) -
      forced.lost.begin());
  forced.taken_count = static_cast<std::int32_t>(
      std::remove_if(forced.taken.begin(), forced.taken.begin() + forced.taken_count,
                     assumed_nothing) -
      forced.taken.begin());
}

// The closed cycles settled after the forcing, and what both forced
// written as the walk's constraints; a current crystal left no step begins
// no walk.
bool settle(step_choices& choices, std::int32_t current, crystal_set unentered,
            const question_aids& aids, walk_constraints& walk, completion_work& work) {
  if (choices.steps[current] == 0 || !closed_cycles_fit(choices, aids, work) ||
      choices.steps[current] == 0) {
    return false;
  }
  write_walk(choices, current, unentered, walk);
  return true;
}

// The start's choices from what forcing with the start open worked out for
// every start: false when that rules the start out.
bool constrain_from_shared(const step_graph& graph, std::int32_t start,
                           shared_start_forcing& shared, step_choices& choices) {
  if (!shared.worked_out) {
    work_out_for_every_start(graph, shared);
  }
  const crystal_set start_bit = bit_of(start);
  if ((shared.starts_ruled_out & start_bit) != 0) {
    return false;
  }
  // The start's own choices: nothing steps back into it. No step into it
  // was taken without assuming it is not the start.
  choices = shared.assumed_nothing;
  for (crystal_set rest = graph.predecessors[start]; rest != 0; rest &= rest - 1) {
    choices.steps[lowest_crystal(rest)] &= ~start_bit;
  }
  choices.ways_in[start] = 0;
  choices.still_to_enter &= ~start_bit;
  // Every other step dropped or taken with the start open that did not
  // assume this start.
  apply_forced(shared.forced, choices,
               [start_bit](crystal_set assumed) { return (assumed & start_bit) == 0; });
  // What is left to force: crystals with fewer than two choices, and the
  // steps that would close the chains these steps make into loops.
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    choices.drop_loop_step(source);
    if (!holds_several(choices.steps[source])) {
      choices.steps_changed |= bit_of(source);
    }
  }
  for (crystal_set rest = choices.still_to_enter; rest != 0; rest &= rest - 1) {
    const std::int32_t target = lowest_crystal(rest);
    if (!holds_several(choices.ways_in[target])) {
      choices.ways_in_changed |= bit_of(target);
    }
  }
  return choices.force();
}

}  // namespace

bool constrain_by_check(const step_graph& graph, std::int32_t current, crystal_set unentered,
                        const question_aids& aids, walk_constraints& walk, completion_work& work) {
  ++work.starts_checked;
  if (unentered == 0) {
    clear_trail(walk);
    return true;  // nothing is left to constrain
  }
  step_choices choices;
  return constrain_any_last(graph, current, unentered, choices) &&
         settle(choices, current, unentered, aids, walk, work);
}

bool constrain_ring_start(const step_graph& graph, std::int32_t start, shared_start_forcing& shared,
                          const question_aids& aids, walk_constraints& walk,
                          completion_work& work) {
  const crystal_set unentered = first_crystals(graph.crystal_count) & ~bit_of(start);
  if (++shared.starts_seen == 1 || !aids.options.uses(search_option::shared_start_forcing)) {
    return constrain_by_check(graph, start, unentered, aids, walk, work);
  }
  ++work.starts_checked;
  step_choices choices;
  return constrain_from_shared(graph, start, shared, choices) &&
         settle(choices, start, unentered, aids, walk, work);
}

}  // namespace crystal
