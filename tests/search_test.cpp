// The step rule, the walk of one pattern and the search for the first walk.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "search/find_sequence.h"
#include "search/step_graph.h"
#include "support/plain_search.h"
#include "support/puzzles.h"
#include "support/walk_check.h"

namespace crystal {
namespace {

using testing::plain_find_sequence;
using testing::planted_puzzle;
using testing::puzzle_random;
using testing::random_puzzle;
using testing::uniform_puzzle;
using testing::walk_fault;

crystal_ring ring_of(const std::vector<std::int32_t>& values) {
  crystal_ring ring;
  ring.crystal_count = static_cast<std::int32_t>(values.size());
  for (std::size_t cell = 0; cell < values.size(); ++cell) {
    ring.crystal_values[cell + 1] = values[cell];
  }
  return ring;
}

std::vector<std::int32_t> walk_of(const crystal_table& visit_sequence, std::int32_t count) {
  return {visit_sequence.begin() + 1, visit_sequence.begin() + 1 + count};
}

// 1, N, N-1, ..., 2: the first walk of a ring where every crystal shows 1.
std::vector<std::int32_t> backward_round(std::int32_t count) {
  std::vector<std::int32_t> walk{1};
  for (std::int32_t position = count; position >= 2; --position) {
    walk.push_back(position);
  }
  return walk;
}

TEST(next_position, follows_the_ring_for_any_value) {
  struct row {
    std::int32_t position, direction, value, count, expected;
  };
  const row rows[] = {
      {1, -1, 1, 2, 2},   // 0 wraps to N
      {1, -1, 1, 3, 3},   //
      {3, +1, 1, 3, 1},   // N+1 wraps to 1
      {1, -1, -2, 5, 3},  // a negative value reverses the direction
      {2, +1, 0, 3, 2},   // 0, N and -N lead back to the crystal itself
      {2, +1, 3, 3, 2},         {2, -1, -3, 3, 2},
      {1, -1, -4, 3, 2},         // beyond -N..N but within one correction
      {3, +1, 4, 3, 1},          // sum 2N+1: one correction would leave the ring
      {1, -1, 7, 3, 3},          // sum below 1-N
      {1, -1, INT_MIN, 49, 45},  // the step that overflows 32 bits
      {49, +1, INT_MIN, 49, 5}, {1, +1, INT_MAX, 49, 44},
      {1, +1, INT_MAX, 1, 1},
  };
  for (const row& r : rows) {
    EXPECT_EQ(next_position(r.position, r.direction, r.value, r.count), r.expected)
        << "from " << r.position << " direction " << r.direction << " value " << r.value << " on "
        << r.count << " crystals";
  }
}

// Sets count their crystals with shifts and masks where the processor has
// no instruction for it: every size from empty to full, and scattered sets.
TEST(crystal_set, set_size_counts_every_crystal) {
  std::vector<crystal_set> sets{0, ~crystal_set{0}, crystal_set{1} << 63};
  for (std::int32_t count = 0; count <= 64; ++count) {
    sets.push_back(first_crystals(count));
    sets.push_back(~first_crystals(count));
  }
  puzzle_random random(2718);
  for (int made = 0; made < 1000; ++made) {
    sets.push_back(random.next() & random.next());
  }
  for (const crystal_set crystals : sets) {
    std::int32_t counted = 0;
    for (crystal_set rest = crystals; rest != 0; rest &= rest - 1) {
      ++counted;
    }
    ASSERT_EQ(set_size(crystals), counted) << std::hex << crystals;
  }
}

// The graph works out each crystal's reach once and divides only for values
// beyond one turn of the ring: its targets must still be the step rule's.
TEST(step_graph, targets_follow_the_step_rule_for_any_value) {
  for (std::int32_t count = 1; count <= max_crystals; ++count) {
    const std::vector<std::int64_t> values{
        INT_MIN, INT_MIN + 1, -2 * count - 1, -count - 1, -count,        -count + 1,  -1,     0,
        1,       count - 1,   count,          count + 1,  2 * count + 1, INT_MAX - 1, INT_MAX};
    for (const std::int64_t value : values) {
      crystal_ring ring;
      ring.crystal_count = count;
      ring.crystal_values.fill(static_cast<std::int32_t>(value));
      step_graph graph;
      build_step_graph(ring, graph);
      for (std::int32_t position = 1; position <= count; ++position) {
        const auto as_value = static_cast<std::int32_t>(value);
        ASSERT_EQ(graph.backward_target[position], next_position(position, -1, as_value, count))
            << "crystal " << position << " of " << count << " showing " << value;
        ASSERT_EQ(graph.forward_target[position], next_position(position, +1, as_value, count))
            << "crystal " << position << " of " << count << " showing " << value;
      }
    }
  }
}

TEST(walk_pattern, walks_one_pattern_and_stops_at_the_first_repeat) {
  struct row {
    std::vector<std::int32_t> values;
    std::int32_t start;
    std::vector<std::int32_t> pattern;
    bool complete;
    std::vector<std::int32_t> visited;  // cells 1..N, 0 where nothing was entered
  };
  const row rows[] = {
      {{7}, 1, {}, false, {1}},  // one crystal is never a sequence
      {{1, 1}, 1, {-1}, true, {1, 2}},
      {{1, 1, 1}, 1, {-1, -1}, true, {1, 3, 2}},
      {{-1, -1, -1}, 1, {-1, -1}, true, {1, 2, 3}},
      {{1, 1, 0}, 1, {-1, -1}, false, {1, 3, 0}},  // 0 leads back to itself
      {{1, 1, 0}, 1, {+1, -1}, false, {1, 2, 0}},
      {{1, 1, 0}, 1, {+1, +1}, true, {1, 2, 3}},
      {{2, 2, 2, 2}, 2, {+1, +1, +1}, false, {2, 4, 0, 0}},
      {{3, 1, 1}, 1, {-1, -1}, false, {1, 0, 0}},  // N behaves like 0
      {{-4, 1, 1}, 1, {-1, -1}, false, {1, 2, 0}},
      {{-4, 1, 1}, 1, {-1, +1}, true, {1, 2, 3}},
      {{INT_MIN, 4, 1}, 1, {+1, +1}, true, {1, 2, 3}},  // -2147483648 is 1 mod 3
  };
  for (const row& r : rows) {
    const crystal_ring ring = ring_of(r.values);
    crystal_table pattern{};
    for (std::size_t step = 0; step < r.pattern.size(); ++step) {
      pattern[step + 1] = r.pattern[step];
    }
    crystal_table visit_sequence{};
    crystal_table available{};
    available.fill(7);
    const std::int32_t count = ring.crystal_count;
    EXPECT_EQ(walk_pattern(ring, r.start, pattern, visit_sequence, available), r.complete)
        << testing::puzzle_text(ring) << " from " << r.start;
    EXPECT_EQ(walk_of(visit_sequence, count), r.visited) << testing::puzzle_text(ring);
    for (std::int32_t position = 1; position <= count; ++position) {
      const bool entered =
          std::find(r.visited.begin(), r.visited.end(), position) != r.visited.end();
      EXPECT_EQ(available[position], entered ? 0 : 1)
          << testing::puzzle_text(ring) << " crystal " << position;
    }
  }
}

// The default options with the switches of `off` off.
search_options switched_off(std::initializer_list<search_option> off) {
  search_options options;
  for (const search_option option : off) {
    options[option] = 0;
  }
  return options;
}

// Every state not known to be completable is asked about, so that the
// completion check decides each step.
search_options every_state_asked() {
  search_options options;
  options[search_option::check_after_prefixes] = 0;
  return options;
}

class find_sequence_test : public ::testing::Test {
 protected:
  // One state for the whole test: reuse across many searches must not carry
  // anything from one puzzle to the next.
  search_state state;

  // The walk found, or an empty list when there is none; checks any walk found.
  std::vector<std::int32_t> first_walk(const crystal_ring& ring,
                                       const search_options& options = {}) {
    if (!find_sequence(ring, state, options)) {
      return {};
    }
    EXPECT_EQ(walk_fault(ring, state.visit_sequence), "") << testing::puzzle_text(ring);
    // The directions left behind walk the same crystals again.
    crystal_table replayed{};
    crystal_table available{};
    EXPECT_TRUE(
        walk_pattern(ring, state.visit_sequence[1], state.direction_pattern, replayed, available));
    EXPECT_EQ(replayed, state.visit_sequence) << testing::puzzle_text(ring);
    return walk_of(state.visit_sequence, ring.crystal_count);
  }
};

TEST_F(find_sequence_test, reports_the_first_walk_in_pattern_order) {
  struct row {
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> walk;  // empty: no walk
  };
  const row rows[] = {
      {{5}, {}},  // one crystal
      {{1, 1}, {1, 2}},
      {{1, 1, 1}, {1, 3, 2}},
      {{1, 1, 0}, {1, 2, 3}},              // the last pattern of start crystal 1
      {{0, 1, 1}, {2, 3, 1}},              // start crystal 1 leads back to itself
      {{1, 1, 1, 0}, {1, 2, 3, 4}},        // the eighth pattern of start crystal 1
      {{0, 1, 3, 2}, {3, 4, 2, 1}},        // start crystals 1 and 2 use up every pattern
      {{1, 2, 3, 4, 5}, {1, 2, 4, 3, 5}},  // pattern 14 of start crystal 1
      {{2, 3, 1, 4, 2}, {1, 4, 5, 3, 2}},
      {{0, 0, 0}, {}},
      {{1, 2, 3, 4}, {}},
      {{2, 2, 2, 2}, {}},
      {{-4, 1, 1}, {1, 2, 3}},  // a value beyond -N..N
      {{INT_MAX, INT_MIN}, {1, 2}},
      {{1, 1, 1, 1, 1, 1}, backward_round(6)},
  };
  for (const row& r : rows) {
    const crystal_ring ring = ring_of(r.values);
    EXPECT_EQ(first_walk(ring), r.walk) << testing::puzzle_text(ring);
  }
}

TEST_F(find_sequence_test, finds_nothing_for_counts_that_hold_no_ring) {
  for (const std::int32_t count : {0, -3, INT_MIN, max_crystals + 1, INT_MAX}) {
    crystal_ring ring;
    ring.crystal_count = count;
    ring.crystal_values.fill(1);
    EXPECT_FALSE(find_sequence(ring, state)) << count;
  }
}

TEST_F(find_sequence_test, finds_the_walk_of_every_count_up_to_the_table_size) {
  // Counts 32 and over once overflowed the pattern count and found nothing.
  for (std::int32_t count = 2; count <= max_crystals; ++count) {
    EXPECT_EQ(first_walk(uniform_puzzle(count, 1)), backward_round(count)) << count;
  }
}

// The plain search's first walk, or an empty list when there is none.
std::vector<std::int32_t> plain_first_walk(const crystal_ring& ring) {
  crystal_table plain_walk{};
  return plain_find_sequence(ring, plain_walk) ? walk_of(plain_walk, ring.crystal_count)
                                               : std::vector<std::int32_t>{};
}

// Calls `check` with every ring of `count` crystals whose values lie in
// lowest..highest, like an odometer.
template <typename checker>
void for_every_ring(std::int32_t count, std::int32_t lowest, std::int32_t highest, checker check) {
  std::vector<std::int32_t> values(static_cast<std::size_t>(count), lowest);
  for (;;) {
    check(ring_of(values));
    std::size_t digit = 0;
    while (digit < values.size() && values[digit] == highest) {
      values[digit++] = lowest;
    }
    if (digit == values.size()) {
      return;
    }
    ++values[digit];
  }
}

TEST_F(find_sequence_test, agrees_with_the_plain_search_on_every_small_puzzle) {
  // Values a little beyond -N..N too.
  for (std::int32_t count = 1; count <= 5; ++count) {
    for_every_ring(count, -count - 1, count + 1, [this](const crystal_ring& ring) {
      ASSERT_EQ(first_walk(ring), plain_first_walk(ring)) << testing::puzzle_text(ring);
    });
  }
}

TEST_F(find_sequence_test, agrees_with_the_plain_search_on_random_puzzles) {
  constexpr std::uint64_t first_seed = 20261215;
  for (std::uint64_t seed = first_seed; seed < first_seed + 300; ++seed) {
    puzzle_random random(seed);
    // Mostly small rings, where the plain search is quick; a few up to 20.
    const std::int32_t count =
        random.between(0, 9) == 0 ? random.between(17, 20) : random.between(6, 16);
    // Random values, a planted walk, or a repeated block (rings with turns
    // and mirrors that map walks onto walks).
    const std::int32_t kind = random.between(0, 2);
    const crystal_ring ring = kind == 0   ? random_puzzle(random, count)
                              : kind == 1 ? planted_puzzle(random, count)
                                          : testing::periodic_puzzle(random, count);
    ASSERT_EQ(first_walk(ring), plain_first_walk(ring))
        << "seed " << seed << ": " << testing::puzzle_text(ring);
  }
}

TEST_F(find_sequence_test, agrees_with_the_plain_search_on_every_ring_of_six_and_seven) {
  // Every value from 0 to N-1: every pair of steps a crystal can have.
  for (std::int32_t count = 6; count <= 7; ++count) {
    for_every_ring(count, 0, count - 1, [this](const crystal_ring& ring) {
      const std::vector<std::int32_t> expected = plain_first_walk(ring);
      ASSERT_EQ(first_walk(ring), expected) << testing::puzzle_text(ring);
      // Every state asked about, so that the completion check decides each step.
      ASSERT_EQ(first_walk(ring, every_state_asked()), expected) << testing::puzzle_text(ring);
    });
  }
}

// Rings of the kinds that defeat local reasoning, with and without a walk:
// pieces with no step between them, a small closed cycle beside the rest,
// sinks, and near-symmetric rings.
std::vector<crystal_ring> adversarial_rings(std::int32_t count, std::uint64_t seed) {
  puzzle_random random(seed);
  std::vector<crystal_ring> rings;
  // A planted walk whose crystals all step by multiples of a divisor: the
  // ring falls apart unless the walk itself joins the pieces.
  crystal_ring apart = planted_puzzle(random, count);
  for (std::int32_t position = 1; position <= count; ++position) {
    if (random.between(0, 1) == 0) {
      apart.crystal_values[position] = 3 * random.between(-count / 3, count / 3);
    }
  }
  rings.push_back(apart);
  // Three crystals showing N/3 (or four showing N/4) that only reach each
  // other, beside a planted ring.
  crystal_ring closed_cycle = planted_puzzle(random, count);
  const std::int32_t parts = count % 3 == 0 ? 3 : 4;
  for (std::int32_t member = 0; member < parts; ++member) {
    closed_cycle.crystal_values[1 + member * (count / parts)] = count / parts;
  }
  rings.push_back(closed_cycle);
  // Sinks: a few crystals that lead back only among themselves.
  crystal_ring sinks = planted_puzzle(random, count);
  const std::int32_t sink = random.between(1, count);
  sinks.crystal_values[sink] = 0;
  sinks.crystal_values[(sink % count) + 1] = 1;
  rings.push_back(sinks);
  // A repeated block with one or two values broken.
  crystal_ring broken = testing::periodic_puzzle(random, count);
  for (std::int32_t changes = random.between(1, 2); changes > 0; --changes) {
    broken = testing::spoiled_puzzle(random, broken);
  }
  rings.push_back(broken);
  return rings;
}

TEST_F(find_sequence_test, switching_techniques_off_never_changes_the_walk_found) {
  // Each switch of the options table off alone, and a few together.
  std::vector<search_options> option_sets;
  for (const search_option_entry& entry : search_option_table) {
    if (entry.default_value == 1) {
      option_sets.push_back(switched_off({entry.option}));
    }
  }
  option_sets.push_back(switched_off({search_option::forced_steps, search_option::starts_checked}));
  option_sets.push_back(
      switched_off({search_option::completion_check, search_option::starts_checked,
                    search_option::closed_cycles}));
  option_sets.push_back(switched_off({search_option::cycle_parity, search_option::refuted_nodes,
                                      search_option::shared_start_forcing}));
  search_options plain =
      switched_off({search_option::forced_steps, search_option::completion_check,
                    search_option::starts_checked, search_option::closed_cycles});
  option_sets.push_back(plain);
  int with_walk = 0;
  int without_walk = 0;
  // Large rings where a walk is planted, and adversarial ones small enough
  // for the search without cuts.
  constexpr std::uint64_t first_seed = 4900;
  for (std::int32_t count = 32; count <= max_crystals; ++count) {
    for (std::uint64_t seed = first_seed; seed < first_seed + 3; ++seed) {
      puzzle_random random(seed * 100 + static_cast<std::uint64_t>(count));
      const crystal_ring ring = planted_puzzle(random, count);
      const std::vector<std::int32_t> walk = first_walk(ring);
      ASSERT_FALSE(walk.empty()) << "seed " << seed << ": " << testing::puzzle_text(ring);
      for (std::size_t set = 0; set < option_sets.size(); ++set) {
        ASSERT_EQ(first_walk(ring, option_sets[set]), walk)
            << "options " << set << " seed " << seed << ": " << testing::puzzle_text(ring);
      }
    }
  }
  for (std::int32_t count = 9; count <= 18; ++count) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      for (const crystal_ring& ring : adversarial_rings(count, seed * 1000 + count)) {
        const std::vector<std::int32_t> walk = first_walk(ring, plain);
        (walk.empty() ? without_walk : with_walk) += 1;
        for (std::size_t set = 0; set < option_sets.size(); ++set) {
          ASSERT_EQ(first_walk(ring, option_sets[set]), walk)
              << "options " << set << ": " << testing::puzzle_text(ring);
          search_options asking = option_sets[set];
          asking[search_option::check_after_prefixes] = 0;
          ASSERT_EQ(first_walk(ring, asking), walk)
              << "options " << set << ", every state asked: " << testing::puzzle_text(ring);
        }
      }
    }
  }
  EXPECT_GT(with_walk, 50);
  EXPECT_GT(without_walk, 50);
}

}  // namespace
}  // namespace crystal
