// What a search keeps between the steps of one search, in the state the
// caller reuses: the refuted nodes of the ring being searched, and the work
// counted. Seen by the search alone.
#pragma once

#include <cstdint>

#include "completion_check.h"
#include "cycle_search.h"
#include "find_sequence.h"

namespace crystal {

struct search_state::memory {
  refuted_nodes refuted;            // nodes of cycle searches refuted on the last ring
  std::uint64_t nodes_visited = 0;  // walk prefixes explored by the last search
  completion_work completion{};     // what the completion check did in the last search
};

}  // namespace crystal
