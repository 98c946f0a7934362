// Sets of crystals as single 64-bit words: bit p-1 stands for the crystal at
// position p, so every set of a ring of up to 49 crystals fits one word.
#pragma once

#include <bit>
#include <cstdint>

namespace crystal {

using crystal_set = std::uint64_t;

// A crystal's position in the tables of chains and trails that a search
// writes as it goes. Not a byte: a byte written may be any other field of
// the tables, so the compiler would read each of them again after every
// write.
using crystal_cell = std::uint16_t;

constexpr crystal_set bit_of(std::int32_t position) {
  return crystal_set{1} << (position - 1);
}

constexpr crystal_set first_crystals(std::int32_t crystal_count) {
  return crystal_count >= 64 ? ~crystal_set{0} : (crystal_set{1} << crystal_count) - 1;
}

inline std::int32_t lowest_crystal(crystal_set crystals) {
  return std::countr_zero(crystals) + 1;
}

// How many crystals a set holds. On x86 without a population-count
// instruction std::popcount is a call into the runtime library, which costs
// more than these few shifts and masks.
constexpr std::int32_t set_size(crystal_set crystals) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
  crystals -= (crystals >> 1) & 0x5555555555555555ULL;
  crystals = (crystals & 0x3333333333333333ULL) + ((crystals >> 2) & 0x3333333333333333ULL);
  crystals = (crystals + (crystals >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<std::int32_t>((crystals * 0x0101010101010101ULL) >> 56);
#else
  return std::popcount(crystals);
#endif
}

// Without a population-count instruction std::popcount is a call.
constexpr bool holds_several(crystal_set crystals) {
  return (crystals & (crystals - 1)) != 0;
}

constexpr bool holds_one(crystal_set crystals) {
  return crystals != 0 && !holds_several(crystals);
}

}  // namespace crystal
