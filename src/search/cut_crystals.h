// Crystals whose loss splits the others apart, with the steps seen both ways.
//
// Why it never drops a complete walk: join two crystals whenever one may
// step into the other, in either direction. A complete walk from the
// current crystal is then a line through every crystal, from the current
// one to the last. Take one crystal x out of that line: what is left is at
// most two pieces, the crystals before x (with the current one) and those
// after it (with the last), each still joined along the line. So:
// - the current crystal's loss leaves the others joined, as the rest of the
//   line does;
// - the last crystal's loss leaves the others joined too;
// - any other crystal's loss leaves at most two groups, and when there are
//   two, the last crystal is in the group without the current one.
// A crystal whose loss leaves three groups or more, or the current crystal
// splitting the rest, rules every last crystal out; a crystal splitting the
// rest in two leaves the last crystal in the far group.
//
// Found by one depth-first pass from the current crystal: a crystal x
// splits off the crystals below a child y in that pass when nothing below y
// is joined to a crystal found before x.
#pragma once

#include <cstdint>

#include "check_forcing.h"
#include "crystal_set.h"

namespace crystal {

// For a walk standing on `current` that must enter every other crystal of
// `choices.stepping` by the steps left in `choices`: the crystals on which it
// may end as far as splitting crystals tell, none when no such walk exists.
crystal_set ends_past_cut_crystals(const step_choices& choices, std::int32_t current);

}  // namespace crystal
