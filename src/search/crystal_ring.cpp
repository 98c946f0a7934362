// The step rule and the walk of one direction pattern.
#include "crystal_ring.h"

#include <cassert>

namespace crystal {

std::int32_t next_position(std::int32_t position, std::int32_t direction, std::int32_t value,
                           std::int32_t crystal_count) {
  assert(crystal_count >= 1);
  // 64-bit so that no product or sum overflows; a non-negative remainder so
  // that a step of any size stays on the ring.
  const std::int64_t offset = std::int64_t{position} - 1 + std::int64_t{direction} * value;
  std::int64_t remainder = offset % crystal_count;
  if (remainder < 0) {
    remainder += crystal_count;
  }
  return static_cast<std::int32_t>(remainder) + 1;
}

bool walk_pattern(const crystal_ring& ring, std::int32_t start_crystal,
                  const crystal_table& direction_pattern, crystal_table& visit_sequence,
                  crystal_table& available) {
  const std::int32_t count = ring.crystal_count;
  assert(count >= 1 && count <= max_crystals);
  assert(start_crystal >= 1 && start_crystal <= count);
  for (std::int32_t position = 1; position <= count; ++position) {
    visit_sequence[position] = 0;
    available[position] = 1;
  }
  visit_sequence[1] = start_crystal;
  available[start_crystal] = 0;
  std::int32_t current = start_crystal;
  for (std::int32_t step = 1; step <= count - 1; ++step) {
    const std::int32_t entered =
        next_position(current, direction_pattern[step], ring.crystal_values[current], count);
    if (available[entered] == 0) {
      return false;
    }
    available[entered] = 0;
    visit_sequence[step + 1] = entered;
    current = entered;
  }
  // Only a walk that has taken its last step is complete: one crystal has
  // no step, and is not a sequence.
  return count >= 2;
}

}  // namespace crystal
