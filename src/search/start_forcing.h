// Start crystals constrained by the completion check's forcing, before the
// walk takes a step, and then by their closed alternating cycles, which no
// last crystal changes.
//
// Whether a start begins a walk does not depend on the order of the search,
// and the check's forcing with the last crystal open (single ways in taken,
// steps that would close a loop dropped, one crystal at most without a step)
// rules out most starts that begin none at about the cost of the walk's own
// forcing, which sees single ways in alone. Each of its arguments holds for
// every complete walk from the start, so a start it rules out begins none,
// and what it forces every such walk does.
//
// Most of that forcing is the same for every start: a crystal with a single
// way in must be entered by it unless it is the start. So it is worked out
// once for the whole ring with every crystal still to be entered, keeping
// for each step taken or dropped the crystals it assumed were not the start
// (check_forcing.h). For a start outside those crystals each such step is
// forced or dropped in every walk from it as well: the start's own
// constraints only have fewer steps (none leads back into the start), and
// forcing from fewer choices forces at least as much. So a start's forcing
// begins from every step that did not assume it, and goes on from there. A
// contradiction reached with the start open rules out every start it did not
// assume.
#pragma once

#include <cstdint>

#include "check_forcing.h"
#include "completion_check.h"
#include "crystal_set.h"
#include "step_graph.h"
#include "walk_constraints.h"

namespace crystal {

// The check's forcing with the last crystal open, for a walk standing on
// `current` with `unentered` still to enter, and then its closed cycles:
// false when they rule the state out; otherwise `walk` holds what they
// forced, as the walk's own constraints.
bool constrain_by_check(const step_graph& graph, std::int32_t current, crystal_set unentered,
                        const question_aids& aids, walk_constraints& walk, completion_work& work);

// What forcing with the start open works out for a whole ring, once.
struct shared_start_forcing {
  std::int32_t starts_seen = 0;
  bool worked_out = false;
  crystal_set starts_ruled_out = 0;
  start_assumptions forced;
  // Every step dropped or taken with the start open that assumed nothing,
  // applied once to the ring's steps: every start begins from these.
  step_choices assumed_nothing;
};

// The same for a walk standing on `start` with every other crystal still
// to enter. The first start is forced on its own, so that a ring whose
// first start begins a walk pays nothing for the others; the later ones
// begin from what `shared` worked out for every start.
bool constrain_ring_start(const step_graph& graph, std::int32_t start, shared_start_forcing& shared,
                          const question_aids& aids, walk_constraints& walk, completion_work& work);

}  // namespace crystal
