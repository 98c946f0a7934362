// Whether a walk that stands on one crystal can still be completed, in any
// order of steps: the question the ordered walk asks so that it never
// explores a branch that holds no complete walk.
//
// Why it is exact: it answers yes only when it has built a complete walk's
// steps (one step out of every crystal but the last, one step into every
// crystal but the current one, and no loop), and no only when every choice
// of last crystal has been refuted by the arguments below, each of which
// holds for every complete walk:
// - the strongly connected parts form a chain, and the walk ends in the
//   last one (walk_structure.h);
// - with the last crystal e fixed, every other crystal takes exactly one
//   step and every unentered crystal is entered exactly once. A crystal with
//   a single step left must take it; a crystal with a single way in left
//   must be entered by it. Taken steps join into chains, and a step that
//   would close a chain into a loop before every crystal is in it is no
//   step of the walk;
// - once nothing is forced, each crystal still to step has two steps and
//   each crystal still to be entered two ways in, so the choices fall into
//   alternating cycles, each with exactly two ways of being taken;
// - closing the walk with a step from e back to the current crystal makes
//   the steps one cycle through all crystals. Taking an alternating cycle of
//   m steps the other way changes the number of cycles by m - 1 (mod 2), so
//   when every open cycle is odd the parity of the count is fixed, and a
//   wrong parity rules out every choice at once.
// What is left is a search over the two ways of each alternating cycle,
// with loops and parity checked after each choice.
#pragma once

#include <cstdint>

#include "crystal_ring.h"
#include "crystal_set.h"
#include "step_graph.h"

namespace crystal {

struct walk_constraints;
class refuted_cycle_sets;

struct completion_work {
  std::uint64_t questions = 0;           // states asked about
  std::uint64_t ends_tried = 0;          // last crystals tried
  std::uint64_t cycle_nodes = 0;         // nodes of the search over alternating cycles
  std::uint64_t starts_checked = 0;      // start crystals constrained by the check's forcing
  std::uint64_t closed_cycle_nodes = 0;  // nodes of the search over closed cycles' ways
  std::uint64_t cycle_sets_known = 0;    // sets of cycles refuted before, met again
  std::uint64_t ways_followed = 0;       // sets of cycles' ways followed instead of taken
};

// True when a walk standing on `current` can go on to enter every crystal of
// `unentered` (which does not hold `current`) exactly once. Then, when
// `witness_next` is given, it holds such a walk: for the current crystal and
// each unentered one but the last, the crystal it steps to.
bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  completion_work& work, crystal_table* witness_next = nullptr);

// What a question may use besides the walk's state.
struct question_aids {
  // Closed alternating cycles settled before the last crystals are tried
  // (closed_cycles.h).
  bool closed_cycles = true;
  // Sets of alternating cycles refuted by earlier questions, to skip, and
  // the nodes of their searches; the nodes are one ring's own, so the
  // owner forgets them (`refuted_cycle_sets::clear`) when the ring changes.
  refuted_cycle_sets* refuted = nullptr;
  // The crystals that may still end a walk from here, when an earlier
  // question about a state this walk went through has ruled others out: a
  // complete walk from here, with the steps since that state before it, is
  // one from that state with the same last crystal. On a yes, it is set to
  // the crystals this question has not ruled out.
  crystal_set* may_end = nullptr;
};

// The same question for a walk under way, going on from what its own forcing
// has worked out (`walk`, for the current crystal and `unentered`): those
// constraints hold for every complete walk from here, so the check need not
// work them out again from the bare steps.
bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  const walk_constraints& walk, completion_work& work,
                  crystal_table* witness_next = nullptr, const question_aids& aids = {});

}  // namespace crystal
