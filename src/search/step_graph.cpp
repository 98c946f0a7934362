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
    const std::int32_t backward_target = backward + wrap_by(backward < 1, count);
    const std::int32_t forward_target = forward - wrap_by(forward > count, count);
    graph.backward_target[position] = backward_target;
    graph.forward_target[position] = forward_target;
    // Only a reach of 0 leads back onto the crystal itself, which is no step.
    if (reach != 0) {
      graph.successors[position] = bit_of(backward_target) | bit_of(forward_target);
      graph.predecessors[backward_target] |= bit_of(position);
      graph.predecessors[forward_target] |= bit_of(position);
    }
  }
}

}  // namespace crystal
