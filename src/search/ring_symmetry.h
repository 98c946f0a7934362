// Start crystals that a rotation or a mirror image of the ring maps onto an
// earlier start crystal.
//
// Why it never drops a complete walk that would be found first: such a map
// takes every crystal's two steps onto the image crystal's two steps, so it
// maps walks onto walks. A start it maps onto an earlier start has a walk
// only if that earlier start has one, and the earlier start is tried first.
#pragma once

#include "crystal_ring.h"
#include "crystal_set.h"

namespace crystal {

// Requires 1 <= ring.crystal_count <= max_crystals.
crystal_set starts_like_earlier(const crystal_ring& ring);

}  // namespace crystal
