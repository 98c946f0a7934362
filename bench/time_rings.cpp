// Times the search on each ring of a file (one ring a line, as typed at the
// prompts; lines starting with '#' are skipped): the best of several runs,
// with the work it did, then the median and the worst over the file. With
// --fit, also a least-squares fit of the time on the counts of work (walk
// prefixes, questions, last crystals, cycle nodes, starts checked,
// closed-cycle nodes), the weights crystal_find_hard_puzzles climbs by.
// Usage: crystal_time_rings [--fit] FILE [runs]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "search/find_sequence.h"
#include "support/puzzles.h"

namespace {

// One ring's time and the counts that explain it: 1, walk prefixes,
// questions, last crystals tried, cycle nodes, starts checked, closed-cycle
// nodes.
constexpr int fitted_terms = 7;
struct timed_ring {
  double microseconds = 0;
  std::array<double, fitted_terms> counts{};
};

// Solves the normal equations by Gaussian elimination with partial pivoting;
// prints the weights and how much of the variation they explain.
void print_fit(const std::vector<timed_ring>& rings) {
  std::array<std::array<double, fitted_terms + 1>, fitted_terms> system{};
  for (const timed_ring& ring : rings) {
    for (int row = 0; row < fitted_terms; ++row) {
      for (int column = 0; column < fitted_terms; ++column) {
        system[row][column] += ring.counts[row] * ring.counts[column];
      }
      system[row][fitted_terms] += ring.counts[row] * ring.microseconds;
    }
  }
  for (int pivot = 0; pivot < fitted_terms; ++pivot) {
    int best = pivot;
    for (int row = pivot + 1; row < fitted_terms; ++row) {
      if (std::fabs(system[row][pivot]) > std::fabs(system[best][pivot])) {
        best = row;
      }
    }
    std::swap(system[pivot], system[best]);
    if (std::fabs(system[pivot][pivot]) < 1e-12) {
      std::printf("fit: the counts do not vary enough to fit\n");
      return;
    }
    for (int row = 0; row < fitted_terms; ++row) {
      if (row != pivot) {
        const double factor = system[row][pivot] / system[pivot][pivot];
        for (int column = pivot; column <= fitted_terms; ++column) {
          system[row][column] -= factor * system[pivot][column];
        }
      }
    }
  }
  std::array<double, fitted_terms> weights{};
  for (int term = 0; term < fitted_terms; ++term) {
    weights[term] = system[term][fitted_terms] / system[term][term];
  }
  double mean = 0;
  for (const timed_ring& ring : rings) {
    mean += ring.microseconds / static_cast<double>(rings.size());
  }
  double residual = 0;
  double total = 0;
  for (const timed_ring& ring : rings) {
    double fitted = 0;
    for (int term = 0; term < fitted_terms; ++term) {
      fitted += weights[term] * ring.counts[term];
    }
    residual += (ring.microseconds - fitted) * (ring.microseconds - fitted);
    total += (ring.microseconds - mean) * (ring.microseconds - mean);
  }
  std::printf(
      "fit: time = %.3f + %.4f x prefixes + %.3f x questions + %.4f x last crystals + %.4f x "
      "cycle nodes + %.3f x starts checked + %.3f x closed-cycle nodes "
      "(us; R^2 %.3f)\n",
      weights[0], weights[1], weights[2], weights[3], weights[4], weights[5], weights[6],
      total > 0 ? 1 - residual / total : 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool fit = argc > 1 && std::strcmp(argv[1], "--fit") == 0;
  if (fit) {
    --argc;
    ++argv;
  }
  // --without OPTION: the search with one technique switched off, for the
  // table of what each technique gains; --set OPTION=VALUE sets any option.
  crystal::search_options options;
  while (argc > 2 &&
         (std::strcmp(argv[1], "--without") == 0 || std::strcmp(argv[1], "--set") == 0)) {
    std::string name = argv[2];
    long long value = 0;
    if (std::strcmp(argv[1], "--set") == 0) {
      const std::size_t equals = name.find('=');
      if (equals == std::string::npos) {
        std::fprintf(stderr, "crystal_time_rings: --set wants OPTION=VALUE, not %s\n", argv[2]);
        return 2;
      }
      value = std::atoll(name.c_str() + equals + 1);
      name.resize(equals);
    }
    if (!options.set(name, value)) {
      std::fprintf(stderr, "crystal_time_rings: no option named %s\n", name.c_str());
      return 2;
    }
    argc -= 2;
    argv += 2;
  }
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: crystal_time_rings [--fit] [--without OPTION] [--set OPTION=VALUE] FILE [runs]\n");
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::fprintf(stderr, "crystal_time_rings: cannot read %s\n", argv[1]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  crystal::search_state state;
  std::vector<timed_ring> timed;
  for (const crystal::crystal_ring& ring : crystal::testing::read_puzzles(file)) {
    double best = 1e300;
    bool found = false;
    for (int run = 0; run < runs; ++run) {
      const auto began = std::chrono::steady_clock::now();
      found = crystal::find_sequence(ring, state, options);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - began;
      best = std::min(best, took.count());
    }
    const crystal::search_counters work = state.counters();
    timed.push_back(
        {best,
         {1.0, static_cast<double>(state.counters().walk_prefixes),
          static_cast<double>(work.questions), static_cast<double>(work.ends_tried),
          static_cast<double>(work.cycle_nodes), static_cast<double>(work.starts_checked),
          static_cast<double>(work.closed_cycle_nodes)}});
    std::printf(
        "%9.1f us  walk %-3s %7llu prefixes %4llu questions %5llu last crystals %6llu cycle "
        "nodes %3llu starts checked %5llu closed-cycle nodes\n",
        best, found ? "yes" : "no", static_cast<unsigned long long>(state.counters().walk_prefixes),
        static_cast<unsigned long long>(work.questions),
        static_cast<unsigned long long>(work.ends_tried),
        static_cast<unsigned long long>(work.cycle_nodes),
        static_cast<unsigned long long>(work.starts_checked),
        static_cast<unsigned long long>(work.closed_cycle_nodes));
  }
  if (timed.empty()) {
    return 0;
  }
  std::vector<double> best_times;
  for (const timed_ring& ring : timed) {
    best_times.push_back(ring.microseconds);
  }
  std::sort(best_times.begin(), best_times.end());
  std::printf("%zu rings: median %.1f us, worst %.1f us\n", best_times.size(),
              best_times[best_times.size() / 2], best_times.back());
  if (fit) {
    print_fit(timed);
  }
  return 0;
}
