// Crystals the walk can no longer reach: a search forward from the current
// crystal over the steps left.
#include "reachable_crystals.h"

namespace crystal {

crystal_set unreachable_crystals(std::span<const crystal_set> steps_of, std::int32_t current,
                                 crystal_set unentered) {
  crystal_set unreached = unentered;
  crystal_set frontier = steps_of[current] & unreached;
  unreached &= ~frontier;
  // A whole frontier at a time: its crystals' steps are read independently
  // of one another, rather than each read waiting on the frontier the one
  // before it left. Stops as soon as nothing is left to reach.
  while (frontier != 0 && unreached != 0) {
    crystal_set next = 0;
    for (; frontier != 0; frontier &= frontier - 1) {
      next |= steps_of[lowest_crystal(frontier)];
    }
    frontier = next & unreached;
    unreached &= ~frontier;
  }
  return unreached;
}

}  // namespace crystal
