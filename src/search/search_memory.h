// What a search keeps between the steps of one search, in the state the
// caller reuses: the refuted cycle sets of the ring being searched, and the
// work counted. Seen by the search alone.
#pragma once

#include <cstdint>

#include "alternating_cycles.h"
#include "completion_check.h"
#include "find_sequence.h"

namespace crystal {

struct search_state::memory {
  refuted_cycle_sets refuted_cycles;  // sets of alternating cycles the last search refuted
  std::uint64_t nodes_visited = 0;    // walk prefixes explored by the last search
  completion_work completion{};       // what the completion check did in the last search
};

}  // namespace crystal
