#include "ring_generator.h"

#include <utility>

#include "every_walk.h"

namespace crystal {

std::uint64_t ring_random::next() {
  state += 0x9e3779b97f4a7c15ULL;
  std::uint64_t mixed = state;
  mixed = (mixed ^ (mixed >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  mixed = (mixed ^ (mixed >> 27U)) * 0x94d049bb133111ebULL;
  return mixed ^ (mixed >> 31U);
}

std::uint32_t ring_random::below(std::uint32_t bound) {
  // Lemire's multiply and shift, drawing again in the rare biased case.
  for (;;) {
    const std::uint64_t product = (next() >> 32U) * bound;
    const auto low = static_cast<std::uint32_t>(product);
    if (low >= (0U - bound) % bound) {
      return static_cast<std::uint32_t>(product >> 32U);
    }
  }
}

namespace {

// One ring from the generator: a random order of the crystals, each
// stepping to the next by one of the values that reach it (forward or
// backward, the short way or the long), the last any value on the ring.
crystal_ring draw_ring(std::int32_t count, ring_random& random) {
  crystal_table order{};
  for (std::int32_t place = 1; place <= count; ++place) {
    order[place] = place;
  }
  for (std::int32_t place = count; place > 1; --place) {
    const auto other =
        static_cast<std::int32_t>(random.below(static_cast<std::uint32_t>(place))) + 1;
    std::swap(order[place], order[other]);
  }
  crystal_ring ring;
  ring.crystal_count = count;
  for (std::int32_t place = 1; place < count; ++place) {
    const std::int32_t ahead = (order[place + 1] - order[place] + count) % count;  // 1..count-1
    const std::int32_t ways[] = {ahead, ahead - count, count - ahead, -ahead};
    ring.crystal_values[order[place]] = ways[random.below(4)];
  }
  ring.crystal_values[order[count]] =
      static_cast<std::int32_t>(random.below(static_cast<std::uint32_t>(2 * count + 1))) - count;
  return ring;
}

}  // namespace

generated_ring generate_ring(std::int32_t crystal_count, std::uint64_t seed,
                             bool exactly_one_walk) {
  ring_random random(seed);
  generated_ring made;
  for (;;) {
    made.ring = draw_ring(crystal_count, random);
    ++made.tries;
    if (!exactly_one_walk) {
      made.found = true;
      return made;
    }
    const walk_tally tally = count_walks(made.ring, 2);
    if (tally.walks == 1) {
      made.found = true;
      return made;
    }
    if (made.tries >= unique_ring_tries) {
      return made;
    }
  }
}

}  // namespace crystal
