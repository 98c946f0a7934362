// Every complete walk of a ring, in the search's order: start crystals
// ascending and, for each, the direction patterns in order. Two patterns
// that enter the same crystals in the same order (a crystal whose backward
// and forward steps land on the same crystal) give one walk, met at the
// first of them. The first walk met is the one find_sequence finds.
#pragma once

#include <cstdint>

#include "crystal_ring.h"

namespace crystal {

// Called with each walk: `visit_sequence`[1..N] the positions in the order
// entered, `direction_pattern`[1..N-1] the direction of each step. Returns
// whether to go on.
struct walk_visitor {
  bool (*visit)(void* context, const crystal_table& visit_sequence,
                const crystal_table& direction_pattern) = nullptr;
  void* context = nullptr;
};

// Calls `visitor` with each walk until it says stop; returns how many walks
// it was called with. Memory is fixed, and a branch that no order of steps
// can complete is not entered, so the time between two walks stays small
// however many walks a ring has. No walk for fewer than 2 or more than
// max_crystals crystals.
std::uint64_t for_each_walk(const crystal_ring& ring, walk_visitor visitor);

// How many distinct walks a ring has, counted up to `cap` (at least 1).
struct walk_tally {
  std::uint64_t walks = 0;
  bool capped = false;  // the count stopped at the cap: there are at least `cap`
};
walk_tally count_walks(const crystal_ring& ring, std::uint64_t cap);

}  // namespace crystal
