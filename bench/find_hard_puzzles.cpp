// Looks for the rings that make the search work hardest, for
// bench/hard_puzzles.txt. For each family of starting rings it runs
// simulated annealing: change one to three values at once, keep a change
// that makes the search slower, and sometimes one that makes it a little
// faster, cooling as it goes; every few hundred rounds it restarts from the
// worst ring found so far. The cost is the search's work, weighed by a
// linear fit of its time on its counts (walk prefixes, questions, last
// crystals tried, cycle nodes, starts checked, closed-cycle nodes; refit with
// `crystal_time_rings --fit`): the
// counts are the same on every run, so the climb is steered by what the
// search does and not by timer noise. The worst ring of each family is then
// timed for real.
// Usage: crystal_find_hard_puzzles [rounds per family] [seed] [FILE]
// With FILE (rings one a line, as crystal_time_rings reads them), each of
// its rings starts a climb of its own in place of the families, and is the
// climb's fresh ring as well: so a climb can go on from the worst rings
// found before, which a climb from the families may not reach again.
// Prints the worst ring of each climb, one a line, as typed at the prompts;
// stderr shows the time and work of each.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "search/find_sequence.h"
#include "support/puzzles.h"

namespace {

using namespace crystal;
using namespace crystal::testing;

// Microseconds per unit of work, from `crystal_time_rings --fit` over 1,664
// rings (the hard set and every eighth climbed ring; R^2 0.97). The fit's
// constant (negative) is left at 0.1 and its small negative weight of a
// question at 0: the climb divides by costs, and a small constant lets the
// counts steer it.
struct cost_model {
  double base = 0.1;
  double per_prefix = 0.0364;
  double per_question = 0.0;
  double per_last_crystal = 0.262;
  double per_cycle_node = 0.154;
  double per_start_checked = 0.233;
  double per_closed_cycle_node = 0.133;
};

struct measured_search {
  search_state state;
  cost_model model;

  // The fitted time of the search, in microseconds: repeatable.
  double fitted_cost(const crystal_ring& ring) {
    find_sequence(ring, state);
    const search_counters work = state.counters();
    return model.base + model.per_prefix * static_cast<double>(state.counters().walk_prefixes) +
           model.per_question * static_cast<double>(work.questions) +
           model.per_last_crystal * static_cast<double>(work.ends_tried) +
           model.per_cycle_node * static_cast<double>(work.cycle_nodes) +
           model.per_start_checked * static_cast<double>(work.starts_checked) +
           model.per_closed_cycle_node * static_cast<double>(work.closed_cycle_nodes);
  }

  // The real time: best of twenty, in microseconds.
  double microseconds_for(const crystal_ring& ring) {
    double best = 1e300;
    for (int run = 0; run < 20; ++run) {
      const auto began = std::chrono::steady_clock::now();
      find_sequence(ring, state);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - began;
      best = std::min(best, took.count());
    }
    return best;
  }
};

std::int32_t random_reach(puzzle_random& random, std::int32_t count) {
  return random.between(-count, count);
}

// A walk planted through the crystals in a random order that starts at
// `first` (0: anywhere).
crystal_ring planted_from(puzzle_random& random, std::int32_t count, std::int32_t first) {
  crystal_table order{};
  for (std::int32_t cell = 1; cell <= count; ++cell) {
    order[cell] = cell;
  }
  for (std::int32_t cell = count; cell > 1; --cell) {
    std::swap(order[cell], order[random.between(1, cell)]);
  }
  if (first != 0) {
    for (std::int32_t cell = 1; cell <= count; ++cell) {
      if (order[cell] == first) {
        std::swap(order[cell], order[1]);
      }
    }
  }
  crystal_ring ring = random_puzzle(random, count);
  for (std::int32_t cell = 1; cell < count; ++cell) {
    const std::int32_t forward_distance = ((order[cell + 1] - order[cell]) % count + count) % count;
    ring.crystal_values[order[cell]] =
        random.between(0, 1) == 0 ? forward_distance : forward_distance - count;
  }
  return ring;
}

// The count of crystals for a family: 40 to 49, or for the divisor family
// a multiple of the divisor.
std::int32_t family_count_of(puzzle_random& random, int family) {
  if (family == 6) {
    const std::int32_t divisor = random.between(5, 8);
    return divisor * (max_crystals / divisor);
  }
  return random.between(40, max_crystals);
}

// The starting families: the kinds of ring that defeat local reasoning.
crystal_ring family_ring(puzzle_random& random, int family, std::int32_t count) {
  switch (family) {
    case 0: {  // falls apart: most values a multiple of a small number
      crystal_ring ring = planted_puzzle(random, count);
      const std::int32_t divisor = random.between(2, 4);
      for (std::int32_t position = 1; position <= count; ++position) {
        if (random.between(0, 4) != 0) {
          ring.crystal_values[position] =
              divisor * random.between(-count / divisor, count / divisor);
        }
      }
      return ring;
    }
    case 1: {  // a small closed cycle beside the rest: 3 crystals showing N/3, or 4 N/4
      crystal_ring ring = planted_puzzle(random, count);
      const std::int32_t members = random.between(3, 4);
      const std::int32_t offset = random.between(1, count);
      for (std::int32_t member = 0; member < members; ++member) {
        const std::int32_t position = (offset - 1 + member * (count / members)) % count + 1;
        ring.crystal_values[position] = count / members;
      }
      return ring;
    }
    case 2: {  // sinks: two small groups that can be entered but not left
      crystal_ring ring = planted_puzzle(random, count);
      for (int sink = 0; sink < 2; ++sink) {
        const std::int32_t position = random.between(1, count - 2);
        ring.crystal_values[position] = 1;
        ring.crystal_values[position + 1] = 2;
        ring.crystal_values[position + 2] = 1;
      }
      return ring;
    }
    case 3: {  // near-symmetric: a repeated block with one or two values broken
      crystal_ring ring = periodic_puzzle(random, count);
      for (int change = random.between(1, 2); change > 0; --change) {
        ring = spoiled_puzzle(random, ring);
      }
      return ring;
    }
    case 4: {  // two periods interleaved on odd and even positions
      crystal_ring ring = random_puzzle(random, count);
      const std::int32_t odd_period = random.between(1, 4);
      const std::int32_t even_period = random.between(1, 4);
      for (std::int32_t position = 1; position <= count; ++position) {
        const std::int32_t period = position % 2 == 1 ? odd_period : even_period;
        if (position > 2 * period) {
          ring.crystal_values[position] = ring.crystal_values[position - 2 * period];
        }
      }
      return ring;
    }
    case 5:  // a planted walk, spoiled: many near-walks
      return spoiled_puzzle(random, planted_puzzle(random, count));
    case 6: {  // reaches mostly multiples of a divisor of N (7 on 42): even cycles
      std::int32_t divisor = 5;
      while (count % divisor != 0) {
        ++divisor;
      }
      // Half the planted walk's values give way, so that the ring does not
      // simply fall apart, which every change would keep it doing.
      crystal_ring ring = planted_puzzle(random, count);
      for (std::int32_t position = 1; position <= count; ++position) {
        if (random.between(0, 1) == 0) {
          ring.crystal_values[position] =
              divisor * random.between(-count / divisor, count / divisor);
        }
      }
      return ring;
    }
    case 7:  // a walk that starts high: every start below it must be ruled out
      return planted_from(random, count, count - random.between(0, 4));
    default: {  // plain walks that fail: a planted walk with a few values changed
      crystal_ring ring = planted_from(random, count, 0);
      for (int change = random.between(2, 4); change > 0; --change) {
        ring.crystal_values[random.between(1, count)] = random_reach(random, count);
      }
      return ring;
    }
  }
}
constexpr int family_count = 9;
const char* const family_names[family_count] = {"apart",        "closed cycle", "sinks",
                                                "symmetric",    "interleaved",  "near-walks",
                                                "divisor of N", "high start",   "failing walks"};

crystal_ring mutated(puzzle_random& random, crystal_ring ring) {
  const std::int32_t count = ring.crystal_count;
  for (int change = random.between(1, 3); change > 0; --change) {
    const std::int32_t position = random.between(1, count);
    // Mostly a new reach; sometimes a copy of a neighbour's or the opposite
    // of its own, which keeps or breaks symmetry.
    switch (random.between(0, 3)) {
      case 0:
        ring.crystal_values[position] = ring.crystal_values[(position % count) + 1];
        break;
      case 1:
        ring.crystal_values[position] = -ring.crystal_values[position];
        break;
      default:
        ring.crystal_values[position] = random_reach(random, count);
    }
  }
  return ring;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 4000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261215;
  std::vector<crystal_ring> from_file;
  if (argc > 3) {
    std::ifstream file(argv[3]);
    from_file = read_puzzles(file);
    if (!file.eof() || from_file.empty()) {
      std::fprintf(stderr, "crystal_find_hard_puzzles: no rings read from %s\n", argv[3]);
      return 2;
    }
  }
  const int climbs = from_file.empty() ? family_count : static_cast<int>(from_file.size());
  constexpr int restart_every = 400;
  measured_search search;
  std::printf("# rings that make the search work hardest (crystal_find_hard_puzzles %d %llu%s%s)\n",
              rounds, static_cast<unsigned long long>(seed), argc > 3 ? " " : "",
              argc > 3 ? argv[3] : "");
  for (int climb = 0; climb < climbs; ++climb) {
    puzzle_random random(seed * 31 + static_cast<std::uint64_t>(climb));
    // A fresh ring: of the family, or the climb's own from the file.
    const auto fresh_ring = [&](std::int32_t count) {
      return from_file.empty() ? family_ring(random, climb, count) : from_file[climb];
    };
    crystal_ring current = from_file.empty()
                               ? family_ring(random, climb, family_count_of(random, climb))
                               : from_file[climb];
    const std::int32_t count = current.crystal_count;
    double current_cost = search.fitted_cost(current);
    crystal_ring worst = current;
    double worst_cost = current_cost;
    for (int round = 1; round <= rounds; ++round) {
      // A fresh ring now and then, else a change of the current one.
      const crystal_ring candidate = round % 97 == 0 ? fresh_ring(count) : mutated(random, current);
      const double cost = search.fitted_cost(candidate);
      const double temperature = 0.2 * (1.0 - static_cast<double>(round) / rounds) + 0.01;
      const double uniform = static_cast<double>(random.next() >> 11U) * 0x1.0p-53;
      if (cost >= current_cost || uniform < std::exp((cost / current_cost - 1.0) / temperature)) {
        current = candidate;
        current_cost = cost;
      }
      if (cost > worst_cost) {
        worst = candidate;
        worst_cost = cost;
      }
      if (round % restart_every == 0) {
        current = worst;
        current_cost = worst_cost;
      }
    }
    const double took = search.microseconds_for(worst);
    std::printf("%s\n", puzzle_text(worst).c_str());
    std::fprintf(stderr,
                 "%-13s %7.1f us (fitted %6.1f) %6llu prefixes %4llu questions %5llu last "
                 "crystals %5llu cycle nodes %3llu starts checked %5llu closed-cycle "
                 "nodes: %s\n",
                 from_file.empty() ? family_names[climb] : "from file", took, worst_cost,
                 static_cast<unsigned long long>(search.state.counters().walk_prefixes),
                 static_cast<unsigned long long>(search.state.counters().questions),
                 static_cast<unsigned long long>(search.state.counters().ends_tried),
                 static_cast<unsigned long long>(search.state.counters().cycle_nodes),
                 static_cast<unsigned long long>(search.state.counters().starts_checked),
                 static_cast<unsigned long long>(search.state.counters().closed_cycle_nodes),
                 puzzle_text(worst).c_str());
    std::fflush(stdout);
  }
  return 0;
}
