// Checks a walk against the ring by arithmetic on differences.
#include "walk_check.h"

#include <vector>

namespace crystal::testing {

namespace {

// A remainder of zero has no sign to correct, so negative differences need no adjustment.
bool congruent(std::int64_t left, std::int64_t right, std::int64_t modulus) {
  return (left - right) % modulus == 0;
}

}  // namespace

std::string walk_fault(const crystal_ring& ring, const crystal_table& visit_sequence) {
  const std::int32_t count = ring.crystal_count;
  // Also keeps the table reads below in bounds and the modulus above zero.
  if (count < 2 || count > max_crystals) {
    return "a ring of " + std::to_string(count) + " crystals has no walk";
  }
  std::vector<int> times_entered(static_cast<std::size_t>(count) + 1, 0);
  for (std::int32_t cell = 1; cell <= count; ++cell) {
    const std::int32_t position = visit_sequence[cell];
    // Must come before the position is used as an index, here and in the step loop.
    if (position < 1 || position > count) {
      return "cell " + std::to_string(cell) + " holds " + std::to_string(position) +
             ", not a crystal";
    }
    // With `count` cells, all in range and none repeated, no crystal can be missing, so that needs
    // no check.
    if (++times_entered[position] > 1) {
      return "crystal " + std::to_string(position) + " entered twice";
    }
  }
  for (std::int32_t step = 1; step < count; ++step) {
    const std::int64_t from = visit_sequence[step];
    const std::int64_t to = visit_sequence[step + 1];
    const std::int64_t value = ring.crystal_values[from];
    // With 5 crystals, value 3 leads from 4 to 2 (2 - 7 = -5) or to 1 (1 - 1 = 0).
    if (!congruent(to, from + value, count) && !congruent(to, from - value, count)) {
      return "step " + std::to_string(step) + " from " + std::to_string(from) + " to " +
             std::to_string(to) + " does not move by " + std::to_string(value);
    }
  }
  return {};
}

}  // namespace crystal::testing
