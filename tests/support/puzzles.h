// Puzzle makers shared by the tests and the benchmarks: seeded and the same
// on every platform.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "search/crystal_ring.h"
#include "search/ring_generator.h"

namespace crystal::testing {

// The library's seeded generator (SplitMix64), so puzzles do not depend on
// the standard library's distributions.
class puzzle_random {
 public:
  explicit puzzle_random(std::uint64_t seed) : generator(seed) {}
  std::uint64_t next() {
    return generator.next();
  }
  // A whole number in low..high.
  std::int32_t between(std::int32_t low, std::int32_t high);

 private:
  ring_random generator;
};

// Every crystal shows `value`.
crystal_ring uniform_puzzle(std::int32_t crystal_count, std::int32_t value);

// Values drawn from -count..count.
crystal_ring random_puzzle(puzzle_random& random, std::int32_t crystal_count);

// A random order of the crystals is planted as a walk: each value leads one
// step along it, backward or forward by chance.
crystal_ring planted_puzzle(puzzle_random& random, std::int32_t crystal_count);

// A random block of 2 to 6 values repeated round the ring. The symmetry makes
// many walks look alike, which makes such puzzles among the hardest.
crystal_ring periodic_puzzle(puzzle_random& random, std::int32_t crystal_count);

// The same puzzle with one crystal's value changed: mostly no walk.
crystal_ring spoiled_puzzle(puzzle_random& random, crystal_ring ring);

// "N v1 v2 ..." as typed at the prompts.
std::string puzzle_text(const crystal_ring& ring);

// A ring with these values in ring order.
crystal_ring ring_of(const std::vector<std::int32_t>& values);

// Calls `check` with every ring of `count` crystals whose values lie in
// 0..count-1 (every pair of steps a crystal can have) and whose first
// crystal shows `first_value`, or any value when it is negative.
template <typename checker>
void for_every_ring(std::int32_t count, checker check, std::int32_t first_value = -1) {
  std::vector<std::int32_t> values(static_cast<std::size_t>(count), 0);
  const std::size_t first_digit = first_value >= 0 ? 1 : 0;
  if (first_value >= 0) {
    values[0] = first_value;
  }
  for (;;) {
    check(ring_of(values));
    std::size_t digit = first_digit;
    while (digit < values.size() && values[digit] == count - 1) {
      values[digit++] = 0;
    }
    if (digit == values.size()) {
      return;
    }
    ++values[digit];
  }
}

// The rings of a file of such lines, one a line. Blank lines, lines that
// begin with '#' and rings of more crystals than the tables hold are passed
// over; missing values are 0.
std::vector<crystal_ring> read_puzzles(std::istream& text);

}  // namespace crystal::testing
