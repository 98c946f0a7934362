// Closed alternating cycles, found by following the steps of crystals with
// two steps round and back, then each tried both ways against the chains of
// steps already taken, and then all together.
#include "closed_cycles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>

namespace crystal {
namespace {

// Follows the cycle through `first` into the next cell of `cycles`; false
// when it is not closed, and then `met` holds the crystals met, none of
// which lies on a closed cycle: each was reached from the one before along a
// crystal with two ways in, so a closed cycle through one of them would run
// through `first` as well. Only a closed cycle is counted. Crystals met
// before (`met_before`) lie on no closed cycle, nor does any trail that
// meets one of them: both run along the same crystals. The cycle is
// followed both ways from `first` at once, each way one crystal at a time,
// so that the two trails of reads overlap; it is closed when they meet.
bool follow_cycle(const step_choices& choices, std::int32_t first, crystal_set met_before,
                  alternating_cycles& cycles, crystal_set& met) {
  const crystal_set may_step = choices.still_to_step & ~met_before;
  crystal_set members = bit_of(first);
  // Whether a crystal not met yet on this trail may lie on the cycle.
  const auto may_join = [&](std::int32_t crystal) {
    return (may_step & ~members & bit_of(crystal)) != 0 && holds_several(choices.steps[crystal]);
  };
  // The one crystal other than `from` that steps into `target`; 0 when
  // there is not exactly one.
  const auto other_way_in = [&](std::int32_t target, std::int32_t from) {
    const crystal_set others = choices.ways_in[target] & ~bit_of(from);
    return holds_one(others) ? lowest_crystal(others) : 0;
  };
  cycles.other_way[first] = lowest_crystal(choices.steps[first]);
  cycles.one_way[first] = lowest_crystal(choices.steps[first] & ~bit_of(cycles.other_way[first]));
  // An end of the trail: the crystal put on it last at that end, and the
  // one beyond it (0 when there is not exactly one). Ahead, each crystal
  // enters one way what the next enters the other way; behind, the reverse.
  struct trail_end {
    std::int32_t last;
    std::int32_t beyond;
    crystal_table& way_back;  // toward the first crystal
    crystal_table& way_on;    // away from it
  };
  enum class trail { grown, closed, open };
  // Puts the crystal beyond `at` on the trail, unless the trail closes
  // there (it meets the other end) or cannot go on.
  const auto grow = [&](trail_end& at, const trail_end& other) {
    const std::int32_t crystal = at.beyond;
    if (crystal == 0) {
      return trail::open;
    }
    if ((members & bit_of(crystal)) != 0) {
      return crystal == other.last ? trail::closed : trail::open;
    }
    if (!may_join(crystal)) {
      return trail::open;
    }
    at.way_back[crystal] = at.way_on[at.last];
    at.way_on[crystal] = lowest_crystal(choices.steps[crystal] & ~bit_of(at.way_back[crystal]));
    members |= bit_of(crystal);
    at.last = crystal;
    at.beyond = other_way_in(at.way_on[crystal], crystal);
    return trail::grown;
  };
  trail_end ahead{first, other_way_in(cycles.one_way[first], first), cycles.other_way,
                  cycles.one_way};
  trail_end behind{first, other_way_in(cycles.other_way[first], first), cycles.one_way,
                   cycles.other_way};
  trail reached = trail::grown;
  while (reached == trail::grown) {
    reached = grow(ahead, behind);
    if (reached == trail::grown) {
      reached = grow(behind, ahead);
    }
  }
  const bool closed = reached == trail::closed;
  met = members;
  if (closed) {
    cycles.members[cycles.count++] = members;
  }
  return closed;
}

// Chains as the search over closed cycles takes their ways: at both ends
// of each chain, the cycles whose steps it holds, so that a loop names its
// cycles at once. A ring holds at most 24 closed cycles. The ends are bytes
// here: the search copies these tables at every node, which costs more than
// the reads that wider cells would save.
struct cycle_chains {
  std::array<std::uint8_t, table_cells> end{};
  std::array<std::uint32_t, table_cells> cycles_in{};
};

// The search over the ways of the closed cycles, in `order`. A way that
// closes a loop is refuted by the cycles whose steps the loop goes through,
// each taken the way it is: whatever is chosen for the others, that loop
// closes again. So when neither way of a cycle fits, the cycles that
// refuted them both, itself aside, are what the search must change; and when
// a refutation of one way does not go through the cycle itself, the other
// way meets it as well and is not tried. The search then goes straight back
// to the latest cycle it can change.
struct closed_cycle_search {
  const alternating_cycles& cycles;
  const cycle_order& order;
  std::int32_t nodes_left;
  std::uint64_t& nodes;
  std::array<bool, table_cells> one_way{};  // for each cycle taken: its way
  crystal_set involved = 0;                 // the cycles of every loop met: all that a no rests on

  // Takes cycle `index` the way `one_way[index]` says; when that closes a
  // loop, `refuted_by` holds the cycles it goes through.
  bool take(cycle_chains& taken, std::int32_t index, crystal_set& refuted_by) {
    const std::uint32_t own = std::uint32_t{1} << index;
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t from = lowest_crystal(rest);
      const std::int32_t into = one_way[index] ? cycles.one_way[from] : cycles.other_way[from];
      const std::int32_t first = taken.end[from];
      const std::int32_t last = taken.end[into];
      if (last == from) {
        refuted_by = taken.cycles_in[from] | own;
        involved |= refuted_by;
        return false;
      }
      const std::uint32_t joined = taken.cycles_in[from] | taken.cycles_in[into] | own;
      taken.end[first] = static_cast<std::uint8_t>(last);
      taken.end[last] = static_cast<std::uint8_t>(first);
      taken.cycles_in[first] = joined;
      taken.cycles_in[last] = joined;
    }
    return true;
  }

  // Whether the cycles from `place` on can each be taken some way round
  // without closing a loop; true too when the nodes run out. On a no,
  // `refuted_by` holds the cycles before `place` that refute it. The first
  // way is taken on a copy of the chains, the other on `taken`, which the
  // caller has no more use for.
  bool fits(std::int32_t place, cycle_chains& taken, crystal_set& refuted_by) {
    if (place == cycles.count || nodes_left <= 0) {
      return true;
    }
    --nodes_left;
    ++nodes;
    const std::int32_t index = order[place];
    const crystal_set own = crystal_set{1} << index;
    const auto way_fits = [&](bool way, cycle_chains& next, crystal_set& way_refuted_by) {
      one_way[index] = way;
      return take(next, index, way_refuted_by) && fits(place + 1, next, way_refuted_by);
    };
    crystal_set one_way_refuted_by = 0;
    {
      cycle_chains next = taken;
      if (way_fits(true, next, one_way_refuted_by)) {
        return true;
      }
    }
    if ((one_way_refuted_by & own) == 0) {
      refuted_by = one_way_refuted_by;  // the other way meets the same loop
      return false;
    }
    crystal_set other_way_refuted_by = 0;
    if (way_fits(false, taken, other_way_refuted_by)) {
      return true;
    }
    if ((other_way_refuted_by & own) == 0) {
      refuted_by = other_way_refuted_by;
      return false;
    }
    refuted_by = (one_way_refuted_by | other_way_refuted_by) & ~own;
    return false;
  }
};

// Takes every crystal of the cycle one way round and forces what follows.
bool take_way(step_choices& choices, const alternating_cycles& cycles, std::int32_t index,
              bool one_way) {
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (!choices.take(source, one_way ? cycles.one_way[source] : cycles.other_way[source])) {
      return false;
    }
  }
  return choices.force();
}

}  // namespace

bool settle_closed_cycles(step_choices& choices, alternating_cycles& open_cycles) {
  for (bool settled_one = true; settled_one;) {
    settled_one = false;
    open_cycles.count = 0;
    crystal_set looked_at = 0;
    for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
      const std::int32_t first = lowest_crystal(rest);
      if ((looked_at & bit_of(first)) != 0 || !holds_several(choices.steps[first])) {
        continue;
      }
      crystal_set met = 0;
      const bool closed = follow_cycle(choices, first, looked_at, open_cycles, met);
      looked_at |= met;
      if (!closed) {
        continue;
      }
      const std::int32_t index = open_cycles.count - 1;
      chains taken = choices.taken;
      taken.steps_left = table_cells;  // the closing step is not among these
      chains other = taken;
      const bool one_fits = take_way_round(open_cycles, index, true, taken);
      const bool other_fits = take_way_round(open_cycles, index, false, other);
      if (!one_fits && !other_fits) {
        return false;
      }
      if (one_fits && other_fits) {
        continue;
      }
      if (!take_way(choices, open_cycles, index, one_fits)) {
        return false;
      }
      settled_one = true;
      break;  // the sets have changed: look again from the start
    }
  }
  return true;
}

bool closed_cycles_fit(const alternating_cycles& cycles, const chains& taken,
                       refuted_cycle_sets* refuted, std::int32_t node_budget,
                       std::uint64_t& nodes) {
  if (cycles.count < 2) {
    return true;  // one cycle alone was settled already
  }
  chains start = taken;
  start.steps_left = table_cells;  // the closing step is not among these
  // Most sets of cycles fit the first way tried: each cycle the way that
  // fits what is taken before it, one way round when both do.
  chains greedy = start;
  std::int32_t index = 0;
  for (; index < cycles.count; ++index) {
    chains next = greedy;
    if (!take_way_round(cycles, index, true, next)) {
      next = greedy;
      if (!take_way_round(cycles, index, false, next)) {
        break;
      }
    }
    greedy = next;
  }
  if (index == cycles.count) {
    return true;
  }
  refuted_cycle_sets::description described;
  if (refuted != nullptr) {
    refuted_cycle_sets::describe(cycles, start, false, described);
    if (refuted->contains(described) || refuted->contains_core(cycles, start)) {
      return false;
    }
  }
  cycle_order order;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
  order_cycles(cycles, start, first_crystals(cycles.count), 0, order);
  assert(cycles.count <= 32);  // each cycle has two crystals or more
  closed_cycle_search search{cycles, order, node_budget, nodes};
  cycle_chains chains_before;
  std::transform(start.end.begin(), start.end.end(), chains_before.end.begin(),
                 [](crystal_cell end) { return static_cast<std::uint8_t>(end); });
  crystal_set refuted_by = 0;
  // Running out of nodes says the cycles may fit: a no is always the search's.
  if (!search.fits(0, chains_before, refuted_by)) {
    if (refuted != nullptr) {
      refuted->insert(described);
      refuted->insert_core(cycles, start, search.involved);
    }
    return false;
  }
  return true;
}

}  // namespace crystal
