// What a player uses besides the answer: a walk begun by hand, how many
// walks a ring has, and new rings; each against the plain listing of every
// walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/every_walk.h"
#include "search/find_sequence.h"
#include "search/ring_generator.h"
#include "search/walk_prefix.h"
#include "support/plain_search.h"
#include "support/puzzles.h"

namespace crystal {
namespace {

using testing::for_every_ring;
using testing::ring_of;

std::int32_t position_in(std::uint64_t packed_walk, std::int32_t turn) {
  return static_cast<std::int32_t>((packed_walk >> (4U * static_cast<unsigned>(turn - 1))) & 0xfU);
}

// What the plain listing says of a prefix that obeys the rule: the first
// walk that begins with it, or none.
std::optional<std::uint64_t> first_walk_beginning(const std::vector<std::uint64_t>& walks,
                                                  const std::vector<std::int32_t>& prefix) {
  for (const std::uint64_t walk : walks) {
    bool begins = true;
    for (std::size_t turn = 1; turn <= prefix.size() && begins; ++turn) {
      begins = position_in(walk, static_cast<std::int32_t>(turn)) == prefix[turn - 1];
    }
    if (begins) {
      return walk;
    }
  }
  return std::nullopt;
}

// Every prefix of the ring that obeys the rule, up to `longest` turns, each
// against the plain listing.
void expect_every_prefix(const crystal_ring& ring, std::int32_t longest) {
  const std::vector<std::uint64_t> walks = testing::plain_every_walk(ring);
  std::vector<std::int32_t> prefix;
  const auto visit = [&](const auto& self) -> void {
    const prefix_answer answer =
        walk_from_prefix(ring, prefix.data(), static_cast<std::int32_t>(prefix.size()));
    const std::optional<std::uint64_t> expected = first_walk_beginning(walks, prefix);
    ASSERT_NE(answer.verdict, prefix_verdict::broken) << testing::puzzle_text(ring);
    ASSERT_EQ(answer.verdict == prefix_verdict::completes, expected.has_value())
        << testing::puzzle_text(ring) << " prefix of " << prefix.size();
    if (expected) {
      ASSERT_EQ(testing::packed_walk(answer.visit_sequence, ring.crystal_count), *expected)
          << testing::puzzle_text(ring);
    }
    if (static_cast<std::int32_t>(prefix.size()) == longest) {
      return;
    }
    const std::int32_t from = prefix.back();
    for (const std::int32_t direction : {-1, +1}) {
      const std::int32_t to =
          next_position(from, direction, ring.crystal_values[from], ring.crystal_count);
      if (std::find(prefix.begin(), prefix.end(), to) != prefix.end() ||
          (direction > 0 &&
           to == next_position(from, -1, ring.crystal_values[from], ring.crystal_count))) {
        continue;
      }
      prefix.push_back(to);
      self(self);
      prefix.pop_back();
    }
  };
  for (std::int32_t start = 1; start <= ring.crystal_count; ++start) {
    prefix = {start};
    visit(visit);
  }
}

TEST(walk_from_prefix, finds_the_first_walk_that_begins_as_given_on_small_rings) {
  for (std::int32_t count = 1; count <= 6; ++count) {
    for_every_ring(count, [count](const crystal_ring& ring) { expect_every_prefix(ring, count); });
  }
  // Rings of seven, their first crystal showing 3: each start and first step.
  for_every_ring(
      7, [](const crystal_ring& ring) { expect_every_prefix(ring, 2); }, 3);
}

TEST(walk_from_prefix, does_as_the_search_does_on_larger_rings) {
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    testing::puzzle_random random(seed);
    const std::int32_t count = random.between(8, 12);
    const crystal_ring ring = seed % 2 == 0 ? testing::planted_puzzle(random, count)
                                            : testing::random_puzzle(random, count);
    expect_every_prefix(ring, 3);
    // The start alone of the search's walk gives the search's walk.
    search_state state;
    if (find_sequence(ring, state)) {
      const prefix_answer answer = walk_from_prefix(ring, &state.visit_sequence[1], 1);
      EXPECT_EQ(answer.visit_sequence, state.visit_sequence) << testing::puzzle_text(ring);
      EXPECT_EQ(answer.direction_pattern, state.direction_pattern) << testing::puzzle_text(ring);
    }
  }
}

TEST(walk_from_prefix, says_where_a_walk_breaks_the_rule) {
  const crystal_ring ring = ring_of({2, 3, 1, 4, 2});
  struct row {
    std::vector<std::int32_t> prefix;
    prefix_fault fault;
    std::int32_t turn;
    std::int32_t first_entered;
  };
  const row rows[] = {
      {{}, prefix_fault::empty, 0, 0},
      {{0}, prefix_fault::off_the_ring, 1, 0},
      {{1, 6}, prefix_fault::off_the_ring, 2, 0},
      {{1, 2}, prefix_fault::not_a_step, 1, 0},     // 1 shows 2: to 4 or 3
      {{1, 4, 2}, prefix_fault::not_a_step, 2, 0},  // 4 shows 4: to 5 or 3
      {{1, 3, 4, 5, 3}, prefix_fault::entered_twice, 5, 2},
      {{1, 4, 5, 3, 2, 5}, prefix_fault::entered_twice, 6, 3},  // longer than the ring
  };
  for (const row& r : rows) {
    const prefix_answer answer =
        walk_from_prefix(ring, r.prefix.data(), static_cast<std::int32_t>(r.prefix.size()));
    EXPECT_EQ(answer.verdict, prefix_verdict::broken) << r.prefix.size();
    EXPECT_EQ(answer.fault, r.fault) << r.prefix.size();
    EXPECT_EQ(answer.broken_turn, r.turn) << r.prefix.size();
    EXPECT_EQ(answer.first_entered_turn, r.first_entered) << r.prefix.size();
  }
}

TEST(count_walks, counts_every_distinct_walk_up_to_its_cap) {
  for (std::int32_t count = 1; count <= 7; ++count) {
    for_every_ring(count, [](const crystal_ring& ring) {
      const std::uint64_t walks = testing::plain_every_walk(ring).size();
      const walk_tally all = count_walks(ring, 1'000'000);
      ASSERT_EQ(all.walks, walks) << testing::puzzle_text(ring);
      ASSERT_FALSE(all.capped);
      const walk_tally two = count_walks(ring, 2);
      ASSERT_EQ(two.walks, std::min<std::uint64_t>(walks, 2)) << testing::puzzle_text(ring);
      ASSERT_EQ(two.capped, walks >= 2);
    });
  }
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    testing::puzzle_random random(seed);
    const crystal_ring ring = testing::random_puzzle(random, random.between(8, 12));
    EXPECT_EQ(count_walks(ring, 1'000'000).walks, testing::plain_every_walk(ring).size())
        << testing::puzzle_text(ring);
  }
}

TEST(generate_ring, makes_rings_with_a_walk_and_with_exactly_one) {
  for (std::int32_t count = 2; count <= 12; ++count) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
      const generated_ring any = generate_ring(count, seed, false);
      ASSERT_TRUE(any.found);
      EXPECT_FALSE(testing::plain_every_walk(any.ring).empty()) << testing::puzzle_text(any.ring);
      const generated_ring one = generate_ring(count, seed, true);
      if (one.found) {
        EXPECT_EQ(testing::plain_every_walk(one.ring).size(), 1U) << testing::puzzle_text(one.ring);
      }
      // The same seed, the same ring.
      EXPECT_EQ(generate_ring(count, seed, false).ring.crystal_values, any.ring.crystal_values);
    }
  }
  // Large rings have a walk too; the search finds one.
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    search_state state;
    EXPECT_TRUE(find_sequence(generate_ring(49, seed, false).ring, state));
  }
}

TEST(generate_ring, gives_the_same_ring_for_a_seed_on_every_platform) {
  // Pinned: the generator is the library's own, so this holds on Linux,
  // Windows and in the page alike.
  const generated_ring ring = generate_ring(8, 7, true);
  ASSERT_TRUE(ring.found);
  EXPECT_EQ(testing::puzzle_text(ring.ring), "8 -1 -4 6 -3 6 -7 -3 8");
  ring_random random(42);
  EXPECT_EQ(random.next(), 0xbdd732262feb6e95ULL);
}

}  // namespace
}  // namespace crystal
