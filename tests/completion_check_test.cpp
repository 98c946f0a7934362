// The completion check and the strongly connected parts against walks
// enumerated one by one.
#include "search/completion_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "search/cycle_search.h"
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
  refuted_nodes memory;
  const question_aids aids{{}, &memory};
  int with_walk = 0;
  int without_walk = 0;
  int ruled_out_by_forcing_alone = 0;
  for (std::uint64_t seed = 1; seed <= 200000; ++seed) {
    const auto [ring, graph, current, unentered] = random_ring_state(seed, 7717, 13);
    memory.forget();  // a node names crystals of its own ring
    const std::int32_t count = ring.crystal_count;
    const bool expected = some_walk_completes(ring, current, unentered);
    (expected ? with_walk : without_walk) += 1;
    // Forcing alone never rules out a state that can be completed.
    walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled by the call
    const bool ruled_out = !constrain_by_check(graph, current, unentered, aids, walk, work);
    ASSERT_FALSE(expected && ruled_out) << puzzle_text(ring) << " from " << current << " with "
                                        << std::hex << unentered << " unentered";
    ruled_out_by_forcing_alone += ruled_out ? 1 : 0;
    // Going on from what forcing worked out gives the same answer, whether
    // that was the check's forcing or the walk's weaker one.
    if (!ruled_out) {
      ASSERT_EQ(can_complete(graph, current, unentered, walk, work, nullptr, aids), expected)
          << puzzle_text(ring) << " from " << current << " with " << std::hex << unentered
          << " unentered, after the check's forcing";
    }
    if (unentered == 0) {
      continue;  // the walk's forcing is for walks with crystals left
    }
    if (constrain_start(graph, current, unentered, walk)) {
      ASSERT_EQ(can_complete(graph, current, unentered, walk, work, nullptr, aids), expected)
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
  refuted_nodes memory;
  int narrowed_yes = 0;
  int narrowed_no = 0;
  for (std::uint64_t seed = 1; seed <= 50000; ++seed) {
    const auto [ring, graph, current, unentered] = random_ring_state(seed, 6563, 13);
    memory.forget();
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
    ASSERT_EQ(
        can_complete(graph, current, unentered, walk, work, &witness_next, {{}, &memory, &may_end}),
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
    refuted_nodes memory;
    const question_aids aids{{}, &memory};
    for (std::int32_t start = 1; start <= count; ++start) {
      const crystal_set unentered = first_crystals(count) & ~bit_of(start);
      const bool expected = some_walk_completes(ring, start, unentered);
      walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled by the call
      const bool ruled_out = !constrain_ring_start(graph, start, shared, aids, walk, work);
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
  int ruled_out = 0;
  int cycles_taken = 0;
  for (std::uint64_t seed = 1; seed <= 300000; ++seed) {
    puzzle_random random(seed * 7919);
    const auto [ring, graph] = random_ring(random, seed, 4, 14);
    const std::int32_t count = ring.crystal_count;
    const std::int32_t current = random.between(1, count);
    const crystal_set unentered = first_crystals(count) & ~bit_of(current);
    step_choices choices;
    if (!constrain_any_last(graph, current, unentered, choices)) {
      continue;
    }
    const crystal_set still_to_step = choices.still_to_step;
    refuted_nodes memory;
    completion_work work;
    if (!closed_cycles_fit(choices, {{}, &memory}, work)) {
      ASSERT_FALSE(some_walk_completes(ring, current, unentered))
          << puzzle_text(ring) << " from " << current;
      ++ruled_out;
    } else if (choices.still_to_step != still_to_step) {
      ++cycles_taken;
    }
  }
  EXPECT_GT(ruled_out, 1000);
  EXPECT_GT(cycles_taken, 500);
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

// How a search over made-up cycles is asked: with the closing step taken
// (the ways must make one loop) or not (no loop at all), with the parity or
// not, remembering refuted nodes or not, with as many nodes as it likes.
struct asked {
  bool closing_step_taken = true;
  bool parity = true;
  refuted_nodes* memory = nullptr;
  std::int64_t node_budget = std::int64_t{1} << 40;
};

cycle_ways search(const made_up_cycles& made_up, const asked& how, std::uint64_t* nodes = nullptr) {
  return search_cycle_ways({made_up.cycles, made_up.taken, how.closing_step_taken, how.parity,
                            how.node_budget, how.memory, nodes});
}

// Whether a search over every made-up cycle answers `expected`, a yes with
// ways that make one loop.
::testing::AssertionResult search_answers(const made_up_cycles& made_up, const asked& how,
                                          bool expected) {
  const cycle_ways ways = search(made_up, how);
  if (ways.answer != (expected ? cycle_answer::fit : cycle_answer::none)) {
    return ::testing::AssertionFailure() << "answered " << static_cast<int>(ways.answer);
  }
  if (expected && !makes_one_loop(made_up, [&ways](std::int32_t index) {
        return ((ways.one_way >> index) & 1U) != 0;
      })) {
    return ::testing::AssertionFailure() << "ways found make more than one loop";
  }
  return ::testing::AssertionSuccess();
}

TEST(cycle_search, agrees_with_every_way_tried) {
  int found = 0;
  int refuted = 0;
  int with_three_even = 0;
  refuted_nodes memory;
  for (std::uint64_t seed = 1; seed <= 60000; ++seed) {
    puzzle_random random(seed * 7001);
    made_up_cycles made_up = make_up_cycles(random, random.between(4, 24), 3, 0, 6);
    if (made_up.cycles.count == 0) {
      continue;
    }
    with_three_even += made_up.even >= 3 ? 1 : 0;
    const bool expected = some_ways_make_one_loop(made_up);
    memory.forget();  // a node names crystals of its own made-up ring
    ASSERT_TRUE(search_answers(made_up, {}, expected)) << "seed " << seed;
    ASSERT_TRUE(search_answers(made_up, {true, false}, expected))
        << "seed " << seed << " without parity";
    ASSERT_TRUE(search_answers(made_up, {true, true, &memory}, expected))
        << "seed " << seed << " remembering";
    (expected ? found : refuted) += 1;
  }
  EXPECT_GT(found, 2000);
  EXPECT_GT(refuted, 2000);
  EXPECT_GT(with_three_even, 4000);
}

// A search that runs out of nodes says so and nothing else: it never
// answers wrongly, and it gives up only where the answer needs more nodes.
TEST(cycle_search, gives_up_only_when_the_nodes_run_out) {
  int gave_up = 0;
  for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
    puzzle_random random(seed * 7333);
    const made_up_cycles made_up = make_up_cycles(random, random.between(10, 30), 2, 0, 4);
    if (made_up.cycles.count == 0) {
      continue;
    }
    std::uint64_t nodes = 0;
    const cycle_ways whole = search(made_up, {}, &nodes);
    const std::int64_t budget = random.between(1, 6);
    const cycle_ways cut_short = search(made_up, {true, true, nullptr, budget});
    if (cut_short.answer == cycle_answer::gave_up) {
      ++gave_up;
      ASSERT_GT(nodes, static_cast<std::uint64_t>(budget)) << "seed " << seed;
    } else {
      ASSERT_EQ(cut_short.answer, whole.answer) << "seed " << seed;
    }
  }
  EXPECT_GT(gave_up, 1000);
}

// With the nodes it refuted remembered, the search answers as it does
// without, and in fewer nodes where other ways of the cycles taken first
// lead to the same node: on many cycles of three chains (odd, so parity
// decides at once and the search runs long when it is right), and of two
// to four, many of them even.
TEST(cycle_search, remembering_refuted_nodes_answers_alike) {
  int found = 0;
  int refuted = 0;
  int fewer_nodes = 0;
  refuted_nodes memory;
  for (std::uint64_t seed = 1; seed <= 100000; ++seed) {
    puzzle_random random(seed * 6007);
    const bool with_even = seed % 4 == 0;
    const made_up_cycles made_up =
        make_up_cycles(random, random.between(20, 44), 2, 0, with_even ? 4 : 3, with_even ? 2 : 3);
    if (made_up.cycles.count == 0) {
      continue;
    }
    std::uint64_t nodes = 0;
    const bool expected = search(made_up, {}, &nodes).answer == cycle_answer::fit;
    memory.forget();
    std::uint64_t nodes_remembering = 0;
    ASSERT_TRUE(search_answers(made_up, {true, true, &memory}, expected)) << "seed " << seed;
    memory.forget();
    search(made_up, {true, true, &memory}, &nodes_remembering);
    (expected ? found : refuted) += 1;
    fewer_nodes += nodes_remembering < nodes ? 1 : 0;
  }
  EXPECT_GT(found, 1000);
  EXPECT_GT(refuted, 1000);
  EXPECT_GT(fewer_nodes, 100) << fewer_nodes;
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
TEST(cycle_search, over_sets_joined_once_agrees_with_every_way_tried) {
  int found = 0;
  int refuted = 0;
  int with_eight_cycles = 0;
  refuted_nodes memory;
  for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
    puzzle_random random(seed * 5003);
    const made_up_cycles made_up =
        make_up_linked_once(random, random.between(18, 24), random.between(18, 24));
    const alternating_cycles& cycles = made_up.cycles;
    if (cycles.count == 0 || cycles.count > 16) {
      continue;
    }
    const bool expected = some_ways_make_one_loop(made_up);
    memory.forget();
    ASSERT_TRUE(search_answers(made_up, {true, true, &memory}, expected)) << "seed " << seed;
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
  int many_cycles = 0;
  refuted_nodes memory;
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
    const cycle_answer answer = expected ? cycle_answer::fit : cycle_answer::none;
    memory.forget();
    ASSERT_EQ(search(made_up, {false}).answer, answer) << "seed " << seed;
    ASSERT_EQ(search(made_up, {false, true, &memory}).answer, answer)
        << "seed " << seed << ", remembering";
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
TEST(closed_cycles, what_earlier_starts_refuted_refutes_only_what_has_no_ways) {
  const std::vector<std::int32_t> many_closed_cycles = {
      -46, -43, -43, 10,  -19, -43, -46, -31, 5,  -38, 19, -5,  -2, -19, -5,  10,
      -29, -5,  26,  -31, -43, -10, 29,  -43, 2,  -5,  -5, -10, 29, 43,  -46, 31,
      -5,  -38, -29, 7,   46,  31,  43,  -38, 19, -43, -2, -17, 5,  38,  19,  43};
  int searched = 0;
  int refuted = 0;
  int answered_from_earlier_starts = 0;
  refuted_nodes memory;
  question_aids alone;
  alone.options[search_option::closed_cycle_nodes] = std::int64_t{1} << 40;
  question_aids remembering = alone;
  remembering.memory = &memory;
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
    memory.forget();  // another ring
    for (std::int32_t start = 1; start <= ring.crystal_count; ++start) {
      const crystal_set unentered = first_crystals(ring.crystal_count) & ~bit_of(start);
      step_choices choices;
      if (!constrain_any_last(graph, start, unentered, choices)) {
        continue;
      }
      alternating_cycles cycles;
      find_closed_cycles(choices, cycles);
      if (cycles.count < 9) {
        continue;
      }
      step_choices same = choices;
      completion_work work_alone;
      const bool fit = closed_cycles_fit(same, alone, work_alone);
      completion_work work;
      ASSERT_EQ(closed_cycles_fit(choices, remembering, work), fit)
          << puzzle_text(ring) << " from " << start;
      ++searched;
      refuted += fit ? 0 : 1;
      answered_from_earlier_starts +=
          work.closed_cycle_nodes < work_alone.closed_cycle_nodes ? 1 : 0;
    }
  }
  EXPECT_GT(searched, 5000);
  EXPECT_GT(refuted, 4000);
  EXPECT_GT(searched - refuted, 800);
  EXPECT_GT(answered_from_earlier_starts, 1500);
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
