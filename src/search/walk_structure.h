// The strongly connected parts of the step graph among the crystals a walk
// has still to enter.
//
// Why it never drops a complete walk: a walk can leave a strongly connected
// part but never come back to it, so a walk that enters every crystal passes
// through the parts one after another in their only order, entering each once
// and stepping from each straight into the next. So every crystal must be
// reachable from the current one, the parts must form a single chain (each
// with a step into the next), and the walk can only end in the last part.
#pragma once

#include <cstdint>

#include "crystal_set.h"
#include "step_graph.h"

namespace crystal {

// For a walk standing on `current` with `unentered` still to enter: false when
// the parts cannot be passed in one chain; otherwise `last_part` holds the
// crystals on which such a walk may end. Steps count only into `unentered`.
bool parts_form_chain(const step_graph& graph, std::int32_t current, crystal_set unentered,
                      crystal_set& last_part);

// The crystals that may start a walk through the whole ring: those of the
// first part when the parts of the whole step graph form a chain, none when
// they do not.
crystal_set possible_starts(const step_graph& graph);

}  // namespace crystal
