// The plain exhaustive search, step by step as first designed.
#include "plain_search.h"

#include <algorithm>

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

std::uint64_t packed_walk(const crystal_table& visit_sequence, std::int32_t crystal_count) {
  std::uint64_t packed = 0;
  for (std::int32_t turn = crystal_count; turn >= 1; --turn) {
    packed = (packed << 4U) | static_cast<std::uint64_t>(visit_sequence[turn]);
  }
  return packed;
}

namespace {

// Depth-first over the direction choices, backward before forward, which
// meets complete walks in pattern order; nothing is cut but a step onto a
// crystal already entered.
struct plain_listing {
  const crystal_ring& ring;
  crystal_table visit_sequence{};
  crystal_table entered{};
  std::vector<std::uint64_t> walks;
  std::size_t first_of_start = 0;

  void walk_on(std::int32_t current, std::int32_t turn) {
    const std::int32_t count = ring.crystal_count;
    if (turn == count) {
      // Walks from different starts differ: look for this one among this
      // start's alone.
      const std::uint64_t walk = packed_walk(visit_sequence, count);
      if (std::find(walks.begin() + static_cast<std::ptrdiff_t>(first_of_start), walks.end(),
                    walk) == walks.end()) {
        walks.push_back(walk);
      }
      return;
    }
    for (const std::int32_t direction : {-1, +1}) {
      const std::int32_t next =
          next_position(current, direction, ring.crystal_values[current], count);
      if (entered[next] != 0) {
        continue;
      }
      entered[next] = 1;
      visit_sequence[turn + 1] = next;
      walk_on(next, turn + 1);
      entered[next] = 0;
    }
  }
};

}  // namespace

std::vector<std::uint64_t> plain_every_walk(const crystal_ring& ring) {
  plain_listing listing{ring, {}, {}, {}, 0};
  if (ring.crystal_count < 2) {
    return listing.walks;
  }
  for (std::int32_t start = 1; start <= ring.crystal_count; ++start) {
    listing.first_of_start = listing.walks.size();
    listing.visit_sequence[1] = start;
    listing.entered[start] = 1;
    listing.walk_on(start, 1);
    listing.entered[start] = 0;
  }
  return listing.walks;
}

}  // namespace crystal::testing
