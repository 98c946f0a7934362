// The step graph of a ring: two targets a crystal, as sets both ways.
#include "step_graph.h"

#include <cassert>

namespace crystal {

void build_step_graph(const crystal_ring& ring, step_graph& graph) {
  const std::int32_t count = ring.crystal_count;
  assert(count >= 1 && count <= max_crystals);
  graph = step_graph{};
  graph.crystal_count = count;
  // One reach a crystal serves both directions, and no division is needed
  // for a value within one turn of the ring.
  for (std::int32_t position = 1; position <= count; ++position) {
    const std::int32_t reach = reach_round(ring.crystal_values[position], count);
    const std::int32_t backward = position - reach;
    const std::int32_t forward = position + reach;
    graph.backward_target[position] = backward < 1 ? backward + count : backward;
    graph.forward_target[position] = forward > count ? forward - count : forward;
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
