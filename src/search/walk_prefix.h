// A walk that begins as given: a player's own start and first steps. Says
// whether they obey the step rule, whether some complete walk begins with
// them, and which is the first, in the search's order, that does.
#pragma once

#include <cstdint>

#include "crystal_ring.h"

namespace crystal {

enum class prefix_verdict {
  broken,     // a position off the ring, a step the rule does not allow, a crystal entered twice
  dead_end,   // obeys the rule, but no complete walk begins with it
  completes,  // a complete walk begins with it (it may be one already)
};

enum class prefix_fault {
  none,
  empty,          // no position at all
  off_the_ring,   // a position outside 1..N
  not_a_step,     // the crystal before cannot jump there
  entered_twice,  // the crystal was entered on an earlier turn
};

struct prefix_answer {
  prefix_verdict verdict = prefix_verdict::broken;
  prefix_fault fault = prefix_fault::none;
  // For a broken prefix, the turn (1..) at which it breaks: the turn whose
  // jump is not allowed, or the turn of the crystal off the ring or entered
  // twice; and for entered_twice, the turn that entered it first.
  std::int32_t broken_turn = 0;
  std::int32_t first_entered_turn = 0;
  // For `completes`: the first complete walk that begins with the prefix,
  // with the direction of each step.
  crystal_table visit_sequence{};
  crystal_table direction_pattern{};
};

// `prefix`[1..prefix_length]: positions in the order entered, the start
// first. The walk found follows the prefix's steps, then tries backward
// before forward at every step, as the search does from the start; each
// state on the way is put to the completion check first, so no branch that
// holds no walk is walked. Requires 1 <= crystal_count <= max_crystals;
// a prefix longer than the ring is broken (some crystal entered twice).
prefix_answer walk_from_prefix(const crystal_ring& ring, const std::int32_t* prefix,
                               std::int32_t prefix_length);

// For a prefix that obeys the rule but cannot be completed: the latest turn
// t (1 <= t < prefix_length) such that the first t positions can be, with
// the first walk that completes them in `completion`; 0 when not even the
// start begins a walk.
std::int32_t latest_turn_that_completes(const crystal_ring& ring, const std::int32_t* prefix,
                                        std::int32_t prefix_length, prefix_answer& completion);

// The direction of the step from `from` to `to`, -1 or +1 (backward when
// both land there), or 0 when `from` cannot jump to `to`.
std::int32_t step_direction(const crystal_ring& ring, std::int32_t from, std::int32_t to);

}  // namespace crystal
