// Search benchmarks: families of puzzles by size and kind, the hill-climbed
// hard puzzles, what each search works out once for its ring, and the plain
// search side by side on small rings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "search/find_sequence.h"
#include "search/step_graph.h"
#include "search/walk_structure.h"
#include "support/plain_search.h"
#include "support/puzzles.h"

namespace {

using namespace crystal;
using namespace crystal::testing;

// An odd count makes the middle of the sorted figures a true median: index 50 of 101 has fifty
// figures on either side.
constexpr int puzzles_per_family = 101;

// The seed depends on the count alone, so each run benchmarks the same rings and figures from two
// runs can be compared. Any kind other than the four tested by name falls through to the uniform
// rings.
std::vector<crystal_ring> family(const std::string& kind, std::int32_t count) {
  std::vector<crystal_ring> rings;
  puzzle_random random(static_cast<std::uint64_t>(count) * 7919);
  for (int index = 0; index < puzzles_per_family; ++index) {
    if (kind == "random") {
      rings.push_back(random_puzzle(random, count));
    } else if (kind == "planted") {
      rings.push_back(planted_puzzle(random, count));
    } else if (kind == "periodic") {
      rings.push_back(periodic_puzzle(random, count));
    } else if (kind == "spoiled") {
      rings.push_back(spoiled_puzzle(random, planted_puzzle(random, count)));
    } else {
      rings.push_back(uniform_puzzle(count, random.between(-count, count)));
    }
  }
  return rings;
}

// Takes its argument by value, so sorting leaves the caller's vector in ring order. It needs at
// least one figure. For an even number it gives the upper of the middle two: of 4 figures, index
// 2, the third smallest.
double median_of(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return figures[figures.size() / 2];
}

// Times every puzzle of the family on its own and reports the median and the
// worst of their best times, with the median node count.
void search_rings(benchmark::State& bench_state, const std::vector<crystal_ring>& rings,
                  const search_options& options) {
  search_state state;
  // Larger than any real time, so the first pass always replaces it.
  std::vector<double> best_microseconds(rings.size(), 1e300);
  std::vector<double> nodes(rings.size());
  int walks_found = 0;
  for (auto _ : bench_state) {
    // Reset on each pass, so the reported number of walks is that of one pass over the rings and
    // not a sum over the iterations.
    walks_found = 0;
    for (std::size_t index = 0; index < rings.size(); ++index) {
      const auto began = std::chrono::steady_clock::now();
      const bool found = find_sequence(rings[index], state, options);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - began;
      benchmark::DoNotOptimize(found);
      walks_found += found ? 1 : 0;
      // The clock here times one ring, while the benchmark's own time covers a whole pass. Keeping
      // the smallest time over the passes drops most of the delays caused by other work on the
      // machine.
      best_microseconds[index] = std::min(best_microseconds[index], took.count());
      // Each pass overwrites the last one's counts. They must be read here, before the next ring
      // is searched with the same state.
      nodes[index] = static_cast<double>(state.counters().walk_prefixes);
    }
  }
  bench_state.counters["median_us"] = median_of(best_microseconds);
  bench_state.counters["worst_us"] =
      *std::max_element(best_microseconds.begin(), best_microseconds.end());
  bench_state.counters["median_nodes"] = median_of(nodes);
  bench_state.counters["worst_nodes"] = *std::max_element(nodes.begin(), nodes.end());
  bench_state.counters["with_walk"] = walks_found;
}

// The rings are built before the timed loop starts, and only when this benchmark runs, so making
// them costs nothing in the figures or at registration.
void search_family(benchmark::State& bench_state, const std::string& kind, std::int32_t count,
                   const search_options& options) {
  search_rings(bench_state, family(kind, count), options);
}

// A ring's place in this vector becomes its number in the "hard/..." benchmark names, so putting a
// ring in the middle of the file renumbers those after it.
std::vector<crystal_ring> hard_puzzles() {
  std::ifstream file(HARD_PUZZLES_FILE);
  return read_puzzles(file);
}

// One iteration is one search, so the benchmark's own time is the figure and no clock is needed
// here. The counters come from the last search.
void search_one(benchmark::State& bench_state, const crystal_ring& ring,
                const search_options& options) {
  search_state state;
  bool found = false;
  for (auto _ : bench_state) {
    found = find_sequence(ring, state, options);
    benchmark::DoNotOptimize(found);
  }
  bench_state.counters["nodes"] = static_cast<double>(state.counters().walk_prefixes);
  bench_state.counters["questions"] = static_cast<double>(state.counters().questions);
  bench_state.counters["ends_tried"] = static_cast<double>(state.counters().ends_tried);
  bench_state.counters["cycle_nodes"] = static_cast<double>(state.counters().cycle_nodes);
  bench_state.counters["starts_checked"] = static_cast<double>(state.counters().starts_checked);
  bench_state.counters["closed_cycle_nodes"] =
      static_cast<double>(state.counters().closed_cycle_nodes);
  bench_state.counters["with_walk"] = found ? 1 : 0;
}

// What a search works out once for its ring before any start, one ring of
// `rings` an iteration: the time is per ring.
enum class ring_setup { step_graph, possible_starts };

void set_up_rings(benchmark::State& bench_state, const std::vector<crystal_ring>& rings,
                  ring_setup part) {
  // Every graph is built before the loop, so the possible_starts timing leaves out the cost of the
  // graph it reads.
  std::vector<step_graph> graphs(rings.size());
  for (std::size_t index = 0; index < rings.size(); ++index) {
    build_step_graph(rings[index], graphs[index]);
  }
  step_graph graph;
  std::size_t index = 0;
  for (auto _ : bench_state) {
    switch (part) {
      case ring_setup::step_graph:
        build_step_graph(rings[index], graph);
        benchmark::DoNotOptimize(graph);
        break;
      case ring_setup::possible_starts:
        benchmark::DoNotOptimize(possible_starts(graphs[index]));
        break;
    }
    // Goes round the rings, which must not be empty. When the iterations are not a multiple of the
    // rings, the early ones weigh a little more: with 3 rings and 7 iterations, the first is timed
    // three times and the others twice.
    index = index + 1 == rings.size() ? 0 : index + 1;
  }
}

void plain_search_one(benchmark::State& bench_state, const crystal_ring& ring) {
  crystal_table visit_sequence{};
  bool found = false;
  for (auto _ : bench_state) {
    found = plain_find_sequence(ring, visit_sequence);
    benchmark::DoNotOptimize(found);
  }
  bench_state.counters["with_walk"] = found ? 1 : 0;
}

// Of 200 spoiled planted puzzles without a walk, the one on which the search
// works hardest; the plain search walks all N x 2^(N-1) patterns of any.
crystal_ring no_walk_puzzle(std::int32_t count) {
  search_state state;
  puzzle_random random(static_cast<std::uint64_t>(count) * 104729);
  crystal_ring hardest;
  std::uint64_t most_nodes = 0;
  // Only rings without a walk advance the count, so the loop draws as many puzzles as it takes to
  // see 200 of them.
  for (int tried = 0; tried < 200;) {
    const crystal_ring ring = spoiled_puzzle(random, planted_puzzle(random, count));
    if (find_sequence(ring, state)) {
      continue;
    }
    ++tried;
    // With >= the first ring without a walk is taken even if its count is 0, so the result is
    // always a ring that was searched. On a tie the later ring wins.
    if (state.counters().walk_prefixes >= most_nodes) {
      most_nodes = state.counters().walk_prefixes;
      hardest = ring;
    }
  }
  return hardest;
}

// The separator is empty before the first part only: "hard", "3" and "all_cuts" give
// "hard/3/all_cuts".
std::string join_name(std::initializer_list<std::string> parts) {
  std::ostringstream name;
  const char* separator = "";
  for (const std::string& part : parts) {
    name << separator << part;
    separator = "/";
  }
  return name.str();
}

struct cut_choice {
  std::string name;
  search_options options;
};

// With `ablation`, also each switch of the options table turned off in
// turn: slow (without the completion check some rings take seconds), so
// only on request.
void register_all(bool ablation) {
  std::vector<cut_choice> cut_choices = {{"all_cuts", {}}};
  if (ablation) {
    for (const search_option_entry& entry : search_option_table) {
      // Only options that are 1 by default are switched off. Each choice starts from fresh default
      // options, so it differs from "all_cuts" in one switch.
      if (entry.default_value == 1) {
        cut_choice choice{"no_" + std::string(entry.name), {}};
        choice.options[entry.option] = 0;
        cut_choices.push_back(choice);
      }
    }
  }
  for (const char* kind : {"random", "planted", "spoiled", "periodic", "uniform"}) {
    for (const std::int32_t count : {10, 20, 31, 40, 49}) {
      for (const cut_choice& choice : cut_choices) {
        // The choices with a switch off run at the largest size only, which keeps an ablation run
        // shorter.
        if (choice.name != "all_cuts" && count != 49) {
          continue;
        }
        const std::string name = join_name({"family", kind, std::to_string(count), choice.name});
        // The captures are copies because the benchmark runs after register_all has returned. The
        // kind is a pointer to a string literal, which lives as long as the program.
        benchmark::RegisterBenchmark(name.c_str(),
                                     [kind, count, choice](benchmark::State& s) {
                                       search_family(s, kind, count, choice.options);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
      }
    }
  }
  const std::vector<crystal_ring> hard = hard_puzzles();
  // The whole hard set at once: median and worst over its rings.
  benchmark::RegisterBenchmark("hard/all",
                               [hard](benchmark::State& s) { search_rings(s, hard, {}); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  const std::pair<const char*, ring_setup> setups[] = {
      {"setup/step_graph", ring_setup::step_graph},
      {"setup/possible_starts", ring_setup::possible_starts},
  };
  for (const auto& [name, part] : setups) {
    // The init-capture is needed because C++17 does not let a lambda capture a structured binding
    // by its name.
    benchmark::RegisterBenchmark(
        name, [hard, part = part](benchmark::State& s) { set_up_rings(s, hard, part); });
  }
  for (std::size_t index = 0; index < hard.size(); ++index) {
    for (const cut_choice& choice : cut_choices) {
      const std::string name = join_name({"hard", std::to_string(index), choice.name});
      benchmark::RegisterBenchmark(name.c_str(), [ring = hard[index], choice](benchmark::State& s) {
        search_one(s, ring, choice.options);
      })->Unit(benchmark::kMillisecond);
    }
  }
  // The sizes stay small for the plain search's sake: 12 crystals mean 12 x 2^11 = 24,576
  // patterns, 22 already 22 x 2^21 = 46,137,344. The rings are picked during registration, so
  // every start of the program pays for that, whichever benchmarks are then run.
  for (const std::int32_t count : {12, 16, 20, 22}) {
    const crystal_ring ring = no_walk_puzzle(count);
    benchmark::RegisterBenchmark(join_name({"no_walk/plain", std::to_string(count)}).c_str(),
                                 [ring](benchmark::State& s) { plain_search_one(s, ring); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(join_name({"no_walk/search", std::to_string(count)}).c_str(),
                                 [ring](benchmark::State& s) { search_one(s, ring, {}); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flag, taken out before Google Benchmark reads the rest.
  bool ablation = false;
  // Starts at 1 to keep the program name. It never passes the read index, so arguments can be
  // moved down in place: after "--ablation X", X sits at index 1 and the new argc is 2.
  int kept = 1;
  for (int index = 1; index < argc; ++index) {
    if (std::string(argv[index]) == "--ablation") {
      ablation = true;
    } else {
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  // The benchmarks must be registered before the run below, and the flag must be known by then, as
  // it decides which ones exist.
  register_all(ablation);
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so whatever is left is reported as a mistake and
  // ends the program before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
