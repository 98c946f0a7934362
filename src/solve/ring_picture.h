// A plain-text picture of a walk on the ring, for crystal-solve --draw.
#pragma once

#include <string>

#include "search/crystal_ring.h"

namespace crystal {

// The crystals round a ring in ring order, position 1 centred at the top
// and positions increasing clockwise, each shown as position(value)#turn,
// where #1 is the start of the walk; then a legend. A crystal and its mirror
// image (positions p and N+2-p) share a row, equally far from the centre,
// and the rows are evenly spaced. Every line fits in 80 columns for every
// count up to max_crystals. `visit_sequence`[1..crystal_count] must hold
// each position once.
std::string draw_ring(const crystal_ring& ring, const crystal_table& visit_sequence);

}  // namespace crystal
