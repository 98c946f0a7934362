// The plain exhaustive search, kept as the reference that the real search
// must agree with: every start crystal, every direction pattern walked
// afresh, a signed 32-bit pattern count.
#pragma once

#include <vector>

#include "search/crystal_ring.h"

namespace crystal::testing {

// Replaces the pattern by the next one: a base-two counter whose digits are
// -1 and +1, the last step least significant; the last pattern wraps round.
void advance_pattern(crystal_table& direction_pattern, std::int32_t crystal_count);

// Returns true and the first complete walk in `visit_sequence`, or false.
// Like the original it tries no pattern at all for 32 or more crystals.
bool plain_find_sequence(const crystal_ring& ring, crystal_table& visit_sequence);

// A walk of up to 15 crystals as one number: 4 bits a position, the start
// in the lowest.
std::uint64_t packed_walk(const crystal_table& visit_sequence, std::int32_t crystal_count);

// Every complete walk in search order (start crystals ascending, patterns
// in order), each distinct sequence of positions once, at its first pattern,
// packed. A plain depth-first walk over the direction choices, with no cut
// but the crystals already entered. For rings of up to 15 crystals.
std::vector<std::uint64_t> plain_every_walk(const crystal_ring& ring);

}  // namespace crystal::testing
