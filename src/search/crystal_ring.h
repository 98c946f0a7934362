// The crystal ring, its step rule and the walk of one direction pattern.
#pragma once

#include <array>
#include <cstdint>

namespace crystal {

// Every table has 50 cells used from index 1; cell 0 is never used, so a
// ring holds at most 49 crystals.
inline constexpr std::int32_t table_cells = 50;
inline constexpr std::int32_t max_crystals = table_cells - 1;

using crystal_table = std::array<std::int32_t, table_cells>;

// The puzzle as typed: N crystals in ring order, each showing a number.
struct crystal_ring {
  std::int32_t crystal_count = 0;
  crystal_table crystal_values{};
};

// The position reached from `position` (1..crystal_count) by stepping `value`
// places in `direction` (-1 backward, +1 forward), with true ring arithmetic:
// any value, -2147483648 included, lands on 1..crystal_count.
// Requires 1 <= crystal_count.
std::int32_t next_position(std::int32_t position, std::int32_t direction, std::int32_t value,
                           std::int32_t crystal_count);

// `crystal_count` when `wraps`, else 0, with no branch: whether a step
// wraps round the ring goes either way at random.
constexpr std::int32_t wrap_by(bool wraps, std::int32_t crystal_count) {
  return crystal_count & -static_cast<std::int32_t>(wraps);
}

// How far forward round the ring a step of `value` lands, 0..crystal_count-1:
// the value modulo the count, taken without a division when the value is
// already within one turn of the ring, as most are.
// Requires 1 <= crystal_count.
constexpr std::int32_t reach_round(std::int32_t value, std::int32_t crystal_count) {
  std::int32_t reach = value;
  if (reach >= crystal_count || reach <= -crystal_count) {
    reach %= crystal_count;
  }
  return reach + wrap_by(reach < 0, crystal_count);
}

// Walks the ring from `start_crystal` under `direction_pattern` (cell b: the
// direction of step b). Fills `visit_sequence` (cell 1 the start crystal,
// cell b+1 the crystal entered at step b, 0 where nothing was entered) and
// `available` (1 for crystals not entered). Returns true when the walk enters
// every crystal; a ring of one crystal is never complete.
// Requires 1 <= crystal_count <= max_crystals and a start crystal on the ring.
bool walk_pattern(const crystal_ring& ring, std::int32_t start_crystal,
                  const crystal_table& direction_pattern, crystal_table& visit_sequence,
                  crystal_table& available);

}  // namespace crystal
