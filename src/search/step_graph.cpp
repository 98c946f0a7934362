// The step graph of a ring: two targets a crystal, as sets both ways.
#include "step_graph.h"

#include <cassert>

namespace crystal {

void build_step_graph(const crystal_ring& ring, step_graph& graph) {
  const std::int32_t count = ring.crystal_count;
  assert(count >= 1 && count <= max_crystals);
  graph = step_graph{};
  graph.crystal_count = count;
  for (std::int32_t position = 1; position <= count; ++position) {
    const std::int32_t value = ring.crystal_values[position];
    graph.backward_target[position] = next_position(position, -1, value, count);
    graph.forward_target[position] = next_position(position, +1, value, count);
  }
  for (std::int32_t position = 1; position <= count; ++position) {
    for (const std::int32_t target :
         {graph.backward_target[position], graph.forward_target[position]}) {
      if (target != position) {
        graph.successors[position] |= bit_of(target);
        graph.predecessors[target] |= bit_of(position);
      }
    }
  }
}

}  // namespace crystal
