// Puzzle makers shared by the tests and the benchmarks: seeded and the same
// on every platform.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "search/crystal_ring.h"

namespace crystal::testing {

// A small seeded generator (splitmix64), so puzzles do not depend on the
// standard library's distributions.
class puzzle_random {
 public:
  explicit puzzle_random(std::uint64_t seed) : state(seed) {}
  std::uint64_t next();
  // A whole number in low..high.
  std::int32_t between(std::int32_t low, std::int32_t high);

 private:
  std::uint64_t state;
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

// The rings of a file of such lines, one a line. Blank lines, lines that
// begin with '#' and rings of more crystals than the tables hold are passed
// over; missing values are 0.
std::vector<crystal_ring> read_puzzles(std::istream& text);

}  // namespace crystal::testing
