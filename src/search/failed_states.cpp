// The failed-state table: buckets of four slots, each slot holding a state
// tagged with the search that stored it, so a new search needs no clearing.
#include "failed_states.h"

#include <algorithm>

namespace crystal {

failed_states::failed_states() : slots(std::size_t{1} << slot_bits, 0) {}

void failed_states::start_search() {
  if (generation == last_generation) {
    std::fill(slots.begin(), slots.end(), 0);
    generation = 0;
  }
  ++generation;
}

std::size_t failed_states::bucket_of(std::uint64_t state) const {
  // Fibonacci hashing spreads the neighbouring sets of one walk apart.
  constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;
  constexpr int bucket_bits = slot_bits - 2;
  return static_cast<std::size_t>((state * golden) >> (64 - bucket_bits)) * bucket_slots;
}

bool failed_states::contains(std::uint64_t state) const {
  const std::uint64_t tagged = state | (generation << generation_shift);
  const std::size_t bucket = bucket_of(state);
  for (int slot = 0; slot < bucket_slots; ++slot) {
    if (slots[bucket + slot] == tagged) {
      return true;
    }
  }
  return false;
}

void failed_states::insert(std::uint64_t state) {
  const std::uint64_t tagged = state | (generation << generation_shift);
  const std::size_t bucket = bucket_of(state);
  // Take a slot left by an earlier search if there is one; otherwise let the
  // state's own bits pick which of the four to overwrite.
  std::size_t victim = bucket + (state & (bucket_slots - 1));
  for (int slot = 0; slot < bucket_slots; ++slot) {
    if ((slots[bucket + slot] >> generation_shift) != generation) {
      victim = bucket + slot;
      break;
    }
  }
  slots[victim] = tagged;
}

}  // namespace crystal
