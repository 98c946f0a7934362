// A depth-first walk over direction patterns. Trying backward before forward
// meets the patterns in the order of their numbers, and a walk that fails at
// step b rules out every pattern that shares steps 1..b, so no pattern is
// walked twice. The cuts below only drop branches that hold no complete walk,
// so the first walk found is the first in pattern order.
#include "find_sequence.h"

#include <algorithm>
#include <array>
#include <bit>

namespace crystal {
namespace {

// A set of crystals: bit p-1 stands for the crystal at position p.
using crystal_set = std::uint64_t;

constexpr crystal_set bit_of(std::int32_t position) {
  return crystal_set{1} << (position - 1);
}

std::int32_t lowest_crystal(crystal_set crystals) {
  return std::countr_zero(crystals) + 1;
}

// Without a population-count instruction std::popcount is a call.
constexpr bool holds_several(crystal_set crystals) {
  return (crystals & (crystals - 1)) != 0;
}

constexpr bool holds_one(crystal_set crystals) {
  return crystals != 0 && !holds_several(crystals);
}

constexpr std::uint64_t progress_interval = std::uint64_t{1} << 16;
constexpr int current_crystal_shift = 49;
// Only states with this many crystals left are remembered: below it a
// failure costs less to find again than a look in the table.
constexpr int remembered_from_unentered = 10;

// Where each crystal's two steps lead, worked out once per search. A step
// back onto the crystal itself is left out of the sets: it never enters
// anything new.
struct step_graph {
  crystal_table backward_target{};
  crystal_table forward_target{};
  std::array<crystal_set, table_cells> successors{};
  std::array<crystal_set, table_cells> predecessors{};
};

void build_step_graph(const crystal_ring& ring, step_graph& graph) {
  const std::int32_t count = ring.crystal_count;
  for (std::int32_t position = 1; position <= count; ++position) {
    const std::int32_t value = ring.crystal_values[position];
    graph.backward_target[position] = next_position(position, -1, value, count);
    graph.forward_target[position] = next_position(position, +1, value, count);
  }
  for (std::int32_t position = 1; position <= count; ++position) {
    for (const std::int32_t target :
         {graph.backward_target[position], graph.forward_target[position]}) {
      if (target != position) {
        graph.successors[position] |= bit_of(target);
        graph.predecessors[target] |= bit_of(position);
      }
    }
  }
}

// Position p in cell p: every crystal a chain of its own.
constexpr std::array<std::uint8_t, table_cells> each_crystal_alone = [] {
  std::array<std::uint8_t, table_cells> chains{};
  for (std::int32_t position = 0; position < table_cells; ++position) {
    chains[position] = static_cast<std::uint8_t>(position);
  }
  return chains;
}();

// The steps each crystal may still take: for the current crystal and the
// unentered ones, the step targets among the unentered crystals.
using step_sets = std::array<crystal_set, table_cells>;

void list_steps(const step_graph& graph, crystal_set sources, crystal_set unentered,
                step_sets& steps) {
  for (crystal_set rest = sources; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    steps[crystal] = graph.successors[crystal] & unentered;
  }
}

// What every walk from the current crystal through the unentered ones must
// do. Each unentered crystal needs a way in from another unentered crystal
// or from the current one. A crystal with a single way in must be entered
// by that step, so the crystal it comes from takes no other step, which may
// leave another crystal a single way in, and so on. Forced steps that close
// a loop cannot all be in one walk. Only the last crystal of a walk may lack
// a way out.
//
// Once steps are narrowed, every unentered crystal can also have a
// predecessor of its own: each has two ways in or one forced step in, and a
// group of crystals with too few predecessors between them would need one
// with a single way in that is not forced.
//
// A step of the walk keeps all of this true for the walk that is left, so
// each step updates its parent's copy instead of starting again.
struct walk_constraints {
  step_sets steps;                               // for the current and unentered crystals
  std::array<crystal_set, table_cells> ways_in;  // for the unentered crystals
  // Forced steps join crystals into chains; each chain's first crystal
  // knows its last and the last its first.
  std::array<std::uint8_t, table_cells> chain_end;
  crystal_set step_decided;  // crystals whose step is forced
  crystal_set dead_ends;     // unentered crystals without a way out
};

// Takes forced steps until none is left; false when they contradict.
bool force_single_ways_in(walk_constraints& walk, crystal_set single_way_in) {
  while (single_way_in != 0) {
    const std::int32_t entered = lowest_crystal(single_way_in);
    single_way_in &= single_way_in - 1;
    const std::int32_t from = lowest_crystal(walk.ways_in[entered]);
    if ((walk.step_decided & bit_of(from)) != 0) {
      if (walk.steps[from] != bit_of(entered)) {
        return false;  // one crystal, two crystals to enter next
      }
      continue;
    }
    // `from` ends a chain and `entered` starts one: joining them must not
    // close a loop.
    const std::int32_t first = walk.chain_end[from];
    const std::int32_t last = walk.chain_end[entered];
    if (last == from) {
      return false;
    }
    walk.chain_end[first] = static_cast<std::uint8_t>(last);
    walk.chain_end[last] = static_cast<std::uint8_t>(first);
    walk.step_decided |= bit_of(from);
    for (crystal_set dropped = walk.steps[from] & ~bit_of(entered); dropped != 0;
         dropped &= dropped - 1) {
      const std::int32_t target = lowest_crystal(dropped);
      walk.ways_in[target] &= ~bit_of(from);
      if (walk.ways_in[target] == 0) {
        return false;
      }
      if (holds_one(walk.ways_in[target])) {
        single_way_in |= bit_of(target);
      }
    }
    walk.steps[from] = bit_of(entered);
  }
  return true;
}

// The constraints for a walk that stands on `start` with every other
// crystal unentered; false when no such walk can be complete.
bool constrain_start(const step_graph& graph, std::int32_t start, crystal_set unentered,
                     walk_constraints& walk) {
  const crystal_set sources = unentered | bit_of(start);
  walk.steps[start] = graph.successors[start] & unentered;
  walk.chain_end = each_crystal_alone;
  walk.step_decided = 0;
  walk.dead_ends = 0;
  crystal_set single_way_in = 0;
  for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    walk.steps[crystal] = graph.successors[crystal] & unentered;
    walk.ways_in[crystal] = graph.predecessors[crystal] & sources;
    if (walk.ways_in[crystal] == 0) {
      return false;
    }
    if (holds_one(walk.ways_in[crystal])) {
      single_way_in |= bit_of(crystal);
    }
    if (walk.steps[crystal] == 0) {
      walk.dead_ends |= bit_of(crystal);
    }
  }
  return walk.steps[start] != 0 && !holds_several(walk.dead_ends) &&
         force_single_ways_in(walk, single_way_in);
}

// The constraints after the step from `left` to `entered`, given those
// before it (`walk`, updated in place); false when the walk cannot be
// completed. `unentered` is what is left after the step.
bool constrain_step(walk_constraints& walk, std::int32_t left, std::int32_t entered,
                    crystal_set unentered) {
  if (unentered == 0) {
    return true;  // the walk is complete
  }
  crystal_set single_way_in = 0;
  // The crystal left behind is no way in any more.
  for (crystal_set lost = walk.steps[left] & ~bit_of(entered); lost != 0; lost &= lost - 1) {
    const std::int32_t target = lowest_crystal(lost);
    walk.ways_in[target] &= ~bit_of(left);
    if (walk.ways_in[target] == 0) {
      return false;
    }
    if (holds_one(walk.ways_in[target])) {
      single_way_in |= bit_of(target);
    }
  }
  // The crystal entered is no step target any more.
  walk.dead_ends &= ~bit_of(entered);
  for (crystal_set from = walk.ways_in[entered] & unentered; from != 0; from &= from - 1) {
    const std::int32_t crystal = lowest_crystal(from);
    walk.steps[crystal] &= ~bit_of(entered);
    if (walk.steps[crystal] == 0) {
      walk.dead_ends |= bit_of(crystal);
    }
  }
  if (walk.steps[entered] == 0 || holds_several(walk.dead_ends)) {
    return false;
  }
  // A forced step from the crystal left hands its chain on to the crystal
  // entered, which now starts it.
  if ((walk.step_decided & bit_of(left)) != 0) {
    const std::int32_t last = walk.chain_end[left];
    walk.chain_end[entered] = static_cast<std::uint8_t>(last);
    walk.chain_end[last] = static_cast<std::uint8_t>(entered);
    walk.step_decided &= ~bit_of(left);
  }
  return force_single_ways_in(walk, single_way_in);
}

// Start crystals that a rotation or a mirror image of the ring maps onto an
// earlier start crystal. Such a map takes every crystal's two steps onto the
// image crystal's two steps, so it maps walks onto walks: once the earlier
// start has failed, these fail too. Rings whose values repeat a short block
// are among the hardest to search, and for them this skips most starts.
crystal_set starts_like_earlier(const crystal_ring& ring) {
  const std::int32_t count = ring.crystal_count;
  // Two crystals step alike when their values are equal or opposite round the
  // ring: the distance 0..count/2 says which pair of steps a crystal has.
  // Offsets here are 0-based positions.
  std::array<std::int32_t, table_cells> step_distance{};
  for (std::int32_t offset = 0; offset < count; ++offset) {
    const std::int64_t reach =
        ((std::int64_t{ring.crystal_values[offset + 1]} % count) + count) % count;
    step_distance[offset] = static_cast<std::int32_t>(std::min<std::int64_t>(reach, count - reach));
  }
  // The rotations that keep the steps are the turns by multiples of the
  // smallest such turn, which divides the count.
  std::int32_t turn = 1;
  for (; turn < count; ++turn) {
    bool keeps_steps = count % turn == 0;
    for (std::int32_t offset = 0; offset + turn < count && keeps_steps; ++offset) {
      keeps_steps = step_distance[offset + turn] == step_distance[offset];
    }
    if (keeps_steps) {
      break;
    }
  }
  // A mirror takes offset q to axis - q round the ring; with the turns, the
  // mirrors that keep the steps have their axes in one class modulo the turn.
  std::int32_t axis = -1;
  for (std::int32_t candidate = 0; candidate < turn && axis < 0; ++candidate) {
    bool keeps_steps = true;
    std::int32_t image = candidate;
    for (std::int32_t offset = 0; offset < count && keeps_steps; ++offset) {
      keeps_steps = step_distance[image] == step_distance[offset];
      image = image == 0 ? count - 1 : image - 1;
    }
    if (keeps_steps) {
      axis = candidate;
    }
  }
  crystal_set like_earlier = 0;
  for (std::int32_t offset = 0; offset < count; ++offset) {
    // The least offset in this one's class under the rotations and mirrors.
    std::int32_t least = offset % turn;
    if (axis >= 0) {
      least = std::min(least, (((axis - offset) % turn) + turn) % turn);
    }
    if (least < offset) {
      like_earlier |= bit_of(offset + 1);
    }
  }
  return like_earlier;
}

struct search_run {
  const step_graph& graph;
  search_state& state;
  const search_options& options;
  std::int32_t crystal_count;
  std::int32_t start_crystal;
};

bool uses(const search_run& run, search_cut cut) {
  return (run.options.cuts & cut) != 0;
}

// Extends the walk that stands on `current` after `step - 1` steps so that it
// enters every crystal of `unentered`, trying backward before forward.
// `walk` holds the constraints on the rest of the walk (with the forced-step
// cut) or just the steps.
bool extend_walk(search_run& run, const walk_constraints& walk, std::int32_t current,
                 crystal_set unentered, std::int32_t step) {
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
    if (extend_walk(run, next, target, left, step + 1)) {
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
  // One crystal is not a sequence, and more than the tables hold is no ring.
  if (count < 2 || count > max_crystals) {
    return false;
  }
  std::fill(state.visit_sequence.begin(), state.visit_sequence.end(), 0);
  std::fill(state.direction_pattern.begin(), state.direction_pattern.end(), 0);
  state.failures.start_search();
  step_graph graph;
  build_step_graph(ring, graph);
  const crystal_set all_crystals = (crystal_set{1} << count) - 1;
  const crystal_set skipped_starts =
      (options.cuts & cut_symmetric_starts) != 0 ? starts_like_earlier(ring) : 0;
  for (std::int32_t start = 1; start <= count; ++start) {
    if (options.progress.report != nullptr) {
      options.progress.report(options.progress.context, start, count);
    }
    if ((skipped_starts & bit_of(start)) != 0) {
      continue;
    }
    search_run run{graph, state, options, count, start};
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
    if (extend_walk(run, walk, start, unentered, 1)) {
      return true;
    }
  }
  std::fill(state.visit_sequence.begin(), state.visit_sequence.end(), 0);
  std::fill(state.direction_pattern.begin(), state.direction_pattern.end(), 0);
  return false;
}

}  // namespace crystal
