// The ordered walk: depth-first over direction patterns. Trying backward
// before forward meets the patterns in the order of their numbers, and a
// walk that fails at step b rules out every pattern that shares steps 1..b,
// so no pattern is walked twice. Every cut only drops branches that hold no
// complete walk (each file says why), so the first walk found is the first
// in pattern order.
//
// Whether a state can be completed does not depend on the order of the
// search. A state that a short plain walk does not settle is put to the
// completion check, and from a state that can be completed the walk never
// backs up more than one step: such a state has a backward child that can be
// completed, or else a forward child that can, unasked.
#include "find_sequence.h"

#include <algorithm>
#include <limits>

#include "search_memory.h"
#include "start_forcing.h"
#include "step_graph.h"
#include "walk_constraints.h"

namespace crystal {
namespace {

constexpr std::uint64_t progress_interval = std::uint64_t{1} << 16;

struct search_run {
  const step_graph& graph;
  search_state& state;
  const search_options& options;
  std::int32_t crystal_count;
  std::int32_t start_crystal;
  // Where the cycle searches keep the nodes they refute; none when that is
  // switched off.
  refuted_nodes* memory;
  // How many walk prefixes a plain walk may still explore before it gives
  // up and the completion check is asked instead.
  std::uint64_t budget = 0;
  // The walk the completion check found from the last state it said yes
  // to: the crystal each crystal steps to. States along it need no question.
  crystal_table witness_next{};
};

enum class walk_result { found, failed, out_of_budget };

void count_node(search_run& run) {
  search_state& state = run.state;
  ++state.own_memory().nodes_visited;
  if (run.options.progress.report != nullptr &&
      state.own_memory().nodes_visited % progress_interval == 0) {
    run.options.progress.report(run.options.progress.context, run.start_crystal, run.crystal_count);
  }
}

// Calls `visit(direction, target, constraints)` for each step the walk may
// take from `current`, backward before forward, until it returns true; the
// step is written into the walk's tables first. `walk` holds the
// constraints on the rest of the walk (with the forced-step cut) or just the
// steps; each step changes it in place and is taken back after its visit.
// Returns whether a visit returned true.
template <typename visitor>
bool for_each_step(search_run& run, walk_constraints& walk, std::int32_t current,
                   crystal_set unentered, std::int32_t step, visitor visit) {
  const std::int32_t backward = run.graph.backward_target[current];
  const std::int32_t forward = run.graph.forward_target[current];
  for (const std::int32_t direction : {-1, +1}) {
    const std::int32_t target = direction < 0 ? backward : forward;
    // Forward onto the crystal backward reached is the same walk again.
    if (direction > 0 && target == backward) {
      break;
    }
    if ((walk.steps_of(current) & bit_of(target)) == 0) {
      continue;
    }
    const crystal_set left = unentered & ~bit_of(target);
    const step_mark mark = mark_step(walk);
    bool stepped = true;
    if (run.options.uses(search_option::forced_steps)) {
      stepped = constrain_step(walk, current, target, left);
    } else {
      drop_entered(walk, target, left);
    }
    bool visited = false;
    if (stepped) {
      run.state.direction_pattern[step] = direction;
      run.state.visit_sequence[step + 1] = target;
      visited = visit(direction, target, walk);
    }
    take_back(walk, mark);
    if (visited) {
      return true;
    }
  }
  return false;
}

// The plain ordered walk from a state: no questions, at most `run.budget`
// prefixes. A state it gives up on is not remembered as failed.
walk_result walk_plainly(search_run& run, walk_constraints& walk, std::int32_t current,
                         crystal_set unentered, std::int32_t step) {
  if (unentered == 0) {
    return walk_result::found;
  }
  count_node(run);
  if (run.budget == 0) {
    return walk_result::out_of_budget;
  }
  --run.budget;
  walk_result result = walk_result::failed;
  for_each_step(run, walk, current, unentered, step,
                [&](std::int32_t /*direction*/, std::int32_t target, walk_constraints& next) {
                  result = walk_plainly(run, next, target, unentered & ~bit_of(target), step + 1);
                  return result != walk_result::failed;
                });
  return result;
}

// Extends the walk from a state to the first complete walk in order. A state
// not yet known to be completable is first walked plainly within a budget;
// when that settles nothing, the completion check is asked about it. From a
// state that can be completed the walk goes on step by step, so it never
// backs up more than one step: the backward child is settled the same way
// (unless the check's last walk goes through it, which makes it completable),
// and when it cannot be completed the forward child can, unasked. Knowing a
// state completable only saves questions: its children are still tried in
// order, so the walk found is the same. `may_end` holds the crystals the
// last yes left as possible last crystals: no walk from a later state of
// this walk ends on another, as it would be one from that state too.
bool extend_walk(search_run& run, walk_constraints& walk, std::int32_t current,
                 crystal_set unentered, std::int32_t step, bool completable, bool on_witness,
                 crystal_set may_end) {
  if (unentered == 0) {
    return true;
  }
  if (!completable) {
    // A state is walked plainly for up to check_after_prefixes prefixes, and
    // put to the completion check when that settles nothing.
    search_state& state = run.state;
    run.budget = static_cast<std::uint64_t>(run.options[search_option::check_after_prefixes]);
    const walk_result result = walk_plainly(run, walk, current, unentered, step);
    if (result != walk_result::out_of_budget) {
      return result == walk_result::found;
    }
    // With the walk's own forcing on, the check goes on from what it forced.
    const question_aids aids{run.options, run.memory, &may_end};
    const bool completes =
        run.options.uses(search_option::forced_steps)
            ? can_complete(run.graph, current, unentered, walk, state.own_memory().completion,
                           &run.witness_next, aids)
            : can_complete(run.graph, current, unentered, state.own_memory().completion,
                           &run.witness_next, aids);
    if (!completes) {
      return false;
    }
    on_witness = true;
  }
  count_node(run);
  return for_each_step(
      run, walk, current, unentered, step,
      [&](std::int32_t direction, std::int32_t target, walk_constraints& next) {
        const bool witness_goes_there = on_witness && run.witness_next[current] == target;
        return extend_walk(run, next, target, unentered & ~bit_of(target), step + 1,
                           direction > 0 || witness_goes_there, witness_goes_there, may_end);
      });
}

}  // namespace

bool find_sequence(const crystal_ring& ring, search_state& state, const search_options& options) {
  const std::int32_t count = ring.crystal_count;
  state.own_memory().nodes_visited = 0;
  state.own_memory().completion = {};
  // One crystal is not a sequence, and more than the tables hold is no ring.
  if (count < 2 || count > max_crystals) {
    return false;
  }
  std::fill(state.visit_sequence.begin(), state.visit_sequence.end(), 0);
  std::fill(state.direction_pattern.begin(), state.direction_pattern.end(), 0);
  state.own_memory().refuted.forget();
  step_graph graph;
  build_step_graph(ring, graph);
  const crystal_set all_crystals = first_crystals(count);
  const bool forces_starts = options.uses(search_option::forced_steps);
  // Each start is constrained by the completion check's forcing when that
  // is on too, which rules out most starts that begin no walk before a step.
  const bool checks_starts = forces_starts && options.uses(search_option::starts_checked);
  refuted_nodes* const memory =
      options.uses(search_option::refuted_nodes) ? &state.own_memory().refuted : nullptr;
  const question_aids start_aids{options, memory, nullptr};
  shared_start_forcing shared_forcing;
  for (std::int32_t start = 1; start <= count; ++start) {
    if (options.progress.report != nullptr) {
      options.progress.report(options.progress.context, start, count);
    }
    const crystal_set unentered = all_crystals & ~bit_of(start);
    walk_constraints walk;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
    if (checks_starts) {
      if (!constrain_ring_start(graph, start, shared_forcing, start_aids, walk,
                                state.own_memory().completion)) {
        continue;
      }
    } else if (forces_starts) {
      if (!constrain_start(graph, start, unentered, walk)) {
        continue;
      }
    } else {
      list_steps(graph, all_crystals, unentered, walk);
    }
    search_run run{graph, state, options, count, start, memory};
    state.visit_sequence[1] = start;
    if (options.uses(search_option::completion_check)) {
      if (extend_walk(run, walk, start, unentered, 1, false, false, all_crystals)) {
        return true;
      }
    } else {
      run.budget = std::numeric_limits<std::uint64_t>::max();
      if (walk_plainly(run, walk, start, unentered, 1) == walk_result::found) {
        return true;
      }
    }
  }
  std::fill(state.visit_sequence.begin(), state.visit_sequence.end(), 0);
  std::fill(state.direction_pattern.begin(), state.direction_pattern.end(), 0);
  return false;
}

search_state::search_state() : tables(std::make_unique<memory>()) {}
search_state::~search_state() = default;
search_state::search_state(search_state&&) noexcept = default;
search_state& search_state::operator=(search_state&&) noexcept = default;

search_counters search_state::counters() const {
  const completion_work& work = tables->completion;
  return {tables->nodes_visited, work.questions,      work.ends_tried,
          work.cycle_nodes,      work.starts_checked, work.closed_cycle_nodes};
}

}  // namespace crystal
