// Closed alternating cycles, found by following the steps of crystals with
// two steps round and back, then each tried both ways against the chains of
// steps already taken.
#include "closed_cycles.h"

#include <array>

#include "alternating_cycles.h"

namespace crystal {
namespace {

struct closed_cycle {
  crystal_set members = 0;    // the crystals that step
  crystal_table one_way{};    // for each, its step one way round
  crystal_table other_way{};  // and the other
};

// Follows the cycle through `first`; false when it is not closed. `cycle`
// then holds the crystals met, none of which lies on a closed cycle: each
// was reached from the one before along a crystal with two ways in.
bool follow_cycle(const step_choices& choices, std::int32_t first, closed_cycle& cycle) {
  std::int32_t source = first;
  std::int32_t entered_other_way = lowest_crystal(choices.steps[first]);
  do {
    const crystal_set steps = choices.steps[source];
    if ((choices.still_to_step & bit_of(source)) == 0 || !holds_several(steps) ||
        (cycle.members & bit_of(source)) != 0) {
      return false;
    }
    const std::int32_t entered_one_way = lowest_crystal(steps & ~bit_of(entered_other_way));
    cycle.one_way[source] = entered_one_way;
    cycle.other_way[source] = entered_other_way;
    cycle.members |= bit_of(source);
    const crystal_set other_ways_in = choices.ways_in[entered_one_way] & ~bit_of(source);
    if (!holds_one(other_ways_in)) {
      return false;
    }
    source = lowest_crystal(other_ways_in);
    entered_other_way = entered_one_way;
  } while (source != first);
  return true;
}

// Whether taking the cycle one way round keeps the chains free of loops.
bool fits(const closed_cycle& cycle, chains taken, bool one_way) {
  taken.steps_left = table_cells;  // the closing step is not among these
  for (crystal_set rest = cycle.members; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (!taken.join(source, one_way ? cycle.one_way[source] : cycle.other_way[source])) {
      return false;
    }
  }
  return true;
}

// Takes cycle `index` one way round into `taken`; false when that closes a
// loop.
bool cycle_fits(const alternating_cycles& cycles, std::int32_t index, chains& taken, bool one_way) {
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (!taken.join(source, one_way ? cycles.one_way[source] : cycles.other_way[source])) {
      return false;
    }
  }
  return true;
}

// Whether cycles `index` on can each be taken some way round, in order,
// without closing a loop; true too when `nodes_left` runs out.
bool fits_in_order(const alternating_cycles& cycles, std::int32_t index, const chains& taken,
                   std::int32_t& nodes_left, std::uint64_t& nodes) {
  if (index == cycles.count || nodes_left <= 0) {
    return true;
  }
  --nodes_left;
  ++nodes;
  for (const bool one_way : {true, false}) {
    chains next = taken;
    if (cycle_fits(cycles, index, next, one_way) &&
        fits_in_order(cycles, index + 1, next, nodes_left, nodes)) {
      return true;
    }
  }
  return false;
}

// Takes every crystal of the cycle one way round and forces what follows.
bool take_way(step_choices& choices, const closed_cycle& cycle, bool one_way) {
  for (crystal_set members = cycle.members; members != 0; members &= members - 1) {
    const std::int32_t source = lowest_crystal(members);
    if (!choices.take(source, one_way ? cycle.one_way[source] : cycle.other_way[source])) {
      return false;
    }
  }
  return choices.force();
}

}  // namespace

bool closed_cycles_fit(const step_choices& choices, std::int32_t node_budget,
                       std::uint64_t& nodes) {
  alternating_cycles cycles;
  crystal_set looked_at = 0;
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t first = lowest_crystal(rest);
    if ((looked_at & bit_of(first)) != 0 || !holds_several(choices.steps[first])) {
      continue;
    }
    closed_cycle cycle;
    const bool closed = follow_cycle(choices, first, cycle);
    looked_at |= cycle.members;
    if (closed) {
      cycles.members[cycles.count] = cycle.members;
      for (crystal_set members = cycle.members; members != 0; members &= members - 1) {
        const std::int32_t source = lowest_crystal(members);
        cycles.one_way[source] = cycle.one_way[source];
        cycles.other_way[source] = cycle.other_way[source];
      }
      ++cycles.count;
    }
  }
  if (cycles.count < 2) {
    return true;  // one cycle alone was settled already
  }
  chains taken = choices.taken;
  taken.steps_left = table_cells;  // the closing step is not among these
  // Most sets of cycles fit the first way tried: each cycle the way that
  // fits what is taken before it, one way round when both do.
  chains greedy = taken;
  std::int32_t index = 0;
  for (; index < cycles.count; ++index) {
    chains next = greedy;
    if (!cycle_fits(cycles, index, next, true)) {
      next = greedy;
      if (!cycle_fits(cycles, index, next, false)) {
        break;
      }
    }
    greedy = next;
  }
  if (index == cycles.count) {
    return true;
  }
  std::int32_t nodes_left = node_budget;
  return fits_in_order(cycles, 0, taken, nodes_left, nodes);
}

bool settle_closed_cycles(step_choices& choices) {
  for (bool settled_one = true; settled_one;) {
    settled_one = false;
    crystal_set looked_at = 0;
    for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
      const std::int32_t first = lowest_crystal(rest);
      if ((looked_at & bit_of(first)) != 0 || !holds_several(choices.steps[first])) {
        continue;
      }
      closed_cycle cycle;
      const bool closed = follow_cycle(choices, first, cycle);
      looked_at |= cycle.members;
      if (!closed) {
        continue;
      }
      const bool one_fits = fits(cycle, choices.taken, true);
      const bool other_fits = fits(cycle, choices.taken, false);
      if (!one_fits && !other_fits) {
        return false;
      }
      if (one_fits && other_fits) {
        continue;
      }
      if (!take_way(choices, cycle, one_fits)) {
        return false;
      }
      settled_one = true;
      break;  // the sets have changed: look again from the start
    }
  }
  return true;
}

}  // namespace crystal
