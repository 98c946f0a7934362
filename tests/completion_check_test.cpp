// The completion check and the strongly connected parts against walks
// enumerated one by one.
#include "search/completion_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "search/alternating_cycles.h"
#include "search/closed_cycles.h"
#include "search/start_forcing.h"
#include "search/walk_constraints.h"
#include "search/walk_structure.h"
#include "support/puzzles.h"

namespace crystal {
namespace {

using testing::puzzle_random;
using testing::puzzle_text;

// Whether some walk from `current` enters every crystal of `unentered`:
// every order of steps tried, nothing cut.
bool some_walk_completes(const crystal_ring& ring, std::int32_t current, crystal_set unentered) {
  if (unentered == 0) {
    return true;
  }
  for (const std::int32_t direction : {-1, +1}) {
    const std::int32_t target =
        next_position(current, direction, ring.crystal_values[current], ring.crystal_count);
    if ((unentered & bit_of(target)) != 0 &&
        some_walk_completes(ring, target, unentered & ~bit_of(target))) {
      return true;
    }
  }
  return false;
}

// The crystals on which some walk from `current` through every crystal of
// `unentered` ends: every order of steps tried.
crystal_set walk_ends(const crystal_ring& ring, std::int32_t current, crystal_set unentered) {
  if (unentered == 0) {
    return bit_of(current);
  }
  crystal_set ends = 0;
  for (const std::int32_t direction : {-1, +1}) {
    const std::int32_t target =
        next_position(current, direction, ring.crystal_values[current], ring.crystal_count);
    if ((unentered & bit_of(target)) != 0) {
      ends |= walk_ends(ring, target, unentered & ~bit_of(target));
    }
  }
  return ends;
}

// Rings of the kinds that the checks are there for: random values, a planted
// walk, a repeated block, a planted walk spoiled, and rings that fall apart
// into pieces (every value a multiple of a divisor of the count).
crystal_ring ring_of_kind(puzzle_random& random, std::int32_t count, std::int32_t kind) {
  switch (kind) {
    case 0:
      return testing::random_puzzle(random, count);
    case 1:
      return testing::planted_puzzle(random, count);
    case 2:
      return testing::periodic_puzzle(random, count);
    case 3:
      return testing::spoiled_puzzle(random, testing::planted_puzzle(random, count));
    default: {
      crystal_ring ring = testing::planted_puzzle(random, count);
      const std::int32_t divisor = count % 3 == 0 ? 3 : 2;
      for (std::int32_t position = 1; position <= count; ++position) {
        if (random.between(0, 2) != 0) {
          ring.crystal_values[position] =
              divisor * random.between(-count / divisor, count / divisor);
        }
      }
      return ring;
    }
  }
}

// A ring of one of those kinds, the kind picked by the seed, with its steps.
struct ring_with_steps {
  crystal_ring ring;
  step_graph graph;
};

ring_with_steps random_ring(puzzle_random& random, std::uint64_t seed, std::int32_t fewest_crystals,
                            std::int32_t most_crystals) {
  ring_with_steps made;
  const std::int32_t count = random.between(fewest_crystals, most_crystals);
  made.ring = ring_of_kind(random, count, static_cast<std::int32_t>(seed % 5));
  build_step_graph(made.ring, made.graph);
  return made;
}

// A ring and a state on it: a start, a state part way through a random walk,
// or a current crystal with a random set of others still to enter.
struct ring_state {
  crystal_ring ring;
  step_graph graph;
  std::int32_t current = 0;
  crystal_set unentered = 0;
};

ring_state random_ring_state(std::uint64_t seed, std::uint64_t spread, std::int32_t most_crystals) {
  puzzle_random random(seed * spread);
  const auto [ring, graph] = random_ring(random, seed, 2, most_crystals);
  ring_state state{ring, graph};
  const std::int32_t count = ring.crystal_count;
  std::int32_t current = random.between(1, count);
  crystal_set unentered = first_crystals(count) & ~bit_of(current);
  const std::int32_t state_kind = random.between(0, 2);
  for (std::int32_t steps = random.between(1, count); state_kind == 1 && steps > 0; --steps) {
    const std::int32_t target =
        next_position(current, random.between(0, 1) * 2 - 1, ring.crystal_values[current], count);
    if ((unentered & bit_of(target)) == 0) {
      break;
    }
    current = target;
    unentered &= ~bit_of(target);
  }
  if (state_kind == 2) {
    for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
      if (random.between(0, 3) == 0) {
        unentered &= ~(rest & -rest);
      }
    }
  }
  state.current = current;
  state.unentered = unentered;
  return state;
}

TEST(completion_check, agrees_with_every_walk_tried_on_small_states) {
  completion_work work;
  // Sets of cycles refuted in one state are remembered for every later one,
  // of any ring: what describes them must be all their search reads.
  refuted_cycle_sets refuted{1};  // small states have few cycles: remember every set
  int with_walk = 0;
  int without_walk = 0;
  int ruled_out_by_forcing_alone = 0;
  for (std::uint64_t seed = 1; seed <= 200000; ++seed) {
    const auto [ring, graph, current, unentered] = random_ring_state(seed, 7717, 13);
    refuted.forget_nodes();  // a node names crystals of its own ring
    const std::int32_t count = ring.crystal_count;
    const bool expected = some_walk_completes(ring, current, unentered);
    (expected ? with_walk : without_walk) += 1;
    // Forcing alone never rules out a state that can be completed.
    walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled by the call
    const bool ruled_out = !constrain_start_by_forcing(graph, current, unentered, walk, work);
    ASSERT_FALSE(expected && ruled_out) << puzzle_text(ring) << " from " << current << " with "
                                        << std::hex << unentered << " unentered";
    ruled_out_by_forcing_alone += ruled_out ? 1 : 0;
    // Going on from what forcing worked out gives the same answer, whether
    // that was the check's forcing or the walk's weaker one.
    if (!ruled_out) {
      ASSERT_EQ(can_complete(graph, current, unentered, walk, work, nullptr, {true, &refuted}),
                expected)
          << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered
          << " unentered, after the check's forcing";
    }
    if (unentered == 0) {
      continue;  // the walk's forcing is for walks with crystals left
    }
    if (constrain_start(graph, current, unentered, walk)) {
      ASSERT_EQ(can_complete(graph, current, unentered, walk, work, nullptr, {true, &refuted}),
                expected)
          << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered
          << " unentered, after the walk's forcing";
    } else {
      ASSERT_FALSE(expected) << puzzle_text(ring) << " from " << current;
    }
    crystal_table witness_next{};
    ASSERT_EQ(can_complete(graph, current, unentered, work, &witness_next), expected)
        << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered
        << " unentered";
    // A yes comes with a walk: follow it, step by step, through every crystal left.
    crystal_set left = unentered;
    for (std::int32_t crystal = current; expected && left != 0;) {
      const std::int32_t next = witness_next[crystal];
      ASSERT_TRUE(next >= 1 && next <= count && (left & bit_of(next)) != 0 &&
                  (graph.successors[crystal] & bit_of(next)) != 0)
          << puzzle_text(ring) << " from " << current << ": " << crystal << " to " << next;
      left &= ~bit_of(next);
      crystal = next;
    }
  }
  // Both answers must have been tested often.
  EXPECT_GT(with_walk, 20000);
  EXPECT_GT(without_walk, 20000);
  // Sets met again must have been answered from memory: those with an even
  // cycle, since parity settles sets of odd cycles before they are looked up.
  EXPECT_GT(work.cycle_sets_known, 10U);
  // Forcing alone must settle most states that cannot be completed: it is
  // what start crystals are checked with.
  EXPECT_GT(ruled_out_by_forcing_alone, without_walk / 2) << without_walk;
}

// A walk that went through a state whose question ruled out some last
// crystals asks its later questions about the others alone: the check must
// answer for exactly those, and on a yes keep only crystals that no walk
// it ruled out ends on.
TEST(completion_check,
     answers_for_the_last_crystals_left_and_rules_out_only_those_no_walk_ends_on) {
  completion_work work;
  refuted_cycle_sets refuted;
  int narrowed_yes = 0;
  int narrowed_no = 0;
  for (std::uint64_t seed = 1; seed <= 50000; ++seed) {
    const auto [ring, graph, current, unentered] = random_ring_state(seed, 6563, 13);
    refuted.forget_nodes();
    if (unentered == 0) {
      continue;
    }
    const crystal_set ends = walk_ends(ring, current, unentered);
    puzzle_random random(seed);
    crystal_set may_end = 0;
    for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
      if (random.between(0, 2) != 0) {
        may_end |= rest & -rest;
      }
    }
    const crystal_set asked_for = may_end;
    const bool expected = (ends & asked_for) != 0;
    walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled by the call
    if (!constrain_start(graph, current, unentered, walk)) {
      ASSERT_EQ(ends, 0U) << puzzle_text(ring) << " from " << current;
      continue;
    }
    crystal_table witness_next{};
    ASSERT_EQ(can_complete(graph, current, unentered, walk, work, &witness_next,
                           {true, &refuted, &may_end}),
              expected)
        << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered
        << " unentered, ending in " << asked_for;
    (expected ? narrowed_yes : narrowed_no) += (ends & ~asked_for) != 0 ? 1 : 0;
    if (!expected) {
      continue;
    }
    // Only crystals asked for are kept, every end asked for that is left
    // out has no walk, and the walk found ends on one that is kept.
    ASSERT_EQ(may_end & ~asked_for, 0U) << puzzle_text(ring) << " from " << current;
    ASSERT_EQ(ends & asked_for & ~may_end, 0U) << puzzle_text(ring) << " from " << current;
    std::int32_t crystal = current;
    for (crystal_set left = unentered; left != 0; left &= ~bit_of(crystal)) {
      const std::int32_t next = witness_next[crystal];
      ASSERT_TRUE(next >= 1 && next <= ring.crystal_count && (left & bit_of(next)) != 0 &&
                  (graph.successors[crystal] & bit_of(next)) != 0)
          << puzzle_text(ring) << " from " << current << ": " << crystal << " to " << next;
      crystal = next;
    }
    ASSERT_NE(may_end & bit_of(crystal), 0U) << puzzle_text(ring) << " from " << current;
  }
  // Both answers must have come often where a walk ends outside the crystals asked for.
  EXPECT_GT(narrowed_yes, 1000);
  EXPECT_GT(narrowed_no, 1000);
}

TEST(start_forcing, shared_by_every_start_rules_out_only_starts_that_begin_no_walk) {
  completion_work work;
  int starts_with_walk = 0;
  int starts_ruled_out = 0;
  int starts_without_walk = 0;
  for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
    puzzle_random random(seed * 104729);
    const auto [ring, graph] = random_ring(random, seed, 2, 12);
    const std::int32_t count = ring.crystal_count;
    shared_start_forcing shared;
    for (std::int32_t start = 1; start <= count; ++start) {
      const crystal_set unentered = first_crystals(count) & ~bit_of(start);
      const bool expected = some_walk_completes(ring, start, unentered);
      walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled by the call
      const bool ruled_out = !constrain_ring_start(graph, start, shared, walk, work);
      ASSERT_FALSE(expected && ruled_out) << puzzle_text(ring) << " from " << start;
      if (!ruled_out) {
        // What it forced is what every walk from the start does.
        ASSERT_EQ(can_complete(graph, start, unentered, walk, work), expected)
            << puzzle_text(ring) << " from " << start;
      }
      starts_with_walk += expected ? 1 : 0;
      starts_without_walk += expected ? 0 : 1;
      starts_ruled_out += ruled_out ? 1 : 0;
    }
  }
  EXPECT_GT(starts_with_walk, 10000);
  EXPECT_GT(starts_ruled_out, starts_without_walk / 2) << starts_without_walk;
}

TEST(closed_cycles, rule_out_only_states_that_cannot_be_completed) {
  int ruled_out_after_forcing = 0;
  int cycles_taken = 0;
  int ruled_out_together = 0;
  // Refuted sets of cycles remembered across states of every ring.
  refuted_cycle_sets refuted;
  for (std::uint64_t seed = 1; seed <= 300000; ++seed) {
    puzzle_random random(seed * 7919);
    const auto [ring, graph] = random_ring(random, seed, 4, 14);
    refuted.forget_nodes();
    const std::int32_t count = ring.crystal_count;
    const std::int32_t current = random.between(1, count);
    const crystal_set unentered = first_crystals(count) & ~bit_of(current);
    step_choices choices;
    if (!constrain_any_last(graph, current, unentered, choices)) {
      continue;
    }
    const crystal_set still_to_step = choices.still_to_step;
    alternating_cycles closed_cycles;
    const bool settled = settle_closed_cycles(choices, closed_cycles);
    if (!settled) {
      ASSERT_FALSE(some_walk_completes(ring, current, unentered))
          << puzzle_text(ring) << " from " << current;
      ++ruled_out_after_forcing;
      continue;
    }
    if (choices.still_to_step != still_to_step) {
      ++cycles_taken;
    }
    // Then no ways round of the cycles together may fit.
    std::uint64_t nodes = 0;
    if (!closed_cycles_fit(closed_cycles, choices.taken, &refuted, 1000, nodes)) {
      ASSERT_FALSE(some_walk_completes(ring, current, unentered))
          << puzzle_text(ring) << " from " << current << " (cycles together)";
      ++ruled_out_together;
    }
  }
  // Each way of settling cycles must have been met often.
  EXPECT_GT(ruled_out_after_forcing, 1000);
  EXPECT_GT(cycles_taken, 500);
  EXPECT_GT(ruled_out_together, 100);
}

// Made-up alternating cycles for the searches over them: the crystals lie
// in chains of steps already taken, of one to `longest_chain` crystals (most
// of one), and the last crystal of each chain but `left_out` of them steps
// in a cycle of `smallest_cycle` (two unless given) to `largest_cycle`
// chains, each way round into the first crystal of another chain. None when
// fewer than two chains are in cycles.
struct made_up_cycles {
  chains taken;
  alternating_cycles cycles;
  std::vector<std::int32_t> lasts;  // of the chains in cycles
  std::int32_t chain_count = 0;     // in cycles
  std::int32_t even = 0;            // cycles with an even number of steps
};

made_up_cycles make_up_cycles(puzzle_random& random, std::int32_t crystal_count,
                              std::int32_t longest_chain, std::int32_t left_out,
                              std::int32_t largest_cycle, std::int32_t smallest_cycle = 2) {
  made_up_cycles made_up;
  std::vector<std::int32_t> shuffled(static_cast<std::size_t>(crystal_count));
  for (std::int32_t index = 0; index < crystal_count; ++index) {
    shuffled[static_cast<std::size_t>(index)] = index + 1;
  }
  for (std::int32_t index = crystal_count - 1; index > 0; --index) {
    std::swap(shuffled[static_cast<std::size_t>(index)],
              shuffled[static_cast<std::size_t>(random.between(0, index))]);
  }
  made_up.taken.end = each_crystal_alone;
  std::vector<std::int32_t> firsts;
  std::vector<std::int32_t> lasts;
  for (std::int32_t at = 0; at < crystal_count;) {
    const std::int32_t length = std::min(
        crystal_count - at, random.between(0, 2) == 0 ? random.between(2, longest_chain) : 1);
    const std::int32_t first = shuffled[static_cast<std::size_t>(at)];
    const std::int32_t last = shuffled[static_cast<std::size_t>(at + length - 1)];
    made_up.taken.end[first] = static_cast<std::uint8_t>(last);
    made_up.taken.end[last] = static_cast<std::uint8_t>(first);
    firsts.push_back(first);
    lasts.push_back(last);
    at += length;
  }
  for (std::size_t index = firsts.size() - 1; index > 0; --index) {
    std::swap(
        firsts[index],
        firsts[static_cast<std::size_t>(random.between(0, static_cast<std::int32_t>(index)))]);
  }
  const std::int32_t in_cycles = static_cast<std::int32_t>(lasts.size()) - left_out;
  if (in_cycles < 2) {
    return made_up;
  }
  made_up.chain_count = in_cycles;
  made_up.taken.steps_left = in_cycles;
  for (std::int32_t at = 0; at < in_cycles;) {
    std::int32_t size = std::min(in_cycles - at, random.between(smallest_cycle, largest_cycle));
    if (in_cycles - at - size == 1) {
      ++size;  // no chain left over alone
    }
    alternating_cycles& cycles = made_up.cycles;
    for (std::int32_t member = 0; member < size; ++member) {
      const std::int32_t source = lasts[static_cast<std::size_t>(at + member)];
      cycles.members[cycles.count] |= bit_of(source);
      cycles.one_way[source] = firsts[static_cast<std::size_t>(at + member)];
      cycles.other_way[source] = firsts[static_cast<std::size_t>(at + (member + 1) % size)];
      made_up.lasts.push_back(source);
    }
    if (size % 2 == 0) {
      cycles.even |= crystal_set{1} << cycles.count;
      ++made_up.even;
    }
    ++cycles.count;
    at += size;
  }
  return made_up;
}

// The search over alternating cycles against every way of taking them, on
// made-up cycles: the crystals lie in chains of steps already taken, each
// chain's last crystal steps in one cycle and its first is entered from
// another. Taken all, the steps must close one loop through every chain.
// Even cycles are common, so that parity often settles nothing until the
// last of them.
// Whether taking each made-up cycle the way `way_of` says makes one loop
// through every chain.
template <typename ways>
bool makes_one_loop(const made_up_cycles& made_up, const ways& way_of) {
  const alternating_cycles& cycles = made_up.cycles;
  crystal_table next_chain{};  // from each chain's last to the next chain's last
  for (std::int32_t index = 0; index < cycles.count; ++index) {
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t source = lowest_crystal(rest);
      const std::int32_t entered =
          way_of(index) ? cycles.one_way[source] : cycles.other_way[source];
      next_chain[source] = made_up.taken.end[entered];
    }
  }
  std::int32_t length = 0;
  const std::int32_t from = made_up.lasts.front();
  std::int32_t chain = from;
  do {
    chain = next_chain[chain];
    ++length;
  } while (chain != from);
  return length == made_up.chain_count;
}

// Whether some ways of the made-up cycles make one loop: every way tried.
bool some_ways_make_one_loop(const made_up_cycles& made_up) {
  for (std::uint32_t ways = 0; ways < (1U << made_up.cycles.count); ++ways) {
    if (makes_one_loop(made_up, [ways](std::int32_t index) { return (ways >> index & 1U) != 0; })) {
      return true;
    }
  }
  return false;
}

// Whether the ways a search over the made-up cycles found make one loop.
bool ways_found_make_one_loop(const made_up_cycles& made_up, const cycle_search& search) {
  return makes_one_loop(made_up, [&search](std::int32_t index) {
    return search.taken_one_way[static_cast<std::size_t>(index)];
  });
}

// Whether a search over every made-up cycle answers `expected`, a yes with
// ways that make one loop.
::testing::AssertionResult search_answers(const made_up_cycles& made_up, cycle_search& search,
                                          bool expected) {
  if (search.complete(made_up.taken, first_crystals(made_up.cycles.count)) != expected) {
    return ::testing::AssertionFailure() << "the search says " << (expected ? "no" : "yes");
  }
  if (expected && !ways_found_make_one_loop(made_up, search)) {
    return ::testing::AssertionFailure() << "the ways found make no one loop";
  }
  return ::testing::AssertionSuccess();
}

TEST(alternating_cycles, search_agrees_with_every_way_tried) {
  int found = 0;
  int refuted = 0;
  int with_three_even = 0;
  refuted_cycle_nodes refuted_nodes;
  for (std::uint64_t seed = 1; seed <= 60000; ++seed) {
    puzzle_random random(seed * 7001);
    made_up_cycles made_up = make_up_cycles(random, random.between(4, 24), 3, 0, 6);
    if (made_up.cycles.count == 0) {
      continue;
    }
    const alternating_cycles& cycles = made_up.cycles;
    const std::int32_t even = made_up.even;
    with_three_even += even >= 3 ? 1 : 0;
    const bool expected = some_ways_make_one_loop(made_up);
    std::uint64_t nodes = 0;
    cycle_search search{cycles, nodes};
    ASSERT_TRUE(search_answers(made_up, search, expected)) << "seed " << seed;
    // Without what each no rests on, the search in order follows the ways
    // of its last few cycles, odd ones among them, instead of taking them.
    refuted_nodes.start_walk_search();
    refuted_nodes.in_order_reasons_stopped = true;
    cycle_search untracked_search{cycles, nodes, &refuted_nodes};
    ASSERT_TRUE(search_answers(made_up, untracked_search, expected)) << "seed " << seed;
    (expected ? found : refuted) += 1;
  }
  EXPECT_GT(found, 2000);
  EXPECT_GT(refuted, 2000);
  EXPECT_GT(with_three_even, 4000);
}

// Many odd cycles of three crystals and a few others, searched each kind of
// way: node by node (and then in order, as a walk's first such search is),
// in order from the first node, and in order given up after a few nodes and
// searched again node by node, each against every way of taking them. A search given up remembers
// no node it did not refute: the search in order after it, with the same nodes remembered, still
// finds the ways there are.
TEST(alternating_cycles, many_cycles_searched_either_kind_agree_with_every_way_tried) {
  int found = 0;
  int refuted = 0;
  int given_up = 0;
  refuted_cycle_nodes refuted_nodes;
  for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
    puzzle_random random(seed * 6007);
    const made_up_cycles made_up = make_up_cycles(random, random.between(30, 48), 2, 0, 3, 3);
    const alternating_cycles& cycles = made_up.cycles;
    if (cycles.count < 9 || made_up.even > 2) {
      continue;
    }
    const bool expected = some_ways_make_one_loop(made_up);
    std::uint64_t nodes = 0;
    refuted_nodes.start_walk_search();
    cycle_search by_node{cycles, nodes, &refuted_nodes};
    ASSERT_TRUE(search_answers(made_up, by_node, expected)) << "seed " << seed;
    // The first search, when it refutes, is searched in order too.
    ASSERT_EQ(refuted_nodes.many_cycles.searches[1], expected ? 0 : 1) << "seed " << seed;
    // In order, allowed from 1 to 40 nodes before it is given up.
    refuted_nodes.start_walk_search();
    refuted_nodes.many_cycles.searches = {1, 1};
    refuted_nodes.many_cycles.cost = {random.between(0, 390) / 2, 0};
    cycle_search giving_up{cycles, nodes, &refuted_nodes};
    ASSERT_TRUE(search_answers(made_up, giving_up, expected)) << "seed " << seed;
    // A search given up is searched again node by node, and both count.
    given_up += refuted_nodes.many_cycles.searches[0] == 2 ? 1 : 0;
    refuted_nodes.many_cycles.cost = {std::int64_t{1} << 40, 0};
    refuted_nodes.many_cycles.searches = {1, 1};
    cycle_search in_order{cycles, nodes, &refuted_nodes};
    ASSERT_TRUE(search_answers(made_up, in_order, expected)) << "seed " << seed;
    ASSERT_EQ(refuted_nodes.many_cycles.searches[1], 2) << "seed " << seed;
    (expected ? found : refuted) += 1;
  }
  EXPECT_GT(found, 100);
  EXPECT_GT(refuted, 100);
  EXPECT_GT(given_up, 100);
}

// Cycles of two crystals alone, three or more of them, which the search in
// order settles at its first node without a search, against every way of
// taking them: the loops they link are joined into one or they are not.
TEST(alternating_cycles, cycles_of_two_crystals_are_settled_without_a_search) {
  int found = 0;
  int refuted = 0;
  for (std::uint64_t seed = 1; seed <= 40000; ++seed) {
    puzzle_random random(seed * 5003);
    const made_up_cycles made_up =
        make_up_cycles(random, random.between(8, 34), random.between(2, 3), 0, 2);
    const alternating_cycles& cycles = made_up.cycles;
    // An odd number of chains leaves one cycle of three.
    if (made_up.even < 3 || made_up.even != cycles.count) {
      continue;
    }
    const bool expected = some_ways_make_one_loop(made_up);
    std::uint64_t nodes = 0;
    cycle_search search{cycles, nodes};
    ASSERT_TRUE(search_answers(made_up, search, expected)) << "seed " << seed;
    ASSERT_EQ(nodes, 1U) << "seed " << seed;
    (expected ? found : refuted) += 1;
  }
  EXPECT_GT(found, 1000);
  EXPECT_GT(refuted, 1000);
}

// Whether a way round fits, found without taking it, against taking it on a
// copy of the chains: in made-up cycles with some of them taken already,
// and with the steps left counted (a loop through the last steps of all
// closes in time) or not (the closed cycles', where every loop is too many).
TEST(alternating_cycles, way_round_fits_when_taking_it_closes_no_loop_early) {
  int fits = 0;
  int closes_early = 0;
  int closes_last = 0;
  for (std::uint64_t seed = 1; seed <= 40000; ++seed) {
    puzzle_random random(seed * 7393);
    const made_up_cycles made_up = make_up_cycles(random, random.between(2, 16), 3, 0, 5);
    const alternating_cycles& cycles = made_up.cycles;
    chains taken = made_up.taken;
    if (random.between(0, 1) == 0) {
      taken.steps_left = table_cells;
    }
    for (std::int32_t index = 0; index < cycles.count; ++index) {
      for (const bool one_way : {true, false}) {
        chains copy = taken;
        const bool expected = take_way_round(cycles, index, one_way, copy);
        ASSERT_EQ(way_round_fits(cycles, index, one_way, taken), expected)
            << "seed " << seed << " cycle " << index;
        (expected ? fits : closes_early) += 1;
        closes_last += expected && copy.steps_left == 0 ? 1 : 0;
      }
      // Later cycles are met with this one taken, some way that fits.
      const bool one_way = random.between(0, 1) == 0;
      chains next = taken;
      if (take_way_round(cycles, index, one_way, next) ||
          (next = taken, take_way_round(cycles, index, !one_way, next))) {
        taken = next;
      }
    }
  }
  EXPECT_GT(fits, 10000);
  EXPECT_GT(closes_early, 10000);
  EXPECT_GT(closes_last, 500);
}

// With the nodes it refuted remembered, the search over alternating cycles
// answers as it does without, and a yes comes with ways that make one loop:
// on many cycles of three chains (odd, so parity decides at once and the
// search runs long when it is right), where other ways of the cycles taken
// first often lead to the same node.
TEST(alternating_cycles, search_remembering_refuted_nodes_answers_alike) {
  int found = 0;
  int refuted = 0;
  int fewer_nodes = 0;
  int fewer_nodes_in_order = 0;  // with three even cycles or more
  refuted_cycle_nodes refuted_nodes;
  for (std::uint64_t seed = 1; seed <= 100000; ++seed) {
    puzzle_random random(seed * 6007);
    // Cycles of three chains, odd, for most seeds; of two to four, many of
    // them even, for every fourth, so that searches in order are met too.
    const bool with_even = seed % 4 == 0;
    const made_up_cycles made_up =
        make_up_cycles(random, random.between(20, 44), 2, 0, with_even ? 4 : 3, with_even ? 2 : 3);
    if (made_up.cycles.count == 0) {
      continue;
    }
    const crystal_set every_cycle = first_crystals(made_up.cycles.count);
    std::uint64_t nodes = 0;
    cycle_search search{made_up.cycles, nodes};
    const bool expected = search.complete(made_up.taken, every_cycle);
    std::uint64_t nodes_remembering = 0;
    // Each search here looks nodes up as the first of a walk's searches do.
    refuted_nodes.start_walk_search();
    cycle_search remembering{made_up.cycles, nodes_remembering, &refuted_nodes};
    ASSERT_TRUE(search_answers(made_up, remembering, expected)) << "seed " << seed;
    (expected ? found : refuted) += 1;
    fewer_nodes += nodes_remembering < nodes ? 1 : 0;
    fewer_nodes_in_order += made_up.even > 2 && nodes_remembering < nodes ? 1 : 0;
  }
  EXPECT_GT(found, 1000);
  EXPECT_GT(refuted, 1000);
  EXPECT_GT(fewer_nodes, 100) << fewer_nodes;
  EXPECT_GT(fewer_nodes_in_order, 20) << fewer_nodes_in_order;
}

// `second`'s crystals numbered after `first`'s, beside them: its chains and
// cycles keep to its own crystals.
made_up_cycles side_by_side(const made_up_cycles& first, std::int32_t first_count,
                            const made_up_cycles& second, std::int32_t second_count) {
  made_up_cycles both = first;
  for (std::int32_t crystal = 1; crystal <= second_count; ++crystal) {
    both.taken.end[crystal + first_count] =
        static_cast<std::uint8_t>(second.taken.end[crystal] + first_count);
  }
  alternating_cycles& cycles = both.cycles;
  for (std::int32_t index = 0; index < second.cycles.count; ++index) {
    const crystal_set members = second.cycles.members[index];
    cycles.members[cycles.count] = members << first_count;
    for (crystal_set rest = members; rest != 0; rest &= rest - 1) {
      const std::int32_t source = lowest_crystal(rest);
      cycles.one_way[source + first_count] = second.cycles.one_way[source] + first_count;
      cycles.other_way[source + first_count] = second.cycles.other_way[source] + first_count;
    }
    cycles.even |= ((second.cycles.even >> index) & 1U) << cycles.count;
    ++cycles.count;
  }
  for (const std::int32_t last : second.lasts) {
    both.lasts.push_back(last + first_count);
  }
  both.chain_count += second.chain_count;
  both.taken.steps_left = both.chain_count;
  both.even += second.even;
  return both;
}

// Two made-up sets of cycles side by side, with one chain of each crossed
// over to the other: the steps can then go from one set to the other only
// once each way.
made_up_cycles make_up_linked_once(puzzle_random& random, std::int32_t first_crystals_count,
                                   std::int32_t second_crystals_count) {
  const made_up_cycles first = make_up_cycles(random, first_crystals_count, 2, 0, 3, 3);
  const made_up_cycles second = make_up_cycles(random, second_crystals_count, 2, 0, 3, 3);
  if (first.cycles.count == 0 || second.cycles.count == 0) {
    return {};
  }
  made_up_cycles both = side_by_side(first, first_crystals_count, second, second_crystals_count);
  // A chain of two crystals or more in each set swaps its first with the
  // other's (a chain of one crystal would then be part of both).
  const auto longer = [&both](std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at) {
      const std::int32_t last = both.lasts[at];
      if (both.taken.end[last] != last) {
        return last;
      }
    }
    return 0;
  };
  const std::int32_t one_last = longer(0, first.lasts.size());
  const std::int32_t other_last = longer(first.lasts.size(), both.lasts.size());
  if (one_last == 0 || other_last == 0) {
    return {};
  }
  const std::int32_t one_first = both.taken.end[one_last];
  const std::int32_t other_first = both.taken.end[other_last];
  both.taken.end[one_last] = static_cast<std::uint8_t>(other_first);
  both.taken.end[other_first] = static_cast<std::uint8_t>(one_last);
  both.taken.end[other_last] = static_cast<std::uint8_t>(one_first);
  both.taken.end[one_first] = static_cast<std::uint8_t>(other_last);
  return both;
}

// Two sets of cycles joined by one chain each way, most searches over eight
// cycles or more: the search, remembering the nodes it refuted as the
// completion check does, answers as every way tried does, and a yes comes
// with ways that make one loop.
TEST(alternating_cycles, search_over_sets_joined_once_agrees_with_every_way_tried) {
  int found = 0;
  int refuted = 0;
  int with_eight_cycles = 0;
  refuted_cycle_nodes refuted_nodes;
  for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
    puzzle_random random(seed * 5003);
    const made_up_cycles made_up =
        make_up_linked_once(random, random.between(18, 24), random.between(18, 24));
    const alternating_cycles& cycles = made_up.cycles;
    if (cycles.count == 0 || cycles.count > 16) {
      continue;
    }
    const bool expected = some_ways_make_one_loop(made_up);
    std::uint64_t nodes = 0;
    refuted_nodes.start_search();
    cycle_search search{cycles, nodes, &refuted_nodes};
    ASSERT_TRUE(search_answers(made_up, search, expected)) << "seed " << seed;
    (expected ? found : refuted) += 1;
    with_eight_cycles += cycles.count >= 8 ? 1 : 0;
  }
  EXPECT_GT(found, 500);
  EXPECT_GT(refuted, 1500);
  EXPECT_GT(with_eight_cycles, 2000);
}

// Whether each of the made-up closed cycles alone fits both ways round, as
// settle_closed_cycles leaves them, with two cycles or more.
bool settled_one_by_one(const made_up_cycles& made_up) {
  const alternating_cycles& cycles = made_up.cycles;
  bool settled = cycles.count >= 2;
  for (std::int32_t index = 0; index < cycles.count && settled; ++index) {
    for (const bool one_way : {true, false}) {
      chains alone = made_up.taken;
      alone.steps_left = table_cells;
      for (crystal_set rest = cycles.members[index]; rest != 0 && settled; rest &= rest - 1) {
        const std::int32_t source = lowest_crystal(rest);
        settled = alone.join(source, one_way ? cycles.one_way[source] : cycles.other_way[source]);
      }
    }
  }
  return settled;
}

// Whether some way of taking every made-up closed cycle closes no loop at
// all: every way tried.
bool some_way_has_no_loop(const made_up_cycles& made_up, std::int32_t crystal_count) {
  const alternating_cycles& cycles = made_up.cycles;
  for (std::uint32_t ways = 0; ways < (1U << cycles.count); ++ways) {
    crystal_table next_chain{};  // 0: the chain's last steps in no cycle
    for (std::int32_t index = 0; index < cycles.count; ++index) {
      for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
        const std::int32_t source = lowest_crystal(rest);
        next_chain[source] =
            made_up.taken
                .end[(ways >> index & 1U) != 0 ? cycles.one_way[source] : cycles.other_way[source]];
      }
    }
    bool loop = false;
    for (std::int32_t from = 1; from <= crystal_count && !loop; ++from) {
      std::int32_t chain = next_chain[from];
      for (std::int32_t step = 0; chain != 0 && step <= crystal_count && !loop; ++step) {
        loop = chain == from;
        chain = next_chain[chain];
      }
    }
    if (!loop) {
      return true;
    }
  }
  return false;
}

// The closed cycles tried together against every way of taking them, on
// made-up cycles among chains of one or two crystals, some chains left out of
// every cycle (their last crystal steps elsewhere): with the closing step not
// taken, any loop at all is one too many. The same again with what earlier
// seeds refuted remembered.
TEST(closed_cycles, fit_agrees_with_every_way_tried) {
  int fit = 0;
  int refuted = 0;
  int many_cycles = 0;  // sets large enough for the search that looks at cycles after each choice
  refuted_cycle_sets remembered;
  for (std::uint64_t seed = 1; seed <= 80000; ++seed) {
    puzzle_random random(seed * 9011);
    // Every fourth set has more, smaller cycles.
    const bool many = seed % 4 == 0;
    const std::int32_t crystal_count = many ? random.between(24, 40) : random.between(4, 24);
    made_up_cycles made_up =
        make_up_cycles(random, crystal_count, 2, random.between(0, 2), many ? 3 : 5);
    if (!settled_one_by_one(made_up)) {
      continue;
    }
    const bool expected = some_way_has_no_loop(made_up, crystal_count);
    remembered.forget_nodes();  // a node names crystals of its own made-up ring
    std::uint64_t nodes = 0;
    ASSERT_EQ(closed_cycles_fit(made_up.cycles, made_up.taken, nullptr, 1 << 20, nodes), expected)
        << "seed " << seed;
    ASSERT_EQ(closed_cycles_fit(made_up.cycles, made_up.taken, &remembered, 1 << 20, nodes),
              expected)
        << "seed " << seed << ", with what earlier seeds refuted";
    (expected ? fit : refuted) += 1;
    many_cycles += made_up.cycles.count >= 9 ? 1 : 0;
  }
  EXPECT_GT(fit, 2000);
  EXPECT_GT(refuted, 2000);
  EXPECT_GT(many_cycles, 1000);
}

// The nodes that searches over closed cycles refuted are kept over the whole
// search for a walk on one ring, and met again at later starts: on rings
// whose starts leave a dozen closed cycles of two and three crystals (the
// worst ring found of that kind, and rings made from it by changing a few
// values), each start's closed cycles are searched with what the starts
// before refuted and without it, as far as they go, and must agree.
TEST(closed_cycles, nodes_remembered_from_earlier_starts_refute_only_what_has_no_ways) {
  const std::vector<std::int32_t> many_closed_cycles = {
      -46, -43, -43, 10,  -19, -43, -46, -31, 5,  -38, 19, -5,  -2, -19, -5,  10,
      -29, -5,  26,  -31, -43, -10, 29,  -43, 2,  -5,  -5, -10, 29, 43,  -46, 31,
      -5,  -38, -29, 7,   46,  31,  43,  -38, 19, -43, -2, -17, 5,  38,  19,  43};
  int searched = 0;
  int refuted = 0;
  int answered_from_earlier_starts = 0;
  refuted_cycle_sets remembered;
  for (std::uint64_t seed = 0; seed < 1000; ++seed) {
    puzzle_random random(seed * 613 + 5);
    crystal_ring ring;
    ring.crystal_count = static_cast<std::int32_t>(many_closed_cycles.size());
    std::copy(many_closed_cycles.begin(), many_closed_cycles.end(),
              ring.crystal_values.begin() + 1);
    for (std::int32_t change = seed == 0 ? 0 : random.between(1, 3); change > 0; --change) {
      ring.crystal_values[random.between(1, ring.crystal_count)] =
          many_closed_cycles[random.between(0, ring.crystal_count - 1)];
    }
    step_graph graph;
    build_step_graph(ring, graph);
    remembered.clear();  // another ring
    for (std::int32_t start = 1; start <= ring.crystal_count; ++start) {
      const crystal_set unentered = first_crystals(ring.crystal_count) & ~bit_of(start);
      step_choices choices;
      alternating_cycles cycles;
      if (!constrain_any_last(graph, start, unentered, choices) ||
          !settle_closed_cycles(choices, cycles) || cycles.count < 9) {
        continue;
      }
      std::uint64_t nodes_alone = 0;
      const bool fit = closed_cycles_fit(cycles, choices.taken, nullptr, 1 << 20, nodes_alone);
      std::uint64_t nodes = 0;
      ASSERT_EQ(closed_cycles_fit(cycles, choices.taken, &remembered, 1 << 20, nodes), fit)
          << puzzle_text(ring) << " from " << start;
      ++searched;
      refuted += fit ? 0 : 1;
      answered_from_earlier_starts += nodes > 0 && nodes < nodes_alone ? 1 : 0;
    }
  }
  EXPECT_GT(searched, 5000);
  EXPECT_GT(refuted, 4000);
  EXPECT_GT(searched - refuted, 800);
  EXPECT_GT(answered_from_earlier_starts, 1500);
}

// What a refutation of closed cycles rested on, remembered, refutes every
// set of cycles that holds those cycles among the same chains, whatever else
// it holds: here the refuted cycles and, beside them, more made-up cycles on
// crystals of their own; then, the other way round, the same sets with the
// crystals numbered afresh, which nothing remembered may refute wrongly.
TEST(closed_cycles, what_a_no_rested_on_refutes_every_set_that_holds_it) {
  int refuted_alone = 0;
  int answered_from_memory = 0;
  for (std::uint64_t seed = 1; seed <= 30000; ++seed) {
    puzzle_random random(seed * 4099);
    const std::int32_t core_count = random.between(4, 10);
    const made_up_cycles core = make_up_cycles(random, core_count, 2, random.between(0, 1), 4);
    if (!settled_one_by_one(core) || some_way_has_no_loop(core, core_count)) {
      continue;
    }
    ++refuted_alone;
    const std::int32_t extra_count = random.between(4, 8);
    const made_up_cycles extra = make_up_cycles(random, extra_count, 2, random.between(0, 2), 4);
    const made_up_cycles with_extra = side_by_side(core, core_count, extra, extra_count);
    const made_up_cycles extra_first = side_by_side(extra, extra_count, core, core_count);
    refuted_cycle_sets remembered;
    std::uint64_t nodes = 0;
    ASSERT_FALSE(closed_cycles_fit(core.cycles, core.taken, &remembered, 1 << 20, nodes))
        << "seed " << seed;
    ASSERT_FALSE(some_way_has_no_loop(with_extra, core_count + extra_count)) << "seed " << seed;
    const std::uint64_t nodes_before = nodes;
    ASSERT_FALSE(
        closed_cycles_fit(with_extra.cycles, with_extra.taken, &remembered, 1 << 20, nodes))
        << "seed " << seed;
    answered_from_memory += nodes == nodes_before ? 1 : 0;
    ASSERT_FALSE(
        closed_cycles_fit(extra_first.cycles, extra_first.taken, &remembered, 1 << 20, nodes))
        << "seed " << seed;
  }
  EXPECT_GT(refuted_alone, 1000);
  // Only a set that the first few ways tried already refute is answered
  // without the memory too; most need it.
  EXPECT_GT(answered_from_memory, refuted_alone * 9 / 10) << refuted_alone;
}

// The crystals of `within` that `from` reaches, one step at a time.
crystal_set reached_one_by_one(const step_graph& graph, std::int32_t from, crystal_set within) {
  crystal_set reached = 0;
  std::vector<std::int32_t> to_visit{from};
  while (!to_visit.empty()) {
    const std::int32_t crystal = to_visit.back();
    to_visit.pop_back();
    for (std::int32_t target = 1; target <= graph.crystal_count; ++target) {
      if ((graph.successors[crystal] & within & ~reached & bit_of(target)) != 0) {
        reached |= bit_of(target);
        to_visit.push_back(target);
      }
    }
  }
  return reached;
}

// The parts form one chain exactly when the current crystal reaches every
// crystal left and the crystals' reaches nest one in another; the walk ends
// in the part with the smallest reach.
TEST(walk_structure, parts_agree_with_the_reach_of_every_crystal) {
  int chains = 0;
  int not_chains = 0;
  for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
    const auto [ring, graph, current, unentered] = random_ring_state(seed, 104729, 16);
    if (unentered == 0) {
      continue;
    }
    bool expected = (reached_one_by_one(graph, current, unentered) & unentered) == unentered;
    crystal_set smallest_reach = unentered;
    std::vector<crystal_set> reaches;
    for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
      const std::int32_t crystal = lowest_crystal(rest);
      const crystal_set reach = reached_one_by_one(graph, crystal, unentered) | bit_of(crystal);
      for (const crystal_set other : reaches) {
        expected = expected && ((reach & other) == reach || (reach & other) == other);
      }
      reaches.push_back(reach);
      smallest_reach &= reach;
    }
    crystal_set expected_last = 0;
    for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
      const std::int32_t crystal = lowest_crystal(rest);
      if ((reached_one_by_one(graph, crystal, unentered) | bit_of(crystal)) == smallest_reach) {
        expected_last |= bit_of(crystal);
      }
    }
    crystal_set last_part = 0;
    ASSERT_EQ(parts_form_chain(graph, current, unentered, last_part), expected)
        << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered;
    if (expected) {
      ASSERT_EQ(last_part, expected_last)
          << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered;
    }
    (expected ? chains : not_chains) += 1;
  }
  EXPECT_GT(chains, 2000);
  EXPECT_GT(not_chains, 2000);
}

TEST(walk_structure, finds_the_starts_of_the_first_part) {
  struct row {
    std::vector<std::int32_t> values;
    crystal_set starts;
  };
  const row rows[] = {
      {{1, 1, 1, 1}, 0b1111},      // one part: every crystal may start
      {{2, 2, 2, 2}, 0},           // two pieces with no step between them
      {{1, 0, 1}, 0b101},          // crystal 2 steps nowhere: the others lead to it
      {{0, 1, 1, 0}, 0},           // two crystals that step nowhere: no chain
      {{3, 3, 3, 3, 3, 3}, 0},     // three pairs apart
      {{2, 1, 2, 1, 1, 1}, 0b10},  // no crystal steps onto crystal 2: it must start
  };
  for (const row& r : rows) {
    crystal_ring ring;
    ring.crystal_count = static_cast<std::int32_t>(r.values.size());
    std::copy(r.values.begin(), r.values.end(), ring.crystal_values.begin() + 1);
    step_graph graph;
    build_step_graph(ring, graph);
    EXPECT_EQ(possible_starts(graph), r.starts) << puzzle_text(ring);
  }
}

}  // namespace
}  // namespace crystal
