// How rare rings with exactly one walk are among the generator's rings, and
// how long --generate --unique takes to find one, at a few sizes.
// Usage: crystal_unique_rings [SEEDS]   (100 seeds when not given)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "search/ring_generator.h"

int main(int argc, char** argv) {
  const long seeds = argc > 1 ? std::atol(argv[1]) : 100;
  std::printf("crystals  rings drawn per ring with one walk  not found  time per ring found\n");
  for (const int count : {12, 24, 36, 49}) {
    std::uint64_t tries = 0;
    long found = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long seed = 0; seed < seeds; ++seed) {
      const crystal::generated_ring ring =
          crystal::generate_ring(count, static_cast<std::uint64_t>(seed), true);
      tries += ring.tries;
      found += ring.found ? 1 : 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%8d  %34.1f  %9ld  %16.2f ms\n", count,
                found > 0 ? static_cast<double>(tries) / static_cast<double>(found) : 0.0,
                seeds - found, found > 0 ? 1000 * seconds / static_cast<double>(found) : 0.0);
  }
}
