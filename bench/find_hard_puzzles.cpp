// Looks for the puzzles that make the search work hardest, for
// bench/hard_puzzles.txt: hill-climbs 49-crystal puzzles by changing one
// value at a time, and samples rings whose values repeat a short block
// (the hardest kind found), climbing the worst of them by changing one value
// of the block. Prints one puzzle a line, each with the nodes it took.
// Usage: crystal_find_hard_puzzles [climbs] [rounds] [periodic samples] [cuts]
#include <cstdio>
#include <cstdlib>

#include "search/find_sequence.h"
#include "support/puzzles.h"

namespace {

using namespace crystal;
using namespace crystal::testing;

struct climber {
  search_state state;
  search_options options;

  std::uint64_t nodes_for(const crystal_ring& ring) {
    find_sequence(ring, state, options);
    return state.nodes_visited;
  }

  // Keeps any change that makes the search work at least as hard.
  template <typename change>
  crystal_ring climb(crystal_ring best, int rounds, change changed, std::uint64_t& best_nodes) {
    best_nodes = nodes_for(best);
    for (int round = 0; round < rounds; ++round) {
      const crystal_ring candidate = changed(best);
      const std::uint64_t nodes = nodes_for(candidate);
      if (nodes >= best_nodes) {
        best = candidate;
        best_nodes = nodes;
      }
    }
    return best;
  }
};

void print(const crystal_ring& ring, std::uint64_t nodes) {
  std::printf("%s\n", puzzle_text(ring).c_str());
  std::fprintf(stderr, "%llu nodes: %s\n", static_cast<unsigned long long>(nodes),
               puzzle_text(ring).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int climbs = argc > 1 ? std::atoi(argv[1]) : 4;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3000;
  const int periodic_samples = argc > 3 ? std::atoi(argv[3]) : 100000;
  climber search;
  search.options.cuts = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : cut_all;
  std::printf("# puzzles that make the search work hardest (crystal_find_hard_puzzles)\n");

  for (int index = 0; index < climbs; ++index) {
    puzzle_random random(0xC0FFEEULL + static_cast<std::uint64_t>(index));
    const crystal_ring start = index % 2 == 0
                                   ? spoiled_puzzle(random, planted_puzzle(random, max_crystals))
                                   : planted_puzzle(random, max_crystals);
    std::uint64_t nodes = 0;
    const crystal_ring hardest = search.climb(
        start, rounds, [&random](const crystal_ring& ring) { return spoiled_puzzle(random, ring); },
        nodes);
    print(hardest, nodes);
  }

  // Periodic rings: sample, then climb the worst within its period.
  for (int search_index = 0; search_index < 3; ++search_index) {
    puzzle_random random(0xFEEDULL + static_cast<std::uint64_t>(search_index));
    crystal_ring worst;
    std::uint64_t worst_nodes = 0;
    for (int sample = 0; sample < periodic_samples; ++sample) {
      const crystal_ring ring = periodic_puzzle(random, random.between(40, max_crystals));
      const std::uint64_t nodes = search.nodes_for(ring);
      if (nodes > worst_nodes) {
        worst = ring;
        worst_nodes = nodes;
      }
    }
    std::int32_t period = 1;
    while (period < worst.crystal_count) {
      bool repeats = true;
      for (std::int32_t position = period + 1; position <= worst.crystal_count; ++position) {
        repeats =
            repeats && worst.crystal_values[position] == worst.crystal_values[position - period];
      }
      if (repeats) {
        break;
      }
      ++period;
    }
    std::uint64_t nodes = 0;
    const crystal_ring hardest = search.climb(
        worst, rounds,
        [&random, period](crystal_ring ring) {
          const std::int32_t count = ring.crystal_count;
          const std::int32_t offset = random.between(1, period);
          const std::int32_t value = random.between(-count, count);
          for (std::int32_t position = offset; position <= count; position += period) {
            ring.crystal_values[position] = value;
          }
          return ring;
        },
        nodes);
    // Then break its symmetry one value at a time.
    const crystal_ring broken = search.climb(
        hardest, rounds,
        [&random](const crystal_ring& ring) { return spoiled_puzzle(random, ring); }, nodes);
    print(broken, nodes);
  }
  return 0;
}
