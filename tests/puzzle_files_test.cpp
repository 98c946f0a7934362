// The files of rings that the benchmarks and the climber read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/puzzles.h"

namespace crystal::testing {
namespace {

TEST(read_puzzles, reads_each_ring_and_passes_over_what_is_no_ring) {
  std::string too_large = std::to_string(max_crystals + 1);
  for (std::int32_t position = 0; position <= max_crystals; ++position) {
    too_large += " 1";
  }
  std::istringstream text(
      "# a comment\n"
      "\n"
      "3 1 -1 2\n" +
      too_large +
      "\n"
      "0\n"
      "seven\n"
      "4 1 1\n");  // values left out are 0
  const std::vector<crystal_ring> rings = read_puzzles(text);
  ASSERT_EQ(rings.size(), 2U);
  EXPECT_EQ(puzzle_text(rings[0]), "3 1 -1 2");
  EXPECT_EQ(puzzle_text(rings[1]), "4 1 1 0 0");
}

}  // namespace
}  // namespace crystal::testing
