// Crystals the walk can no longer reach: a search forward from the current
// crystal over the steps left.
#include "reachable_crystals.h"

namespace crystal {

bool reaches_every_crystal(std::span<const crystal_set> steps_of, std::int32_t current,
                           crystal_set unentered) {
  crystal_set unreached = unentered;
  crystal_set frontier = steps_of[current] & unreached;
  unreached &= ~frontier;
  // Stops as soon as nothing is left to reach: the frontier's own steps then
  // change nothing.
  while (frontier != 0 && unreached != 0) {
    const crystal_set fresh = steps_of[lowest_crystal(frontier)] & unreached;
    frontier &= frontier - 1;
    unreached &= ~fresh;
    frontier |= fresh;
  }
  return unreached == 0;
}

}  // namespace crystal
