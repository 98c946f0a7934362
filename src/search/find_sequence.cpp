// The ordered walk: depth-first over direction patterns. Trying backward
// before forward meets the patterns in the order of their numbers, and a
// walk that fails at step b rules out every pattern that shares steps 1..b,
// so no pattern is walked twice. Every cut only drops branches that hold no
// complete walk (each file says why), so the first walk found is the first
// in pattern order.
//
// Whether a state can be completed does not depend on the order of the
// search, so once a search has run for a while it asks the completion check
// about each state before exploring it. With an exact answer the walk never
// backs up more than one step: a state that can be completed has a backward
// child that can, or else a forward child that can, unasked.
#include "find_sequence.h"

#include <algorithm>

#include "ring_symmetry.h"
#include "step_graph.h"
#include "walk_constraints.h"
#include "walk_structure.h"

namespace crystal {
namespace {

constexpr std::uint64_t progress_interval = std::uint64_t{1} << 16;
constexpr int current_crystal_shift = 49;
// Only states with this many crystals left are remembered: below it a
// failure costs less to find again than a look in the table.
constexpr int remembered_from_unentered = 10;

struct search_run {
  const step_graph& graph;
  search_state& state;
  const search_options& options;
  std::int32_t crystal_count;
  std::int32_t start_crystal;
  // No completion check before this many walk prefixes: from each start, and
  // after each yes, a short stretch of plain walking is cheaper than a
  // question.
  std::uint64_t checks_from_node;
};

bool uses(const search_run& run, search_cut cut) {
  return (run.options.cuts & cut) != 0;
}

// Extends the walk that stands on `current` after `step - 1` steps so that it
// enters every crystal of `unentered`, trying backward before forward.
// `walk` holds the constraints on the rest of the walk (with the forced-step
// cut) or just the steps. `completable` says that the completion check has
// already found that this state can be completed.
bool extend_walk(search_run& run, const walk_constraints& walk, std::int32_t current,
                 crystal_set unentered, std::int32_t step, bool completable) {
  if (unentered == 0) {
    return true;
  }
  search_state& state = run.state;
  ++state.nodes_visited;
  if (run.options.progress.report != nullptr && state.nodes_visited % progress_interval == 0) {
    run.options.progress.report(run.options.progress.context, run.start_crystal, run.crystal_count);
  }
  const std::uint64_t walk_state =
      unentered | (std::uint64_t{static_cast<std::uint32_t>(current)} << current_crystal_shift);
  // After `step - 1` steps, all but `step` crystals are left.
  const bool remembers =
      uses(run, cut_failed_states) && run.crystal_count - step >= remembered_from_unentered;
  if (remembers && state.failures.contains(walk_state)) {
    return false;
  }
  if (!completable && uses(run, cut_completion_check) &&
      state.nodes_visited > run.checks_from_node) {
    if (!can_complete(run.graph, current, unentered, state.completion)) {
      if (remembers) {
        state.failures.insert(walk_state);
      }
      return false;
    }
    completable = true;
    run.checks_from_node = state.nodes_visited + run.options.check_after_nodes;
  }
  const bool forces = uses(run, cut_forced_steps);
  const std::int32_t backward = run.graph.backward_target[current];
  const std::int32_t forward = run.graph.forward_target[current];
  for (const std::int32_t direction : {-1, +1}) {
    const std::int32_t target = direction < 0 ? backward : forward;
    // Forward onto the crystal backward reached is the same walk again.
    if (direction > 0 && target == backward) {
      break;
    }
    if ((walk.steps[current] & bit_of(target)) == 0) {
      continue;
    }
    const crystal_set left = unentered & ~bit_of(target);
    walk_constraints next;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
    if (forces) {
      next = walk;
      if (!constrain_step(next, current, target, left)) {
        continue;
      }
    } else {
      list_steps(run.graph, unentered, left, next.steps);
    }
    state.direction_pattern[step] = direction;
    state.visit_sequence[step + 1] = target;
    // Once the backward child has failed, a state that can be completed
    // must be completed forward.
    if (extend_walk(run, next, target, left, step + 1, completable && direction > 0)) {
      return true;
    }
  }
  if (remembers) {
    state.failures.insert(walk_state);
  }
  return false;
}

}  // namespace

bool find_sequence(const crystal_ring& ring, search_state& state, const search_options& options) {
  const std::int32_t count = ring.crystal_count;
  state.nodes_visited = 0;
  state.completion = {};
  // One crystal is not a sequence, and more than the tables hold is no ring.
  if (count < 2 || count > max_crystals) {
    return false;
  }
  std::fill(state.visit_sequence.begin(), state.visit_sequence.end(), 0);
  std::fill(state.direction_pattern.begin(), state.direction_pattern.end(), 0);
  state.failures.start_search();
  step_graph graph;
  build_step_graph(ring, graph);
  const crystal_set all_crystals = first_crystals(count);
  crystal_set skipped_starts = 0;
  if ((options.cuts & cut_symmetric_starts) != 0) {
    skipped_starts |= starts_like_earlier(ring);
  }
  if ((options.cuts & cut_walk_structure) != 0) {
    skipped_starts |= all_crystals & ~possible_starts(graph);
  }
  // Walking first pays while failures remembered from earlier starts settle
  // new ones; once a start has needed a question anyway, the next start
  // walks for half as long before asking (never less than a few prefixes,
  // so that walking can pay again).
  constexpr std::uint64_t shortest_walk_first = 8;
  std::uint64_t walk_first = options.check_after_nodes;
  for (std::int32_t start = 1; start <= count; ++start) {
    if (options.progress.report != nullptr) {
      options.progress.report(options.progress.context, start, count);
    }
    if ((skipped_starts & bit_of(start)) != 0) {
      continue;
    }
    search_run run{graph, state, options, count, start, state.nodes_visited + walk_first};
    const std::uint64_t questions_before = state.completion.questions;
    state.visit_sequence[1] = start;
    const crystal_set unentered = all_crystals & ~bit_of(start);
    walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
    if ((options.cuts & cut_forced_steps) != 0) {
      if (!constrain_start(graph, start, unentered, walk)) {
        continue;
      }
    } else {
      list_steps(graph, all_crystals, unentered, walk.steps);
    }
    if (extend_walk(run, walk, start, unentered, 1, false)) {
      return true;
    }
    walk_first = state.completion.questions == questions_before
                     ? options.check_after_nodes
                     : std::min(walk_first, std::max(walk_first / 2, shortest_walk_first));
  }
  std::fill(state.visit_sequence.begin(), state.visit_sequence.end(), 0);
  std::fill(state.direction_pattern.begin(), state.direction_pattern.end(), 0);
  return false;
}

}  // namespace crystal
