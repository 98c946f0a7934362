// Alternating cycles settled before the last crystal is known.
//
// Why it never drops a complete walk: take a crystal still to step with two
// steps left, follow one of them to the crystal it enters, go back from
// there along that crystal's other way in, and so on. When every crystal met
// this way has exactly two steps and every crystal entered exactly two ways
// in, and the trail comes back to where it began, those crystals form a
// closed alternating cycle: they step only into its crystals, which only
// they can enter. None of them is the last crystal (then one crystal of the
// cycle could not be entered), so each takes one step, and the cycle is
// taken one of its two ways round. Steps of a walk never close a loop, so a
// way round that closes one with the steps already taken is no way of the
// walk: when both do, no walk completes the state, and when one does, the
// other is taken.
#pragma once

#include <cstdint>

#include "alternating_cycles.h"
#include "check_forcing.h"

namespace crystal {

// Settles every closed alternating cycle of `choices` that the steps taken
// leave one way round or none, forcing what follows; false when one can be
// taken neither way, or the forcing then finds a contradiction.
// `open_cycles` then holds the closed cycles left, each open both ways.
bool settle_closed_cycles(step_choices& choices, alternating_cycles& open_cycles);

// Whether the closed alternating cycles `cycles`, each of which fits both
// ways round alone (as settle_closed_cycles leaves them), can all be taken
// some way round without closing a loop: each the way that fits what came
// before it, then, when that fails, a search over their ways in order, of at
// most `node_budget` nodes (counted in `nodes`), that takes every cycle
// the ways chosen leave one way, and goes back past every cycle the loops
// it meets do not go through. False only when no ways fit, so that no walk
// completes the state whatever its last crystal; true when some do, or the
// search gave up.
// The chains `taken` are those of the steps taken so far. Sets of cycles
// refuted before are skipped, and those refuted now remembered, in
// `refuted` when given.
bool closed_cycles_fit(const alternating_cycles& cycles, const chains& taken,
                       refuted_cycle_sets* refuted, std::int32_t node_budget, std::uint64_t& nodes);

}  // namespace crystal
