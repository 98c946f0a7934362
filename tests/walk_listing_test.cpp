// Every walk of a ring, why a ring has none, and the words and pictures the
// front ends share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "search/every_walk.h"
#include "search/find_sequence.h"
#include "search/no_walk_reason.h"
#include "support/plain_search.h"
#include "support/puzzles.h"

namespace crystal {
namespace {

using testing::for_every_ring;
using testing::ring_of;

// What `collect` needs for one listing, handed through `for_each_walk` as an untyped context
// pointer. `crystal_count` is there because packing a walk needs its length, and the default
// `stop_after` is too large to be reached, so by default the listing runs to its end.
struct listing {
  std::int32_t crystal_count = 0;
  std::vector<std::uint64_t> walks;
  std::size_t stop_after = SIZE_MAX;
};

// Called once for each walk reported; returning false ends the listing. The walk is stored before
// the limit is compared, so with `stop_after` 5 the fifth walk is kept and then stops it.
bool collect(void* context, const crystal_table& visit_sequence,
             const crystal_table& /*direction_pattern*/) {
  auto& into = *static_cast<listing*>(context);
  // Each turn takes four bits, the first turn lowest: the walk 1 2 packs as 0x21 and 2 1 as 0x12.
  // Fifteen turns of positions up to 15 fit in 64 bits; a position 16 would not fit in its four
  // bits.
  into.walks.push_back(testing::packed_walk(visit_sequence, into.crystal_count));
  return into.walks.size() < into.stop_after;
}

// Every walk of a ring of up to 15 crystals, packed as the plain listing
// packs them.
std::vector<std::uint64_t> every_walk(const crystal_ring& ring, std::size_t stop_after = SIZE_MAX) {
  listing into{ring.crystal_count, {}, stop_after};
  // `into` must outlive this call, since the callback holds only its address. The count returned
  // has to include the walk at which `collect` said stop, or the check below fails on a limited
  // listing.
  const std::uint64_t reported = for_each_walk(ring, {collect, &into});
  EXPECT_EQ(reported, into.walks.size());
  return into.walks;
}

// Comparing whole vectors checks order and duplicates as well as which walks there are. A failed
// ASSERT leaves only this function, so `for_every_ring` still goes on to the next ring.
void expect_plain_listing(const crystal_ring& ring) {
  ASSERT_EQ(every_walk(ring), testing::plain_every_walk(ring)) << testing::puzzle_text(ring);
}

TEST(for_each_walk, lists_every_walk_in_order_on_every_ring_up_to_seven_crystals) {
  // There are count to the power count rings of each size, 823,543 of them for seven, so each
  // further size costs far more than all before it.
  for (std::int32_t count = 1; count <= 7; ++count) {
    for_every_ring(count, expect_plain_listing);
  }
}

// Every ring of eight crystals, in eight shares by the first crystal's value
// (2 million rings each), so that they run side by side.
class every_ring_of_eight : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(every_ring_of_eight, lists_every_walk_in_order) {
  for_every_ring(8, expect_plain_listing, GetParam());
}

// The range leaves out its end, so the shares take first values 0 to 7, which is every value
// `for_every_ring` uses for eight crystals.
INSTANTIATE_TEST_SUITE_P(for_each_walk, every_ring_of_eight, ::testing::Range(0, 8));

TEST(for_each_walk, lists_every_walk_in_order_on_larger_rings_where_it_asks) {
  constexpr std::uint64_t first_seed = 1215;
  for (std::uint64_t seed = first_seed; seed < first_seed + 150; ++seed) {
    testing::puzzle_random random(seed);
    // Size, kind and ring all come from one generator in this order. Another draw added before or
    // between them would change the rings that the seeds stand for.
    const std::int32_t count = random.between(11, 15);
    const std::int32_t kind = random.between(0, 2);
    const crystal_ring ring = kind == 0   ? testing::planted_puzzle(random, count)
                              : kind == 1 ? testing::periodic_puzzle(random, count)
                                          : testing::random_puzzle(random, count);
    ASSERT_EQ(every_walk(ring), testing::plain_every_walk(ring))
        << "seed " << seed << ": " << testing::puzzle_text(ring);
  }
}

TEST(for_each_walk, starts_with_the_walk_found_and_stops_when_told) {
  const crystal_ring ones = ring_of(std::vector<std::int32_t>(12, 1));
  const auto walks = every_walk(ones);
  ASSERT_EQ(walks.size(), 24U);  // each start, round one way or the other
  search_state state;
  ASSERT_TRUE(find_sequence(ones, state));
  EXPECT_EQ(walks.front(), testing::packed_walk(state.visit_sequence, 12));
  // The full listing has 24 walks, so a result of five shows that the callback's false was obeyed.
  EXPECT_EQ(every_walk(ones, 5).size(), 5U);
  // A crystal whose two steps land on the same crystal gives one walk, not two.
  EXPECT_EQ(every_walk(ring_of({1, 1})), (std::vector<std::uint64_t>{0x21, 0x12}));
  EXPECT_TRUE(every_walk(ring_of({5})).empty());
  EXPECT_TRUE(every_walk(ring_of({2, 2, 2, 2})).empty());
}

TEST(explain_no_walk, names_the_crystals_the_structure_shows) {
  struct row {
    std::vector<std::int32_t> values;
    const char* words;
  };
  // The last row is the case with no simpler reason. Its steps are 1 to 5 or 2, 2 to 5 or 4, 3 to
  // 2 or 4, 4 to 3 or 5, and 5 onto itself. Only 1 must start and only 5 must end, which a walk
  // allows, yet 1 2 4 can go on to 3 and miss 5, or to 5 and miss 3.
  const row rows[] = {
      {{4}, "a single crystal makes no walk: there is no step to take"},
      {{2, 2, 2, 2}, "no step joins crystals 2 and 4 to the other crystals"},
      {{3, 3, 3, 3, 3, 3}, "no step joins crystals 2 and 5 to the other crystals"},
      {{1, 0, 0},
       "crystals 2 and 3 step only onto themselves: a walk could enter them but never "
       "leave again, and only its last crystal needs no way out"},
      // 2 steps only into 1 and 3, 4 only into 3 and 5: nothing steps into 2 or 4.
      {{1, 1, 3, 3, 3, 3},
       "no other crystal steps into crystals 4 and 5, so each could only start "
       "a walk, and a walk has one start"},
      {{1, 2, 3, 4},
       "no other crystal steps into crystals 1 and 3, so each could only start "
       "a walk, and a walk has one start"},
      // 1, 2, 3 lead into 4 and 5, which step only between themselves.
      {{1, 1, 3, 1, 1, 0},
       "the crystals fall into groups that a walk can leave but never come "
       "back to, and no one line of steps passes through every group"},
      {{1, 2, 1, 1, 0}, "every start crystal was tried, and no walk enters every crystal once"},
  };
  for (const row& r : rows) {
    const crystal_ring ring = ring_of(r.values);
    search_state state;
    ASSERT_FALSE(find_sequence(ring, state)) << testing::puzzle_text(ring);
    EXPECT_EQ(no_walk_words(explain_no_walk(ring)), r.words) << testing::puzzle_text(ring);
  }
}

TEST(explain_no_walk, never_gives_a_structural_reason_for_a_ring_with_a_walk) {
  // One search state for every ring, as the programs keep one: made afresh
  // for each, its tables cost more than the searches of these small rings.
  search_state state;
  for (std::int32_t count = 2; count <= 6; ++count) {
    for_every_ring(count, [&state](const crystal_ring& ring) {
      if (find_sequence(ring, state)) {
        // Here `every_start_tried` means that no structural obstacle was found. Any other kind
        // claims that a walk is impossible, which the walk just found disproves.
        ASSERT_EQ(explain_no_walk(ring).kind, no_walk_kind::every_start_tried)
            << testing::puzzle_text(ring);
      }
    });
  }
}

TEST(turn_words, say_where_to_jump_as_the_player_counts) {
  struct row {
    std::vector<std::int32_t> values;
    std::vector<const char*> turns;
  };
  // In the first row, 2 backward from position 1 gives -1, which is 4 on a ring of five. In the
  // last, 4 forward from 1 gives 5, which is 2 on a ring of three.
  const row rows[] = {
      {{2, 3, 1, 4, 2},
       {"position 1 shows 2: jump 2 backward to position 4",
        "position 4 shows 4: jump 4 backward to position 5",
        "position 5 shows 2: jump 2 backward to position 3",
        "position 3 shows 1: jump 1 backward to position 2",
        "position 2 shows 3: every crystal has been entered"}},
      // A negative value turns the jump round; a value past the ring goes round it.
      {{-1, -1, -1},
       {"position 1 shows -1: jump 1 forward to position 2",
        "position 2 shows -1: jump 1 forward to position 3",
        "position 3 shows -1: every crystal has been entered"}},
      {{1, 1, 0},
       {"position 1 shows 1: jump 1 forward to position 2",
        "position 2 shows 1: jump 1 forward to position 3",
        "position 3 shows 0: every crystal has been entered"}},
      {{-4, 1, 1},
       {"position 1 shows -4: jump 4 forward to position 2",
        "position 2 shows 1: jump 1 forward to position 3",
        "position 3 shows 1: every crystal has been entered"}},
  };
  for (const row& r : rows) {
    const crystal_ring ring = ring_of(r.values);
    search_state state;
    ASSERT_TRUE(find_sequence(ring, state)) << testing::puzzle_text(ring);
    // Turns count from 1, and the last one has no jump to describe, so its words tell that the
    // walk is complete.
    for (std::size_t turn = 1; turn <= r.turns.size(); ++turn) {
      EXPECT_EQ(turn_words(ring, state.visit_sequence, state.direction_pattern,
                           static_cast<std::int32_t>(turn)),
                r.turns[turn - 1]);
    }
  }
  // The smallest 32-bit value, written as a difference because 2147483648 does not fit an `int`.
  // Its size does not fit either, so plain negation would overflow. It is even, so on two crystals
  // it steps onto itself and 1 2 is the only walk.
  const crystal_ring wide = ring_of({1, -2147483647 - 1});
  search_state state;
  ASSERT_TRUE(find_sequence(wide, state));
  EXPECT_EQ(turn_words(wide, state.visit_sequence, state.direction_pattern, 1),
            "position 1 shows 1: jump 1 backward to position 2");
  EXPECT_EQ(turn_words(wide, state.visit_sequence, state.direction_pattern, 2),
            "position 2 shows -2147483648: every crystal has been entered");
}

// Counts the places `needle` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t found = 0;
  // The search resumes one character on, so overlapping matches count too: "aa" occurs twice in
  // "aaa".
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++found;
  }
  return found;
}

TEST(ring_svg, draws_one_crystal_each_and_one_arrow_a_jump) {
  // A single crystal is the case without a walk: it must still be drawn, but with no jump and no
  // start mark. On the other sizes, ones always give a walk.
  for (const std::int32_t count : {1, 2, 5, 12, 49}) {
    const crystal_ring ring =
        ring_of(std::vector<std::int32_t>(static_cast<std::size_t>(count), 1));
    search_state state;
    const bool found = find_sequence(ring, state);
    const std::string svg = ring_svg(ring, found, state.visit_sequence);
    EXPECT_EQ(occurrences(svg, "data-position=\""), static_cast<std::size_t>(count));
    EXPECT_EQ(occurrences(svg, "class=\"jump\""), found ? static_cast<std::size_t>(count - 1) : 0U);
    EXPECT_EQ(occurrences(svg, "class=\"crystal start\""), found ? 1U : 0U);
    // Searching backward from position 0 can match only at the very start, so this requires the
    // text to begin with the tag.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0U);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
}

}  // namespace
}  // namespace crystal
