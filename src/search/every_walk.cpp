// Depth-first over the walk, backward before forward, which meets the
// patterns in the order of their numbers. Before a state with many crystals
// left is entered the completion check is asked whether any order of steps
// completes it; every state entered then leads to at least one walk, so a
// ring with few walks among many patterns does not cost a pass over them
// all. Near the end of a walk the plain steps cost less than the question.
#include "every_walk.h"

#include "completion_check.h"
#include "crystal_set.h"
#include "step_graph.h"
#include "walk_structure.h"

namespace crystal {
namespace {

constexpr std::int32_t asked_from_unentered = 10;

struct walk_listing {
  const step_graph& graph;
  walk_visitor visitor;
  crystal_table visit_sequence{};
  crystal_table direction_pattern{};
  completion_work work{};
  std::uint64_t walks = 0;
};

// Walks on from `current`; returns false once the visitor has said stop.
bool list_from(walk_listing& listing, std::int32_t current, crystal_set unentered,
               std::int32_t step) {
  if (unentered == 0) {
    ++listing.walks;
    return listing.visitor.visit(listing.visitor.context, listing.visit_sequence,
                                 listing.direction_pattern);
  }
  if (set_size(unentered) >= asked_from_unentered &&
      !can_complete(listing.graph, current, unentered, listing.work)) {
    return true;
  }
  const std::int32_t backward = listing.graph.backward_target[current];
  const std::int32_t forward = listing.graph.forward_target[current];
  for (const std::int32_t direction : {-1, +1}) {
    const std::int32_t target = direction < 0 ? backward : forward;
    // Forward onto the crystal backward reached is the same walk again.
    if ((direction > 0 && target == backward) || (unentered & bit_of(target)) == 0) {
      continue;
    }
    listing.direction_pattern[step] = direction;
    listing.visit_sequence[step + 1] = target;
    if (!list_from(listing, target, unentered & ~bit_of(target), step + 1)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::uint64_t for_each_walk(const crystal_ring& ring, walk_visitor visitor) {
  const std::int32_t count = ring.crystal_count;
  if (count < 2 || count > max_crystals) {
    return 0;
  }
  step_graph graph;
  build_step_graph(ring, graph);
  walk_listing listing{graph, visitor};
  const crystal_set all_crystals = first_crystals(count);
  const crystal_set starts = possible_starts(graph);
  for (std::int32_t start = 1; start <= count; ++start) {
    if ((starts & bit_of(start)) == 0) {
      continue;
    }
    listing.visit_sequence[1] = start;
    if (!list_from(listing, start, all_crystals & ~bit_of(start), 1)) {
      break;
    }
  }
  return listing.walks;
}

walk_tally count_walks(const crystal_ring& ring, std::uint64_t cap) {
  struct counting {
    std::uint64_t cap;
    std::uint64_t walks = 0;
  } counter{cap < 1 ? 1 : cap};
  const walk_visitor visitor{[](void* context, const crystal_table&, const crystal_table&) {
                               auto& counted = *static_cast<counting*>(context);
                               return ++counted.walks < counted.cap;
                             },
                             &counter};
  for_each_walk(ring, visitor);
  return {counter.walks, counter.walks >= counter.cap};
}

}  // namespace crystal
