// crystal-solve's reading: whole-word numbers, its arguments, and rings from
// a stream.
#include "solve/solve_input.h"

#include <gtest/gtest.h>

#include <sstream>

namespace crystal {
namespace {

TEST(whole_number, takes_only_a_sign_and_digits_within_32_bits) {
  struct row {
    const char* word;
    std::optional<std::int32_t> value;
  };
  const row rows[] = {
      {"0", 0},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},  // one past the range
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},  // far past it, without overflow
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"2.5", std::nullopt},
      {"2x", std::nullopt},
      {"0x3", std::nullopt},
      {" 3", std::nullopt},  // white space is not part of a word
  };
  for (const row& r : rows) {
    EXPECT_EQ(whole_number(r.word), r.value) << '"' << r.word << '"';
  }
}

TEST(read_arguments, tells_options_from_values) {
  const solve_request negatives = read_arguments({"-1", "--draw", "-2", "+3"});
  EXPECT_TRUE(negatives.usage_error.empty()) << negatives.usage_error;
  EXPECT_TRUE(negatives.draw);
  EXPECT_EQ(negatives.values, (std::vector<std::int32_t>{-1, -2, 3}));

  const solve_request after_end = read_arguments({"--", "--draw", "1"});
  EXPECT_FALSE(after_end.draw);
  EXPECT_NE(after_end.usage_error.find("\"--draw\", is not a whole number"), std::string::npos)
      << after_end.usage_error;

  EXPECT_TRUE(read_arguments({"5", "--help"}).show_help);
  EXPECT_TRUE(read_arguments({"-h"}).show_help);
  EXPECT_TRUE(read_arguments({"--version"}).show_version);
  EXPECT_NE(read_arguments({"-x"}).usage_error.find("unknown option \"-x\""), std::string::npos);
  std::vector<std::string> fifty(50, "1");
  EXPECT_NE(read_arguments(fifty).usage_error.find("50 values are too many"), std::string::npos);
  EXPECT_TRUE(read_arguments(std::vector<std::string>(49, "1")).usage_error.empty());
}

TEST(ring_reader, reads_rings_until_the_end_and_says_where_one_goes_wrong) {
  std::istringstream input("2 1 1\n3\n-1 -1\n-1\t1 7 3 1 x 1");
  ring_reader reader(input);
  crystal_ring ring;
  std::string error;
  ASSERT_EQ(reader.next(ring, error), ring_reader::outcome::ring);
  EXPECT_EQ(ring.crystal_count, 2);
  ASSERT_EQ(reader.next(ring, error), ring_reader::outcome::ring);
  EXPECT_EQ(ring.crystal_count, 3);
  EXPECT_EQ(ring.crystal_values[3], -1);
  ASSERT_EQ(reader.next(ring, error), ring_reader::outcome::ring);
  EXPECT_EQ(ring.crystal_count, 1);
  EXPECT_EQ(ring.crystal_values[1], 7);
  ASSERT_EQ(reader.next(ring, error), ring_reader::outcome::bad);
  EXPECT_EQ(error.rfind("ring 4: expected the number on crystal 2 of 3", 0), 0U) << error;

  std::istringstream empty(" \n\t");
  ring_reader nothing(empty);
  EXPECT_EQ(nothing.next(ring, error), ring_reader::outcome::end);
}

}  // namespace
}  // namespace crystal
