// An independent check of a reported walk, written without the search's
// step rule: it enters each crystal once and every step moves by the value
// of the crystal it leaves, one way or the other round the ring.
#pragma once

#include <string>

#include "search/crystal_ring.h"

namespace crystal::testing {

// Returns an empty string for a valid complete walk, otherwise what is wrong.
std::string walk_fault(const crystal_ring& ring, const crystal_table& visit_sequence);

}  // namespace crystal::testing
