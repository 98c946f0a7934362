// New rings to practise on: each drawn from a seed by the library's own
// generator, so that a seed gives the same ring on every platform and in
// the page (the standard library's distributions differ between its
// implementations).
#pragma once

#include <cstdint>

#include "crystal_ring.h"

namespace crystal {

// The generator: SplitMix64, a 64-bit state stepped by a constant and
// scrambled. Small, fast, and the same everywhere.
class ring_random {
 public:
  explicit ring_random(std::uint64_t seed) : state(seed) {}
  std::uint64_t next();
  // Uniform in 0..bound-1, without the bias of a plain remainder.
  std::uint32_t below(std::uint32_t bound);

 private:
  std::uint64_t state;
};

struct generated_ring {
  crystal_ring ring;
  bool found = false;       // false only when a ring with one walk was asked for and not met
  std::uint32_t tries = 0;  // rings drawn
};

// The most rings drawn for one with exactly one walk before giving up.
inline constexpr std::uint32_t unique_ring_tries = 20000;

// Whether any ring of this size has exactly one walk: every ring of 3 or 5
// crystals has none or several (found by counting the walks of every ring,
// values 0..N-1 making every pair of steps a crystal can have).
constexpr bool rings_with_one_walk_exist(std::int32_t crystal_count) {
  return crystal_count != 3 && crystal_count != 5;
}

// A ring of `crystal_count` crystals (2..max_crystals) with at least one
// walk: an order of the crystals is drawn and each crystal given a value
// that steps to the next in that order. With `exactly_one_walk`, rings are
// drawn until one has a single walk, at most unique_ring_tries of them.
// The same arguments give the same ring.
generated_ring generate_ring(std::int32_t crystal_count, std::uint64_t seed, bool exactly_one_walk);

}  // namespace crystal
