// The plain exhaustive search, step by step as first designed.
#include "plain_search.h"

namespace crystal::testing {

void advance_pattern(crystal_table& direction_pattern, std::int32_t crystal_count) {
  std::int32_t carry = 0;
  for (std::int32_t digit = crystal_count - 1; digit >= 1; --digit) {
    direction_pattern[digit] += digit == crystal_count - 1 ? 2 : carry;
    if (direction_pattern[digit] == 3) {
      direction_pattern[digit] = -1;
      carry = 2;
    } else {
      carry = 0;
    }
  }
}

bool plain_find_sequence(const crystal_ring& ring, crystal_table& visit_sequence) {
  const std::int32_t count = ring.crystal_count;
  crystal_table direction_pattern{};
  crystal_table available{};
  std::int32_t pattern_count = 1;
  for (std::int32_t step = 1; step <= count - 1; ++step) {
    direction_pattern[step] = -1;
    // A shift in 32 bits that wraps: 32 crystals give the sign bit alone,
    // 33 and more give 0.
    pattern_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern_count) << 1U);
  }
  bool found = false;
  for (std::int32_t start = 1; start <= count && !found; ++start) {
    for (std::int32_t pattern = 1; pattern <= pattern_count; ++pattern) {
      if (walk_pattern(ring, start, direction_pattern, visit_sequence, available)) {
        found = true;
        break;
      }
      advance_pattern(direction_pattern, count);
    }
  }
  return found;
}

}  // namespace crystal::testing
