// The plain exhaustive search, kept as the reference that the real search
// must agree with: every start crystal, every direction pattern walked
// afresh, a signed 32-bit pattern count.
#pragma once

#include "search/crystal_ring.h"

namespace crystal::testing {

// Replaces the pattern by the next one: a base-two counter whose digits are
// -1 and +1, the last step least significant; the last pattern wraps round.
void advance_pattern(crystal_table& direction_pattern, std::int32_t crystal_count);

// Returns true and the first complete walk in `visit_sequence`, or false.
// Like the original it tries no pattern at all for 32 or more crystals.
bool plain_find_sequence(const crystal_ring& ring, crystal_table& visit_sequence);

}  // namespace crystal::testing
