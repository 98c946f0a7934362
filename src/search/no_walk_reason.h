// Why a ring has no complete walk, in the ring's own terms, where its
// structure shows it at once; otherwise only that every start was tried.
#pragma once

#include "crystal_ring.h"
#include "crystal_set.h"

namespace crystal {

enum class no_walk_kind {
  single_crystal,     // fewer than two crystals: no step to take
  none_joined,        // `crystals` (every one): no step joins any crystal to another
  apart,              // `crystals`: no step joins them to the other crystals
  no_way_in,          // `crystals` (two or more): no other crystal steps into them
  no_way_out,         // `crystals` (two or more): they step onto themselves only
  one_way_groups,     // the crystals fall into groups a walk cannot pass in one line
  every_start_tried,  // nothing in the structure: the search tried every start
};

struct no_walk_reason {
  no_walk_kind kind = no_walk_kind::every_start_tried;
  crystal_set crystals = 0;
};

// The plainest reason the ring has no walk. Each structural reason alone
// rules out every walk; `every_start_tried` is right only for a ring that
// the search found no walk for. Requires crystal_count <= max_crystals.
no_walk_reason explain_no_walk(const crystal_ring& ring);

}  // namespace crystal
