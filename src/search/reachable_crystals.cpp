// Crystals a crystal reaches: a search forward over the links left.
#include "reachable_crystals.h"

namespace crystal {

crystal_set closure(std::span<const crystal_set> links, std::int32_t from, crystal_set within) {
  crystal_set reached = bit_of(from);
  // A whole frontier at a time: its crystals' links are read independently
  // of one another, rather than each read waiting on the frontier the one
  // before it left. Stops as soon as nothing within is left to reach.
  for (crystal_set frontier = reached; frontier != 0 && (within & ~reached) != 0;) {
    crystal_set found = 0;
    for (; frontier != 0; frontier &= frontier - 1) {
      found |= links[lowest_crystal(frontier)];
    }
    frontier = found & within & ~reached;
    reached |= frontier;
  }
  return reached;
}

}  // namespace crystal
