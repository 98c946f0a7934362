// Seeded puzzle makers.
#include "puzzles.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace crystal::testing {

// Makes rings for the tests and turns them to and from text. The random makers draw from a
// generator that the caller passes in and that moves on with each draw, so the number and order of
// draws decide every later ring from the same seed. `random_puzzle` gives the base that the
// planted and periodic makers then overwrite in part. Positions run from 1 to the crystal count
// throughout.
std::int32_t puzzle_random::between(std::int32_t low, std::int32_t high) {
  // The span is taken in 64 bits since the full 32-bit range holds 2^32 values. Both ends are
  // included: for -3 to 3 the span is 7, and a draw of 12 gives 12 % 7 = 5, so 2. `low` must not
  // exceed `high`.
  const auto span = static_cast<std::uint64_t>(std::int64_t{high} - low + 1);
  return static_cast<std::int32_t>(low + static_cast<std::int64_t>(next() % span));
}

crystal_ring uniform_puzzle(std::int32_t crystal_count, std::int32_t value) {
  crystal_ring ring;
  ring.crystal_count = crystal_count;
  for (std::int32_t position = 1; position <= crystal_count; ++position) {
    ring.crystal_values[position] = value;
  }
  return ring;
}

crystal_ring random_puzzle(puzzle_random& random, std::int32_t crystal_count) {
  crystal_ring ring;
  ring.crystal_count = crystal_count;
  for (std::int32_t position = 1; position <= crystal_count; ++position) {
    ring.crystal_values[position] = random.between(-crystal_count, crystal_count);
  }
  return ring;
}

crystal_ring planted_puzzle(puzzle_random& random, std::int32_t crystal_count) {
  crystal_table order{};
  for (std::int32_t cell = 1; cell <= crystal_count; ++cell) {
    order[cell] = cell;
  }
  // A Fisher-Yates shuffle: `order` stays a permutation, so the planted walk enters each crystal
  // once.
  for (std::int32_t cell = crystal_count; cell > 1; --cell) {
    std::swap(order[cell], order[random.between(1, cell)]);
  }
  crystal_ring ring = random_puzzle(random, crystal_count);
  // The last crystal of the walk keeps its random value, as no step leaves it.
  for (std::int32_t cell = 1; cell < crystal_count; ++cell) {
    // The remainder can be negative, so the count is added before a second one. From 4 to 2 among
    // 5 crystals: -2, then 3.
    const std::int32_t forward_distance =
        ((order[cell + 1] - order[cell]) % crystal_count + crystal_count) % crystal_count;
    // Both values lead to the same crystal: from 4 among 5, 3 forward or 2 back reaches 2.
    ring.crystal_values[order[cell]] =
        random.between(0, 1) == 0 ? forward_distance : forward_distance - crystal_count;
  }
  return ring;
}

crystal_ring periodic_puzzle(puzzle_random& random, std::int32_t crystal_count) {
  const std::int32_t period = random.between(2, 6);
  crystal_ring ring = random_puzzle(random, crystal_count);
  // Each value copies one already settled, so the first `period` values repeat to the end; a ring
  // no longer than the period stays random.
  for (std::int32_t position = period + 1; position <= crystal_count; ++position) {
    ring.crystal_values[position] = ring.crystal_values[position - period];
  }
  return ring;
}

crystal_ring spoiled_puzzle(puzzle_random& random, crystal_ring ring) {
  const std::int32_t count = ring.crystal_count;
  // The right side of an assignment is evaluated first since C++17, so the value is drawn before
  // the position. It may equal the old one.
  ring.crystal_values[random.between(1, count)] = random.between(-count, count);
  return ring;
}

std::string puzzle_text(const crystal_ring& ring) {
  std::string text = std::to_string(ring.crystal_count);
  for (std::int32_t position = 1; position <= ring.crystal_count; ++position) {
    text += ' ';
    text += std::to_string(ring.crystal_values[position]);
  }
  return text;
}

std::vector<crystal_ring> read_puzzles(std::istream& text) {
  std::vector<crystal_ring> rings;
  std::string line;
  while (std::getline(text, line)) {
    // A fresh stream for each line keeps a failed read from affecting the next line.
    std::istringstream fields(line);
    crystal_ring ring;
    if (line.empty() || line[0] == '#' || !(fields >> ring.crystal_count) ||
        ring.crystal_count < 1 || ring.crystal_count > max_crystals) {
      continue;
    }
    for (std::int32_t position = 1; position <= ring.crystal_count; ++position) {
      fields >> ring.crystal_values[position];
    }
    rings.push_back(ring);
  }
  return rings;
}

crystal_ring ring_of(const std::vector<std::int32_t>& values) {
  crystal_ring ring;
  ring.crystal_count = static_cast<std::int32_t>(values.size());
  std::copy(values.begin(), values.end(), ring.crystal_values.begin() + 1);
  return ring;
}

}  // namespace crystal::testing
