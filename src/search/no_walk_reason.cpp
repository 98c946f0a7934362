// The reasons in order of how plainly a player sees them on the ring:
// crystals cut off from the rest; two crystals that can only be starts (a
// walk has one); two that can only be ends (a walk has one); groups that a
// walk can leave but never re-enter and that no one line passes through.
#include "no_walk_reason.h"

#include "step_graph.h"
#include "walk_structure.h"

namespace crystal {
namespace {

// The crystals joined to `crystal` by steps taken either way.
crystal_set joined_to(const step_graph& graph, std::int32_t crystal) {
  crystal_set reached = bit_of(crystal);
  crystal_set frontier = reached;
  while (frontier != 0) {
    const std::int32_t next = lowest_crystal(frontier);
    frontier &= frontier - 1;
    const crystal_set neighbours = (graph.successors[next] | graph.predecessors[next]) & ~reached;
    reached |= neighbours;
    frontier |= neighbours;
  }
  return reached;
}

}  // namespace

no_walk_reason explain_no_walk(const crystal_ring& ring) {
  if (ring.crystal_count < 2) {
    return {no_walk_kind::single_crystal, 0};
  }
  step_graph graph;
  build_step_graph(ring, graph);
  const std::int32_t count = ring.crystal_count;
  const crystal_set all_crystals = first_crystals(count);
  bool any_joined = false;
  for (std::int32_t crystal = 1; crystal <= count && !any_joined; ++crystal) {
    any_joined =
        ((graph.successors[crystal] | graph.predecessors[crystal]) & ~bit_of(crystal)) != 0;
  }
  if (!any_joined) {
    return {no_walk_kind::none_joined, all_crystals};
  }
  // Name the group that does not hold crystal 1, the smaller story to tell.
  const crystal_set with_first = joined_to(graph, 1);
  if (with_first != all_crystals) {
    return {no_walk_kind::apart, joined_to(graph, lowest_crystal(all_crystals & ~with_first))};
  }
  crystal_set no_way_in = 0;
  crystal_set no_way_out = 0;
  for (std::int32_t crystal = 1; crystal <= count; ++crystal) {
    if (graph.predecessors[crystal] == 0) {
      no_way_in |= bit_of(crystal);
    }
    if (graph.successors[crystal] == 0) {
      no_way_out |= bit_of(crystal);
    }
  }
  if (holds_several(no_way_in)) {
    return {no_walk_kind::no_way_in, no_way_in};
  }
  if (holds_several(no_way_out)) {
    return {no_walk_kind::no_way_out, no_way_out};
  }
  if (possible_starts(graph) == 0) {
    return {no_walk_kind::one_way_groups, 0};
  }
  return {no_walk_kind::every_start_tried, 0};
}

}  // namespace crystal
