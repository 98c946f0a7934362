// The search for the first complete walk: start crystals ascending and, for
// each, direction patterns in order, step 1 most significant and backward
// before forward.
#pragma once

#include <cstdint>
#include <memory>

#include "crystal_ring.h"
#include "search_options.h"

namespace crystal {

// What the last search did, for benchmarks: its work counted by kind.
struct search_counters {
  std::uint64_t walk_prefixes = 0;       // walk prefixes explored
  std::uint64_t questions = 0;           // states put to the completion check
  std::uint64_t ends_tried = 0;          // last crystals the check tried
  std::uint64_t cycle_nodes = 0;         // nodes of its searches over alternating cycles
  std::uint64_t starts_checked = 0;      // start crystals constrained by its forcing
  std::uint64_t closed_cycle_nodes = 0;  // nodes of its searches over closed cycles
};

// The answer of the last search and the search's own memory, reused from
// one search to the next (nothing learnt on one ring is carried to the
// next). After a successful search `visit_sequence` and `direction_pattern`
// hold the walk found. Make one and reuse it: only its construction
// allocates.
class search_state {
 public:
  search_state();
  ~search_state();
  search_state(search_state&&) noexcept;
  search_state& operator=(search_state&&) noexcept;
  search_state(const search_state&) = delete;
  search_state& operator=(const search_state&) = delete;

  crystal_table visit_sequence{};
  crystal_table direction_pattern{};

  [[nodiscard]] search_counters counters() const;

  // The search's tables, whose layout only the search sees (search_memory.h).
  struct memory;
  memory& own_memory() {
    return *tables;
  }
  [[nodiscard]] const memory& own_memory() const {
    return *tables;
  }

 private:
  std::unique_ptr<memory> tables;
};

// Returns true when the ring has a complete walk and leaves in
// `state.visit_sequence`[1..N] the first one in search order, with the
// directions taken in `state.direction_pattern`[1..N-1]. Returns false for
// fewer than 2 or more than max_crystals crystals. Reads the ring only.
bool find_sequence(const crystal_ring& ring, search_state& state,
                   const search_options& options = {});

}  // namespace crystal
