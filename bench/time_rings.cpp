// Times the search on each ring of a file (one ring a line, as typed at the
// prompts; lines starting with '#' are skipped): the best of several runs,
// with the work it did, then the median and the worst over the file.
// Usage: crystal_time_rings FILE [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/find_sequence.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: crystal_time_rings FILE [runs]\n");
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::fprintf(stderr, "crystal_time_rings: cannot read %s\n", argv[1]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  crystal::search_state state;
  std::vector<double> best_times;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    crystal::crystal_ring ring;
    if (line.empty() || line[0] == '#' || !(fields >> ring.crystal_count) ||
        ring.crystal_count < 1 || ring.crystal_count > crystal::max_crystals) {
      continue;
    }
    for (std::int32_t position = 1; position <= ring.crystal_count; ++position) {
      fields >> ring.crystal_values[position];
    }
    double best = 1e300;
    bool found = false;
    for (int run = 0; run < runs; ++run) {
      const auto began = std::chrono::steady_clock::now();
      found = crystal::find_sequence(ring, state);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - began;
      best = std::min(best, took.count());
    }
    best_times.push_back(best);
    std::printf("%9.1f us  walk %-3s %7llu prefixes %4llu questions %5llu last crystals\n", best,
                found ? "yes" : "no", static_cast<unsigned long long>(state.nodes_visited),
                static_cast<unsigned long long>(state.completion.questions),
                static_cast<unsigned long long>(state.completion.ends_tried));
  }
  if (best_times.empty()) {
    return 0;
  }
  std::sort(best_times.begin(), best_times.end());
  std::printf("%zu rings: median %.1f us, worst %.1f us\n", best_times.size(),
              best_times[best_times.size() / 2], best_times.back());
  return 0;
}
