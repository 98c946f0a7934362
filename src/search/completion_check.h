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
//   step and every unentered crystal is entered exactly once: the forcing of
//   check_forcing.h;
// - once nothing is forced, the choices fall into alternating cycles, each
//   taken one of two ways round (cycle_search.h). Closed cycles hold no last
//   crystal, so they are searched once for every last crystal.
#pragma once

#include <cstdint>

#include "check_forcing.h"
#include "crystal_ring.h"
#include "crystal_set.h"
#include "search_options.h"
#include "step_graph.h"

namespace crystal {

struct walk_constraints;
class refuted_nodes;

struct completion_work {
  std::uint64_t questions = 0;           // states asked about
  std::uint64_t ends_tried = 0;          // last crystals tried
  std::uint64_t cycle_nodes = 0;         // nodes of the searches over alternating cycles
  std::uint64_t starts_checked = 0;      // start crystals constrained by the check's forcing
  std::uint64_t closed_cycle_nodes = 0;  // nodes of the searches over closed cycles
};

// What a question may use besides the walk's state.
struct question_aids {
  search_options options{};
  // Nodes of searches over cycles refuted before, on this ring; none when
  // null.
  refuted_nodes* memory = nullptr;
  // The crystals that may still end a walk from here, when an earlier
  // question about a state this walk went through has ruled others out: a
  // complete walk from here, with the steps since that state before it, is
  // one from that state with the same last crystal. On a yes, it is set to
  // the crystals this question has not ruled out.
  crystal_set* may_end = nullptr;
};

// True when a walk standing on `current` can go on to enter every crystal of
// `unentered` (which does not hold `current`) exactly once. Then, when
// `witness_next` is given, it holds such a walk: for the current crystal and
// each unentered one but the last, the crystal it steps to.
bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  completion_work& work, crystal_table* witness_next = nullptr,
                  const question_aids& aids = {});

// The same question for a walk under way, going on from what its own forcing
// has worked out (`walk`, for the current crystal and `unentered`): those
// constraints hold for every complete walk from here, so the check need not
// work them out again from the bare steps.
bool can_complete(const step_graph& graph, std::int32_t current, crystal_set unentered,
                  const walk_constraints& walk, completion_work& work,
                  crystal_table* witness_next = nullptr, const question_aids& aids = {});

// Settles the closed alternating cycles of `choices` before the last
// crystal is known: each that loops leave one way is taken that way and
// forced on, and the rest are searched together for ways that close no
// loop, up to the option's number of nodes. False only when no ways fit,
// and then no last crystal completes the state.
bool closed_cycles_fit(step_choices& choices, const question_aids& aids, completion_work& work);

}  // namespace crystal
