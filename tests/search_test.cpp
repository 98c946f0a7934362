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

class find_sequence_test : public ::testing::Test {
 protected:
  // One state for the whole test: reuse across many searches must not carry
  // anything from one puzzle to the next.
  search_state state;

  // The walk found, or an empty list when there is none; checks any walk found.
  std::vector<std::int32_t> first_walk(const crystal_ring& ring, unsigned cuts = cut_all,
                                       std::uint64_t check_after_nodes = 64) {
    search_options options;
    options.cuts = cuts;
    options.check_after_nodes = check_after_nodes;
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
      ASSERT_EQ(first_walk(ring, cut_all, 0), expected) << testing::puzzle_text(ring);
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

TEST_F(find_sequence_test, walks_again_where_the_first_walks_ran_out_but_later_ones_settle) {
  // No walk. The plain walk of the first start runs out of its allowance,
  // but most starts fail within a few dozen walk prefixes, while a question
  // tries some twenty last crystals for each: once a walk has run out, a
  // probing walk now and then must bring walking back, or every start is
  // asked about.
  const crystal_ring ring =
      ring_of({-21, -13, -1,  -26, 26,  -33, 8,  32,  8,   34, -40, 40, 28,  -36, 21,  2,
               -24, -29, -33, 46,  -34, 5,   -3, 13,  -44, 40, 18,  -1, 42,  -20, -12, -21,
               -26, 30,  25,  41,  -28, 7,   32, -18, 1,   4,  -14, 19, -10, 39,  -39});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().questions, 24U) << "of 47 starts";
}

TEST_F(find_sequence_test, takes_cycles_linked_among_themselves_before_the_others) {
  // No walk. Nearly every step is even, so the crystals at odd and at even
  // places step among themselves but for two, and once the last crystal is
  // known, thirteen or fourteen odd alternating cycles are left, in two sets
  // that one chain joins each way. Taken set by set, the second set's nodes
  // are the same whatever ways the first took and are searched once; taken
  // mixed, they were searched for every way of the others (5,627 nodes).
  const crystal_ring ring =
      ring_of({-22, 32, -14, -22, 16,  14,  26,  -16, -14, 22,  16,  -14, 22,  32,  37,  22,
               -32, 34, 22,  39,  -14, -26, 32,  -14, -22, -32, 14,  22,  32,  -14, -22, 32,
               14,  22, -32, -14, -26, 32,  -14, -22, 32,  -14, -22, -32, -14, -22, 32,  14});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1000U);
}

TEST_F(find_sequence_test, looks_again_at_closed_cycles_of_starts_when_the_first_looks_found_none) {
  // No walk. Nearly every step is 1 or 31 round the ring, and every start
  // leaves closed cycles of three crystals. The first two starts' cycles
  // fit, but most later starts' do not: without looking again, those are
  // walked for some 1,350 prefixes in all.
  const crystal_ring ring =
      ring_of({1,  -31, -31, -1,  -31, -1, 1,  -31, -31, 1,   -6, 31, -1,  -31,
               31, 1,   -31, -31, 41,  31, 31, -1,  -11, -11, 1,  31, -31, -41,
               31, 31,  -1,  11,  31,  -1, 11, -34, 41,  -31, 5,  -1, -31, -31});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().walk_prefixes, 600U);
}

TEST_F(find_sequence_test, lets_looks_at_closed_cycles_go_as_far_as_a_start_costs_otherwise) {
  // No walk. The steps are nearly all 29 and 5 round the ring, and every
  // start leaves eleven closed cycles, which some 250 nodes rule out. The
  // looks stop at 128 nodes, and until one rules a start out they go no
  // further, while each start they pass is walked for about 100 prefixes:
  // 1,685 prefixes in all.
  const crystal_ring ring =
      ring_of({-29, -29, -37, 29,  -13, 5,   -29, -29, 5,   -24, -29, 5,   29, 29,
               5,   -29, -29, -5,  29,  -34, -5,  29,  29,  -5,  23,  -23, 5,  -29,
               -29, 5,   -34, -29, 5,   13,  13,  -5,  -29, -29, 26,  29,  29, -37});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().walk_prefixes, 1200U);
}

TEST_F(find_sequence_test, lets_a_look_go_as_far_as_the_starts_passed_since_have_cost) {
  // A walk from start 39 of 42. Every start leaves closed cycles that some
  // 360 nodes rule out, more than a start it passes costs on average (about
  // 110 prefixes), so the looks stay at 256 nodes, and starts 4 to 22 are
  // walked: 2,229 prefixes in all. The starts passed since the last look
  // have cost more than one look would.
  const crystal_ring ring =
      ring_of({29,  29,  -37, -13, -13, 5,   29,  -29, -5,  -18, 29,  5,   29,  29,
               -37, 29,  -29, -5,  29,  19,  5,   29,  29,  37,  -19, -19, -37, 13,
               -13, -37, -3,  -29, -5,  -13, -13, -5,  -29, 29,  26,  29,  29,  37});
  EXPECT_FALSE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().walk_prefixes, 1800U);
}

TEST_F(find_sequence_test, takes_the_closed_cycles_that_a_loop_leaves_one_way) {
  // A walk. Every start leaves eleven closed cycles of two and three
  // crystals, whose ways, chosen one cycle after another, close loops only
  // deep down: refuting a start so takes more nodes than a look may search,
  // and starts are walked instead, 1,411 prefixes in all. A cycle that the
  // ways chosen leave one way round is taken that way at once.
  const crystal_ring ring =
      ring_of({-29, 29, 37, -35, 23,  5,   -29, -29, 5,  -24, 29,  -5, 29,  29,
               5,   29, 29, 5,   -29, -29, 5,   29,  29, 5,   -19, 19, -37, 29,
               29,  -5, 29, 29,  -5,  -29, -29, 37,  29, 29,  26,  29, 29,  5});
  EXPECT_FALSE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().walk_prefixes, 1000U);
}

TEST_F(find_sequence_test, remembers_refuted_nodes_of_searches_over_many_even_cycles) {
  // No walk. The steps are nearly all 19, 7 and 14 round the ring, crystal
  // by crystal in turn, and each of the 54 last crystals tried leaves four
  // odd and four even alternating cycles. Searched in order, the even ones
  // below every way of the odd ones, the same nodes come again and again:
  // 3,922 cycle nodes when none is remembered.
  const crystal_ring ring =
      ring_of({-29, -41, 34, -19, -7,  34, 29,  41, -34, -7,  -7,  -10, 29, 7,   -14, 29,
               -22, 34,  29, 41,  -34, 3,  41,  34, -19, -7,  14,  -19, 41, -14, -29, -41,
               -14, -41, 41, -22, 29,  7,  -14, 29, -5,  -14, -29, -41, 14, 31,  -41, 14});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1500U);
}

TEST_F(find_sequence_test, rules_out_starts_with_a_few_closed_cycles_within_a_look) {
  // No walk. Every start leaves seven closed cycles, which the search that
  // chooses their ways in order refutes in 122 nodes, within a look's 128.
  // The search that looks at the cycles each choice changes needs 56
  // choices, three nodes each: its looks ran out, and 483 prefixes were
  // walked and 10 questions asked.
  const crystal_ring ring =
      ring_of({-16, -2, 10,  -36, 2,   16, -16, -38, -38, -16, -2,  10,  16,  -13, 10,  10,
               -2,  -6, -16, 38,  -38, 32, 46,  -16, -16, -2,  -38, -16, 2,   38,  -32, -2,
               10,  16, -46, -26, 16,  2,  -31, -2,  -2,  -38, 16,  10,  -10, -46, -46, -16});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_EQ(state.counters().walk_prefixes, 0U);
}

TEST_F(find_sequence_test, closed_cycle_looks_go_no_further_than_what_they_learnt_allows) {
  // No walk. Every start leaves twelve closed cycles; most starts' are a
  // set or a core refuted before, and the rest need some 800 nodes, while
  // each start they pass costs a short walk and a question. Counting the
  // starts ruled out by known sets as a sign that looks pay, each look
  // that ran out went twice as far, up to 1,024 nodes: 8,403 in all. And
  // the question asked at each start those looks passed searched the same
  // cycles again, no further than the look had: 3,915 without that.
  const crystal_ring ring =
      ring_of({-46, -5,  -43, -38, 19,  43,  22, -31, -5,  -38, 19, 43,  -2,  31,  -5, -38,
               -29, -43, -47, 31,  -5,  -10, 29, -43, -2,  5,   -5, -29, -29, -43, -2, -31,
               -5,  -38, 29,  7,   -46, 31,  -5, -38, -19, 43,  2,  -31, 5,   -38, 19, 43});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().closed_cycle_nodes, 2500U);
}

TEST_F(find_sequence_test, closed_cycle_searches_meet_again_the_nodes_of_earlier_starts) {
  // No walk. Every start leaves twelve closed cycles of three crystals and
  // one of two, which a search refutes in 400 to 950 nodes, and which
  // differ from one start to the next in a cycle or a chain or two: 12,996
  // closed-cycle nodes when each search forgets the nodes the ones before
  // refuted.
  const crystal_ring ring =
      ring_of({-46, -43, -43, 10,  -19, -43, -46, -31, 5,  -38, 19, -5,  -2, -19, -5,  10,
               -29, -5,  26,  -31, -43, -10, 29,  -43, 2,  -5,  -5, -10, 29, 43,  -46, 31,
               -5,  -38, -29, 7,   46,  31,  43,  -38, 19, -43, -2, -17, 5,  38,  19,  43});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().closed_cycle_nodes, 6000U);
}

TEST_F(find_sequence_test, goes_back_past_odd_cycles_that_no_refutation_rests_on) {
  // No walk. Each of the 109 last crystals tried leaves six odd cycles of
  // three crystals and three even ones that no ways of theirs fit. Searched
  // in order, odd ones first, the even ones are refuted again below every
  // way of the odd: 5,204 cycle nodes.
  const crystal_ring ring =
      ring_of({-25, -43, -13, 1,   45, -33, -11, 12, -20, 9,  -1,  -6,  -25, -16, 23,  -45,
               5,   -44, -46, 11,  26, 19,  -1,  -1, 46,  47, 47,  -11, -18, 33,  31,  -28,
               46,  -46, -28, -41, 17, -2,  9,   6,  -8,  -8, -33, 13,  11,  -3,  -42, 42});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1500U);
}

TEST_F(find_sequence_test, follows_the_ways_of_the_last_few_cycles_instead_of_taking_them) {
  // No walk. Each of the 38 last crystals tried leaves five even cycles of
  // six crystals and three odd ones of three, whose ways close no loop
  // early: searched to the last cycle, 2,963 cycle nodes.
  const crystal_ring ring =
      ring_of({26,  -5, -17, 34,  19,  17,  34,  -19, -17, -34, -29, -17, 26,  -29, 17,  -38,
               -29, 44, -10, -29, 17,  -34, -43, -17, 22,  43,  -17, -34, 29,  -17, -14, -29,
               31,  14, 29,  17,  -22, 29,  31,  10,  19,  -31, -38, 29,  -17, -14, -5,  -17});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1000U);
}

TEST_F(find_sequence_test, searches_many_odd_cycles_in_order_where_that_costs_less) {
  // No walk. Each of the 60 last crystals tried leaves ten or eleven odd
  // cycles of three crystals and two even ones of two, with the parity
  // right: node by node, 2,191 cycle nodes. In order, a no rests on a few
  // of the cycles and the search goes back past the others.
  const crystal_ring ring =
      ring_of({-46, 29, 43,  10,  -19, 43,  9,  -31, -5, 38,  19, -5,  2,   -19, 43,  10,
               29,  -5, -26, -31, 12,  10,  29, -2,  2,  -43, 43, -10, -29, 5,   46,  17,
               5,   38, -29, -31, 2,   -21, -5, -10, 29, 43,  -2, -17, -5,  38,  -19, -43});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1400U);
}

TEST_F(find_sequence_test, keeps_what_a_no_rests_on_only_where_it_passes_many_choices) {
  // No walk. Each of the 76 last crystals tried leaves odd cycles and even
  // cycles of six crystals. Keeping what each no rests on, its searches go
  // back past about one choice in seven: enough to keep the record while
  // one in eight was the bar, so none of their last cycles' ways was
  // followed, and the searches took 1,947 cycle nodes.
  const crystal_ring ring =
      ring_of({-26, -5, 31,  34,  -19, 17, -34, -19, -17, 34, -29, 17,  26,  -29, 17, -38,
               29,  28, -10, -19, 17,  34, 19,  17,  22,  43, 17,  -34, -29, -17, 14, 29,
               -31, 14, 29,  -17, 12,  29, 31,  10,  -19, 31, 38,  -29, 17,  14,  29, 17});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1000U);
}

TEST_F(find_sequence_test, remembers_refuted_cycle_nodes_across_last_crystals_and_questions) {
  // No walk. Each of the 76 last crystals tried leaves five even cycles of
  // six crystals and two odd ones of three, much alike from one last
  // crystal and one question to the next: 2,054 cycle nodes when each
  // search forgets the nodes the one before refuted.
  const crystal_ring ring =
      ring_of({22,  35,  -1,  -26, 35, -1, 38, -35, 47, 22,  35, 1,  26, -35, 25,  26,
               35,  1,   -38, -35, -1, 26, 35, -1,  26, 35,  47, 22, 35, -40, -38, -35,
               -47, -26, 35,  -1,  26, 35, 23, 22,  35, -47, 36, 35, 1,  -26, -35, -1});
  EXPECT_TRUE(first_walk(ring, cut_all, search_options{}.check_after_nodes).empty());
  EXPECT_LT(state.counters().cycle_nodes, 1600U);
}

TEST_F(find_sequence_test, cuts_never_change_the_walk_found) {
  const unsigned cut_sets[] = {cut_all & ~cut_forced_steps,
                               cut_all & ~cut_completion_check,
                               cut_all & ~cut_starts_checked,
                               cut_all & ~cut_closed_cycles,
                               cut_completion_check | cut_closed_cycles,
                               cut_forced_steps,
                               cut_none,
                               cut_completion_check,
                               cut_completion_check | cut_starts_checked};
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
      for (const unsigned cuts : cut_sets) {
        ASSERT_EQ(first_walk(ring, cuts), walk)
            << "cuts " << cuts << " seed " << seed << ": " << testing::puzzle_text(ring);
      }
    }
  }
  for (std::int32_t count = 9; count <= 18; ++count) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      for (const crystal_ring& ring : adversarial_rings(count, seed * 1000 + count)) {
        const std::vector<std::int32_t> walk = first_walk(ring, cut_none);
        (walk.empty() ? without_walk : with_walk) += 1;
        for (const unsigned cuts : cut_sets) {
          ASSERT_EQ(first_walk(ring, cuts), walk)
              << "cuts " << cuts << ": " << testing::puzzle_text(ring);
          ASSERT_EQ(first_walk(ring, cuts, 0), walk)
              << "cuts " << cuts << ", every state checked: " << testing::puzzle_text(ring);
        }
      }
    }
  }
  EXPECT_GT(with_walk, 50);
  EXPECT_GT(without_walk, 50);
}

}  // namespace
}  // namespace crystal
