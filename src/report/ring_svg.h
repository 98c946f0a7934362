// The ring and its walk as an SVG picture: the crystals round a circle,
// position 1 at the top and positions increasing clockwise, each showing its
// value inside and its position outside; each jump of the walk an arrow, in
// turn order; the start crystal ringed. Shared by crystal-solve --svg and the
// web page, which styles and highlights it by its classes and data
// attributes.
#pragma once

#include <cstdint>
#include <string>

#include "search/crystal_ring.h"

namespace crystal {

// `visit_sequence` and `direction_pattern` hold a complete walk when
// `has_walk`; otherwise only the crystals are drawn. Each crystal is one
// element with data-position (and data-turn on a walk); each arrow has
// data-turn, the turn it leaves from. Requires 1 <= crystal_count <=
// max_crystals.
std::string ring_svg(const crystal_ring& ring, bool has_walk, const crystal_table& visit_sequence);

// The same with the first `walk_length` turns of a walk drawn (a walk a
// player has begun): its crystals carry data-turn, its jumps arrows.
std::string ring_svg(const crystal_ring& ring, const crystal_table& visit_sequence,
                     std::int32_t walk_length);

}  // namespace crystal
