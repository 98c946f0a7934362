// A plain-text picture of a walk on the ring, for crystal-solve --draw.
#pragma once

#include <string>

#include "search/crystal_ring.h"

namespace crystal {

// The crystals round a circle in ring order, position 1 at the top and
// positions increasing clockwise, each shown as position(turn), where turn 1
// is the start of the walk; then a legend. Every line fits in 80 columns for
// every count up to max_crystals. `visit_sequence`[1..crystal_count] must
// hold each position once.
std::string draw_ring(std::int32_t crystal_count, const crystal_table& visit_sequence);

}  // namespace crystal
