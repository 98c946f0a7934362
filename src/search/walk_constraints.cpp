// Forced steps, worked out once for a start crystal and then carried down
// the walk: each step updates its parent's constraints (the crystal left is
// no way in any more, the crystal entered no step target) instead of
// working them out again, and backing up takes the changes back.
#include "walk_constraints.h"

#include <cassert>

namespace crystal {
namespace {

// Writes cell `cell` of the sets, keeping what it held on the trail; only a
// change is written.
void set_cell(walk_constraints& walk, std::int32_t cell, crystal_set value) {
  crystal_set& held = walk.sets[cell];
  if (held != value) {
    assert(walk.set_trail_size < set_trail_capacity);
    walk.set_trail[walk.set_trail_size++] = {static_cast<crystal_cell>(cell), held};
    held = value;
  }
}

void set_steps(walk_constraints& walk, std::int32_t crystal, crystal_set steps) {
  set_cell(walk, crystal, steps);
}

void set_ways_in(walk_constraints& walk, std::int32_t crystal, crystal_set ways_in) {
  set_cell(walk, ways_in_cells + crystal, ways_in);
}

void set_chain_end(walk_constraints& walk, std::int32_t crystal, std::int32_t end) {
  walk.chain_end[crystal] = static_cast<crystal_cell>(end);
}

// Takes forced steps until none is left; false when they contradict.
bool force_single_ways_in(walk_constraints& walk, crystal_set single_way_in) {
  while (single_way_in != 0) {
    const std::int32_t entered = lowest_crystal(single_way_in);
    single_way_in &= single_way_in - 1;
    const std::int32_t from = lowest_crystal(walk.ways_in_of(entered));
    if ((walk.step_decided & bit_of(from)) != 0) {
      if (walk.steps_of(from) != bit_of(entered)) {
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
    set_chain_end(walk, first, last);
    set_chain_end(walk, last, first);
    walk.step_decided |= bit_of(from);
    // The chain's last crystal may not step back to its first: that would
    // close a loop. (A first that the walk stands on is no step target.)
    if ((walk.steps_of(last) & bit_of(first)) != 0) {
      set_steps(walk, last, walk.steps_of(last) & ~bit_of(first));
      set_ways_in(walk, first, walk.ways_in_of(first) & ~bit_of(last));
      if (walk.steps_of(last) == 0) {
        walk.dead_ends |= bit_of(last);
        if (holds_several(walk.dead_ends)) {
          return false;
        }
      }
      if (walk.ways_in_of(first) == 0) {
        return false;
      }
      if (holds_one(walk.ways_in_of(first))) {
        single_way_in |= bit_of(first);
      }
    }
    for (crystal_set dropped = walk.steps_of(from) & ~bit_of(entered); dropped != 0;
         dropped &= dropped - 1) {
      const std::int32_t target = lowest_crystal(dropped);
      set_ways_in(walk, target, walk.ways_in_of(target) & ~bit_of(from));
      if (walk.ways_in_of(target) == 0) {
        return false;
      }
      if (holds_one(walk.ways_in_of(target))) {
        single_way_in |= bit_of(target);
      }
    }
    set_steps(walk, from, bit_of(entered));
  }
  return true;
}

}  // namespace

step_mark mark_step(const walk_constraints& walk) {
  return {walk.set_trail_size, walk.step_decided, walk.dead_ends, walk.chain_end};
}

void take_back(walk_constraints& walk, const step_mark& mark) {
  while (walk.set_trail_size > mark.set_trail_size) {
    const set_change& change = walk.set_trail[--walk.set_trail_size];
    walk.sets[change.cell] = change.old_value;
  }
  walk.chain_end = mark.chain_end;
  walk.step_decided = mark.step_decided;
  walk.dead_ends = mark.dead_ends;
}

void clear_trail(walk_constraints& walk) {
  walk.set_trail_size = 0;
}

void list_steps(const step_graph& graph, crystal_set sources, crystal_set unentered,
                walk_constraints& walk) {
  clear_trail(walk);
  for (crystal_set rest = sources; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    walk.steps_of(crystal) = graph.successors[crystal] & unentered;
  }
}

void drop_entered(walk_constraints& walk, std::int32_t entered, crystal_set unentered) {
  for (crystal_set rest = unentered | bit_of(entered); rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    set_steps(walk, crystal, walk.steps_of(crystal) & ~bit_of(entered));
  }
}

bool constrain_start(const step_graph& graph, std::int32_t start, crystal_set unentered,
                     walk_constraints& walk) {
  const crystal_set sources = unentered | bit_of(start);
  clear_trail(walk);
  walk.steps_of(start) = graph.successors[start] & unentered;
  walk.chain_end = each_crystal_alone;
  walk.step_decided = 0;
  walk.dead_ends = 0;
  crystal_set single_way_in = 0;
  for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
    const std::int32_t crystal = lowest_crystal(rest);
    walk.steps_of(crystal) = graph.successors[crystal] & unentered;
    walk.ways_in_of(crystal) = graph.predecessors[crystal] & sources;
    if (walk.ways_in_of(crystal) == 0) {
      return false;
    }
    if (holds_one(walk.ways_in_of(crystal))) {
      single_way_in |= bit_of(crystal);
    }
    if (walk.steps_of(crystal) == 0) {
      walk.dead_ends |= bit_of(crystal);
    }
  }
  if (walk.steps_of(start) == 0 || holds_several(walk.dead_ends) ||
      !force_single_ways_in(walk, single_way_in)) {
    return false;
  }
  clear_trail(walk);  // the walk never backs up past its start
  return true;
}

bool constrain_step(walk_constraints& walk, std::int32_t left, std::int32_t entered,
                    crystal_set unentered) {
  if (unentered == 0) {
    return true;  // the walk is complete
  }
  crystal_set single_way_in = 0;
  // The crystal left behind is no way in any more.
  for (crystal_set lost = walk.steps_of(left) & ~bit_of(entered); lost != 0; lost &= lost - 1) {
    const std::int32_t target = lowest_crystal(lost);
    set_ways_in(walk, target, walk.ways_in_of(target) & ~bit_of(left));
    if (walk.ways_in_of(target) == 0) {
      return false;
    }
    if (holds_one(walk.ways_in_of(target))) {
      single_way_in |= bit_of(target);
    }
  }
  // The crystal entered is no step target any more.
  walk.dead_ends &= ~bit_of(entered);
  for (crystal_set from = walk.ways_in_of(entered) & unentered; from != 0; from &= from - 1) {
    const std::int32_t crystal = lowest_crystal(from);
    set_steps(walk, crystal, walk.steps_of(crystal) & ~bit_of(entered));
    if (walk.steps_of(crystal) == 0) {
      walk.dead_ends |= bit_of(crystal);
    }
  }
  if (walk.steps_of(entered) == 0 || holds_several(walk.dead_ends)) {
    return false;
  }
  // A forced step from the crystal left hands its chain on to the crystal
  // entered, which now starts it.
  if ((walk.step_decided & bit_of(left)) != 0) {
    const std::int32_t last = walk.chain_end[left];
    set_chain_end(walk, entered, last);
    set_chain_end(walk, last, entered);
    walk.step_decided &= ~bit_of(left);
  }
  return force_single_ways_in(walk, single_way_in);
}

}  // namespace crystal
