// Where each crystal's two steps lead, worked out once per search.
#pragma once

#include <array>

#include "crystal_ring.h"
#include "crystal_set.h"

namespace crystal {

// A step back onto the crystal itself is left out of the sets: it never
// enters anything new.
struct step_graph {
  std::int32_t crystal_count = 0;
  crystal_table backward_target{};
  crystal_table forward_target{};
  std::array<crystal_set, table_cells> successors{};
  std::array<crystal_set, table_cells> predecessors{};
};

// Requires 1 <= ring.crystal_count <= max_crystals.
void build_step_graph(const crystal_ring& ring, step_graph& graph);

}  // namespace crystal
