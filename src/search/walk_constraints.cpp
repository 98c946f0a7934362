// Forced steps, worked out once for a start crystal and then carried down
// the walk: each step updates its parent's constraints (the crystal left is
// no way in any more, the crystal entered no step target) instead of
// working them out again.
#include "walk_constraints.h"

namespace crystal {
namespace {

// Position p in cell p: every crystal a chain of its own.
constexpr std::array<std::uint8_t, table_cells> each_crystal_alone = [] {
  std::array<std::uint8_t, table_cells> chains{};
  for (std::int32_t position = 0; position < table_cells; ++position) {
    chains[position] = static_cast<std::uint8_t>(position);
  }
  return chains;
}();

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

}  // namespace

void list_steps(const step_graph& graph, crystal_set sources, crystal_set unentered,
                step_sets& steps) {
  for (crystal_set rest = sources; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    steps[crystal] = graph.successors[crystal] & unentered;
  }
}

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

}  // namespace crystal
