// Crystals the walk can no longer reach.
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

// Whether every crystal of `unentered` can be reached from `current` by the
// steps left, `steps_of[c]` holding the crystals that crystal c may step to.
bool reaches_every_crystal(std::span<const crystal_set> steps_of, std::int32_t current,
                           crystal_set unentered);

// The walk looks at every step whose number is a multiple of this: reaching
// costs about twice a step, and a walk that has cut off a group is then found
// out within a few steps.
inline constexpr std::int32_t reach_looked_at_every = 6;

}  // namespace crystal
