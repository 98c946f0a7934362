// Starts that begin no walk, found before they are walked: whether a start
// begins a walk does not depend on the order of the search, and the
// completion check's forcing with the last crystal open rules out most
// starts that begin none in a fraction of what walking them costs.
//
// Why it never drops a complete walk: forcing's arguments (a crystal with a
// single way in is entered by it, a step that closes a loop early is none,
// only one crystal may take no step; completion_check.h) each hold for every
// complete walk from the start, so a start they rule out begins none.
#pragma once

#include <cstdint>

#include "completion_check.h"
#include "crystal_set.h"
#include "step_graph.h"

namespace crystal {

// How the checks of one search have fared, in walk prefixes. The first
// start is walked unchecked (most rings with a walk have one from it). After
// that each start is checked while the starts the checks ruled out would
// have cost more to walk than all the checks made; otherwise only every
// fourth start is, to see whether they have begun to pay.
struct start_checks {
  std::int32_t starts_seen = 0;
  std::int32_t checks_made = 0;
  std::int32_t starts_ruled_out = 0;
  std::int32_t starts_walked = 0;
  std::uint64_t walking_cost = 0;  // of the starts walked
};

// Counts what walking one start cost.
void count_walk(start_checks& checks, std::uint64_t cost);

// True when forcing shows that no walk from `start` enters every
// crystal of the ring once. False says nothing, and is all it says for
// starts it does not check.
bool rules_out(start_checks& checks, const step_graph& graph, std::int32_t start,
               completion_work& work);

}  // namespace crystal
