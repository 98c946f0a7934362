// Crystals the walk can no longer reach, by the closure that the parts of
// the ring are found with too.
//
// Why it never drops a complete walk: a complete walk from the current
// crystal enters every unentered crystal by a line of steps from the current
// one through unentered crystals alone, and every step of it is among the
// steps the walk's constraints still allow (they only ever drop steps that
// no complete walk takes). So every unentered crystal can be reached from
// the current one by the steps left. A walk can cut off a group of crystals
// long before it runs out of others to enter: the last way into the group
// goes when the crystal it came from is entered by another step, and a
// plain walk would otherwise enter every crystal outside the group, in every
// order, before it learns that.
#pragma once

#include <cstdint>
#include <span>

#include "crystal_set.h"

namespace crystal {

// The crystals that `from` reaches by `links` (the crystals each crystal
// leads to) without leaving `within`, with `from` itself.
crystal_set closure(std::span<const crystal_set> links, std::int32_t from, crystal_set within);

// The crystals of `unentered` that cannot be reached from `current` by the
// steps left, `steps_of[c]` holding the crystals that crystal c may step to:
// none when every one can.
inline crystal_set unreachable_crystals(std::span<const crystal_set> steps_of, std::int32_t current,
                                        crystal_set unentered) {
  return unentered & ~closure(steps_of, current, unentered);
}

// The walk may look at every step whose number is a multiple of this: a
// look costs a few steps, and a walk that has cut off a group is then found
// out within a few steps.
inline constexpr std::int32_t reach_looked_at_every = 6;

// How often one search's looks have ended a walk. On some rings one look in
// a few does; on others, whose walks fail for other reasons, none ever does,
// and the looks would only add to every step. So the walk looks four times,
// then goes on looking while at least one look in eight has ended a walk,
// and else at one step in sixteen, in case the later walks differ.
struct reach_looks {
  static constexpr std::uint64_t trial_looks = 4;
  static constexpr std::uint64_t looks_per_walk_ended = 8;
  static constexpr std::uint64_t looked_at_anyway_every = 16;

  std::uint64_t steps_seen = 0;  // steps at which the walk could have looked
  std::uint64_t looks = 0;
  std::uint64_t walks_ended = 0;

  bool worth_looking() {
    ++steps_seen;
    return looks < trial_looks || looks <= looks_per_walk_ended * walks_ended ||
           steps_seen % looked_at_anyway_every == 0;
  }
  // After a look: whether it ended the walk.
  void count(bool ended_walk) {
    ++looks;
    walks_ended += ended_walk ? 1 : 0;
  }
};

}  // namespace crystal
