// A fixed-size table of (current crystal, unentered crystals) states from
// which no walk can be completed, so that the search never explores one twice.
#pragma once

#include <cstdint>
#include <vector>

namespace crystal {

class failed_states {
 public:
  // Allocates the table once; searches reuse it without allocating.
  failed_states();

  // Forgets every state: a new puzzle has other failures. Cheap: it moves to
  // a new generation and clears the slots only once every 511 searches.
  void start_search();

  // `state` holds the unentered crystals in bits 0..48 and the current
  // crystal in bits 49..54.
  [[nodiscard]] bool contains(std::uint64_t state) const;
  void insert(std::uint64_t state);

 private:
  static constexpr int slot_bits = 16;
  static constexpr int bucket_slots = 4;
  static constexpr int generation_shift = 55;
  static constexpr std::uint64_t last_generation = (1U << (64 - generation_shift)) - 1;

  [[nodiscard]] std::size_t bucket_of(std::uint64_t state) const;

  std::vector<std::uint64_t> slots;
  std::uint64_t generation = 1;
};

}  // namespace crystal
