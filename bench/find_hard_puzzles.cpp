// Hill-climbs 49-crystal puzzles towards the most search nodes by changing
// one value at a time, and prints the hardest found, one puzzle a line, for
// bench/hard_puzzles.txt. Usage: crystal_find_hard_puzzles [puzzles] [rounds] [cuts]
// (cuts: the search's cut switches as a number, all of them by default)
#include <cstdio>
#include <cstdlib>

#include "search/find_sequence.h"
#include "support/puzzles.h"

int main(int argc, char** argv) {
  using namespace crystal;
  using namespace crystal::testing;
  const int puzzle_total = argc > 1 ? std::atoi(argv[1]) : 8;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3000;
  search_options options;
  options.cuts = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : cut_all;
  constexpr std::int32_t count = max_crystals;
  search_state state;
  std::printf("# 49-crystal puzzles hill-climbed for search nodes: count, then values\n");
  for (int puzzle = 0; puzzle < puzzle_total; ++puzzle) {
    puzzle_random random(0xC0FFEEULL + static_cast<std::uint64_t>(puzzle));
    // Start from the kinds of puzzle that are hardest to begin with.
    crystal_ring best = puzzle % 3 == 0   ? spoiled_puzzle(random, planted_puzzle(random, count))
                        : puzzle % 3 == 1 ? planted_puzzle(random, count)
                                          : periodic_puzzle(random, count);
    find_sequence(best, state, options);
    std::uint64_t best_nodes = state.nodes_visited;
    for (int round = 0; round < rounds; ++round) {
      const crystal_ring candidate = spoiled_puzzle(random, best);
      find_sequence(candidate, state, options);
      if (state.nodes_visited >= best_nodes) {
        best = candidate;
        best_nodes = state.nodes_visited;
      }
    }
    std::fprintf(stderr, "puzzle %d: %llu nodes\n", puzzle,
                 static_cast<unsigned long long>(best_nodes));
    std::printf("%s\n", puzzle_text(best).c_str());
  }
  return 0;
}
