// The completion check's forcing, shared by its questions and by the start
// crystals' checks: the steps still open to each crystal and those taken.
//
// Why it never drops a complete walk: every crystal still to be entered is
// entered exactly once, so one with a single way in left must be entered by
// it, and once the last crystal is known every other crystal takes exactly
// one step, so one with a single step left must take it. Taken steps join
// into chains, and a step that would close a chain into a loop before every
// crystal is in it is no step of a walk. Only the last crystal may take no
// step.
//
// The forcing can also keep, for each thing it works out, the crystals it
// assumed were not the start (`start_assumptions`): a crystal with a single
// way in must be entered by it only when it is not the start. Worked out
// once with every crystal still to be entered, whatever follows with
// assumptions that leave a crystal out holds for a walk from that crystal;
// see start_forcing.h.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "crystal_ring.h"
#include "crystal_set.h"
#include "step_graph.h"
#include "walk_constraints.h"

namespace crystal {

// Steps taken so far join crystals into chains: each chain's first crystal
// knows its last and the last its first. Once the last crystal is fixed, the
// closing step from it back to the current crystal is taken too, so the walk
// is complete when the steps close one loop through every crystal.
struct chains {
  chain_ends end{};
  std::int32_t steps_left = 0;  // steps still to take, the closing one aside

  // Takes the step from `from` (the last of its chain) into `into` (the
  // first of its own). False when that closes a loop while steps are left.
  bool join(std::int32_t from, std::int32_t into) {
    --steps_left;
    const std::int32_t first = end[from];
    const std::int32_t last = end[into];
    if (last == from) {
      return steps_left == 0;
    }
    end[first] = static_cast<crystal_cell>(last);
    end[last] = static_cast<crystal_cell>(first);
    return true;
  }
};

// Forcing that assumes nothing about the start: it is known.
struct start_known {
  static constexpr crystal_set for_way_in(std::int32_t /*target*/) {
    return 0;
  }
  static constexpr crystal_set for_steps(std::int32_t /*source*/) {
    return 0;
  }
  static constexpr crystal_set for_chain(std::int32_t /*end*/) {
    return 0;
  }
  static constexpr void lose_step(std::int32_t /*source*/, std::int32_t /*target*/,
                                  crystal_set /*assumed*/) {}
  static constexpr crystal_set join(std::int32_t /*from*/, std::int32_t /*into*/,
                                    std::int32_t /*first*/, std::int32_t /*last*/,
                                    crystal_set /*assumed*/) {
    return 0;
  }
  static constexpr void take(std::int32_t /*from*/, std::int32_t /*into*/,
                             crystal_set /*assumed*/) {}
  static constexpr void contradiction(crystal_set /*assumed*/) {}
};

// Forcing with the start open: every crystal is still to be entered, and
// each thing worked out keeps the crystals it assumed were not the start.
// Every step it drops and every step it takes is kept in order, with those
// crystals.
struct start_assumptions {
  struct lost_step {
    std::uint8_t source;
    std::uint8_t target;
    crystal_set assumed;
  };
  struct taken_step {
    std::uint8_t from;
    std::uint8_t into;
    crystal_set assumed;
  };
  // Each step is dropped at most once and each crystal steps at most once.
  static constexpr std::int32_t lost_capacity = 2 * table_cells;

  std::array<crystal_set, table_cells> ways_in_assumed{};
  std::array<crystal_set, table_cells> steps_assumed{};
  std::array<crystal_set, table_cells> chain_assumed{};  // at both ends of each chain
  // Only the first `lost_count` and `taken_count` cells are ever read, so
  // the lists are left unset: a ring would otherwise clear 2.4 KB of them
  // on every search.
  std::array<lost_step, lost_capacity> lost;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::int32_t lost_count = 0;
  std::array<taken_step, table_cells> taken;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::int32_t taken_count = 0;
  crystal_set contradiction_assumed = 0;  // what a contradiction assumed

  [[nodiscard]] crystal_set for_way_in(std::int32_t target) const {
    return ways_in_assumed[target] | bit_of(target);
  }
  [[nodiscard]] crystal_set for_steps(std::int32_t source) const {
    return steps_assumed[source];
  }
  [[nodiscard]] crystal_set for_chain(std::int32_t end) const {
    return chain_assumed[end];
  }
  void lose_step(std::int32_t source, std::int32_t target, crystal_set assumed) {
    steps_assumed[source] |= assumed;
    ways_in_assumed[target] |= assumed;
    assert(lost_count < lost_capacity);
    lost[lost_count++] = {static_cast<std::uint8_t>(source), static_cast<std::uint8_t>(target),
                          assumed};
  }
  // `first` and `last` are the ends of the chain the step makes.
  crystal_set join(std::int32_t from, std::int32_t into, std::int32_t first, std::int32_t last,
                   crystal_set assumed) {
    const crystal_set joined = assumed | chain_assumed[from] | chain_assumed[into];
    chain_assumed[first] = joined;
    chain_assumed[last] = joined;
    return joined;
  }
  void take(std::int32_t from, std::int32_t into, crystal_set assumed) {
    assert(taken_count < table_cells);
    taken[taken_count++] = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(into),
                            assumed};
  }
  void contradiction(crystal_set assumed) {
    contradiction_assumed = assumed;
  }
};

// The steps still open to each crystal, and those taken: first with the last
// crystal open, then (a copy) with it fixed.
template <typename assumptions>
struct step_choices_with {
  std::array<crystal_set, table_cells> steps{};    // for crystals still to step
  std::array<crystal_set, table_cells> ways_in{};  // for crystals still to be entered
  crystal_set stepping = 0;  // the crystals that may step: the current and unentered ones
  crystal_set still_to_step = 0;
  crystal_set still_to_enter = 0;
  crystal_set steps_changed = 0;
  crystal_set ways_in_changed = 0;
  chains taken;
  // Until the last crystal is fixed, a crystal with a single step left may
  // be the last one and take none.
  bool last_known = false;
  crystal_set no_step_left = 0;
  [[no_unique_address]] assumptions assumed;

  // Takes the step from `from` into `into`: neither has another choice left,
  // and the crystals that lose a choice are marked for another look. False
  // when the step closes a loop early. `because` is what forced it.
  bool take(std::int32_t from, std::int32_t into, crystal_set because = 0) {
    still_to_step &= ~bit_of(from);
    still_to_enter &= ~bit_of(into);
    // The crystals that lose a choice are gathered apart from the tables,
    // which would otherwise be read back after every write.
    const crystal_set targets_lost = steps[from] & ~bit_of(into);
    for (crystal_set other = targets_lost; other != 0; other &= other - 1) {
      const std::int32_t target = lowest_crystal(other);
      ways_in[target] &= ~bit_of(from);
      assumed.lose_step(from, target, because);
    }
    ways_in_changed |= targets_lost;
    const crystal_set sources_lost = ways_in[into] & ~bit_of(from);
    for (crystal_set other = sources_lost; other != 0; other &= other - 1) {
      const std::int32_t source = lowest_crystal(other);
      steps[source] &= ~bit_of(into);
      assumed.lose_step(source, into, because);
    }
    steps_changed |= sources_lost;
    steps[from] = bit_of(into);
    ways_in[into] = bit_of(from);
    assumed.take(from, into, because);
    const std::int32_t first = taken.end[from];
    const std::int32_t last = taken.end[into];
    const crystal_set chain_because = assumed.join(from, into, first, last, because);
    if (!taken.join(from, into)) {
      assumed.contradiction(chain_because);
      return false;
    }
    drop_loop_step(last);
    return true;
  }

  // The last crystal of a chain may not step back to its first while other
  // steps are left: that would close a loop.
  void drop_loop_step(std::int32_t last) {
    const std::int32_t first = taken.end[last];
    if ((steps[last] & bit_of(first)) != 0 && taken.steps_left > 1) {
      steps[last] &= ~bit_of(first);
      ways_in[first] &= ~bit_of(last);
      steps_changed |= bit_of(last);
      ways_in_changed |= bit_of(first);
      assumed.lose_step(last, first, assumed.for_chain(last));
    }
  }

  // Takes every forced step; false on a contradiction.
  bool force() {
    while ((steps_changed | ways_in_changed) != 0) {
      crystal_set sources = steps_changed & still_to_step;
      steps_changed = 0;
      for (; sources != 0; sources &= sources - 1) {
        const std::int32_t source = lowest_crystal(sources);
        if ((still_to_step & bit_of(source)) == 0) {
          continue;
        }
        if (steps[source] == 0) {
          // Only the last crystal may take no step.
          no_step_left |= bit_of(source);
          if (last_known || holds_several(no_step_left)) {
            assumed.contradiction(steps_assumed(no_step_left));
            return false;
          }
          continue;
        }
        if (last_known && holds_one(steps[source]) &&
            !take(source, lowest_crystal(steps[source]), assumed.for_steps(source))) {
          return false;
        }
      }
      crystal_set targets = ways_in_changed & still_to_enter;
      ways_in_changed = 0;
      for (; targets != 0; targets &= targets - 1) {
        const std::int32_t target = lowest_crystal(targets);
        if ((still_to_enter & bit_of(target)) == 0) {
          continue;
        }
        if (ways_in[target] == 0) {
          assumed.contradiction(assumed.for_way_in(target));
          return false;
        }
        if (holds_one(ways_in[target]) &&
            !take(lowest_crystal(ways_in[target]), target, assumed.for_way_in(target))) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  // What the crystals of `sources` assumed in losing their steps.
  [[nodiscard]] crystal_set steps_assumed(crystal_set sources) const {
    crystal_set all_assumed = 0;
    for (; sources != 0; sources &= sources - 1) {
      all_assumed |= assumed.for_steps(lowest_crystal(sources));
    }
    return all_assumed;
  }
};

using step_choices = step_choices_with<start_known>;

// Sets up the choices of the crystals of `stepping` stepping into those of
// `to_enter` from the bare steps, each crystal with fewer than two choices
// marked for forcing. No step is taken yet, and every loop is one too many
// until the closing step is known.
template <typename assumptions>
void choose_from_steps(const step_graph& graph, crystal_set stepping, crystal_set to_enter,
                       step_choices_with<assumptions>& choices) {
  choices.steps_changed = 0;
  choices.ways_in_changed = 0;
  for (crystal_set rest = to_enter; rest != 0; rest &= rest - 1) {
    const std::int32_t target = lowest_crystal(rest);
    choices.ways_in[target] = graph.predecessors[target] & stepping;
    if (!holds_several(choices.ways_in[target])) {
      choices.ways_in_changed |= bit_of(target);
    }
  }
  for (crystal_set rest = stepping; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    choices.steps[source] = graph.successors[source] & to_enter;
    if (!holds_several(choices.steps[source])) {
      choices.steps_changed |= bit_of(source);
    }
  }
  choices.stepping = stepping;
  choices.still_to_step = stepping;
  choices.still_to_enter = to_enter;
  choices.taken.end = each_crystal_alone;
  choices.taken.steps_left = table_cells;
}

// The choices before the last crystal is known, for a walk standing on
// `current` with `unentered` still to enter; false on a contradiction.
bool constrain_any_last(const step_graph& graph, std::int32_t current, crystal_set unentered,
                        step_choices& choices);

}  // namespace crystal
