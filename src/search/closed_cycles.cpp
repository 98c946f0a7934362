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
  // The node they make, as refuted nodes are remembered: the crystals that
  // step in the cycles still open, then a byte for each crystal (from 1),
  // which for a crystal those cycles enter is the last crystal of the
  // chain it begins, when one of theirs steps there, and otherwise 0.
  refuted_cycle_nodes::key node{};
};

// The search over the ways of a few closed cycles, in `order`. A way that
// closes a loop is refuted by the cycles whose steps the loop goes through,
// each taken the way it is: whatever is chosen for the others, that loop
// closes again. So when neither way of a cycle fits, the cycles that
// refuted them both, itself aside, are what the search must change; and when
// a refutation of one way does not go through the cycle itself, the other
// way meets it as well and is not tried. The search then goes straight back
// to the latest cycle it can change. Below `cycles_looked_at_from` cycles
// this costs less than the search below, whose nodes look at the cycles
// each choice changed: a node here costs a third as much, and so few
// cycles need few nodes; on `48 -16 -2 10 -36 …`, whose starts leave seven
// cycles, it refutes each start in 122 nodes, where the other takes 56
// choices, three nodes each.
struct few_closed_cycles_search {
  using chain_ends = std::array<std::uint8_t, table_cells>;
  const alternating_cycles& cycles;
  const cycle_order& order;
  std::int32_t nodes_left;
  std::uint64_t& nodes;
  const chain_ends& ends_before;                     // the chains' ends before any cycle is taken
  std::array<bool, table_cells> one_way{};           // for each cycle taken: its way
  std::array<std::uint8_t, table_cells> cycle_of{};  // each crystal that steps: its cycle
  crystal_set involved = 0;  // the cycles of every loop met: all that a no rests on

  few_closed_cycles_search(const alternating_cycles& searched, const cycle_order& search_order,
                           std::int32_t node_budget, std::uint64_t& nodes_counted,
                           const chain_ends& ends)
      : cycles(searched),
        order(search_order),
        nodes_left(node_budget),
        nodes(nodes_counted),
        ends_before(ends) {
    for (std::int32_t index = 0; index < cycles.count; ++index) {
      for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
        cycle_of[lowest_crystal(rest)] = static_cast<std::uint8_t>(index);
      }
    }
  }

  // The cycles whose steps make the loop that the step from `from` into
  // `into` closes. The chain from `into` to `from` runs along chains there
  // before any cycle was taken, each from a crystal to be entered to one
  // that steps, joined by the steps of the cycles taken: so it is followed
  // from chain to chain, not kept for every chain at every node, which
  // would make each node's copy of the chains five times as large.
  [[nodiscard]] crystal_set loop_cycles(std::int32_t from, std::int32_t into) const {
    crystal_set met = crystal_set{1} << cycle_of[from];
    for (std::int32_t at = ends_before[into]; at != from;) {
      const std::int32_t index = cycle_of[at];
      assert((cycles.members[index] & bit_of(at)) != 0);
      met |= crystal_set{1} << index;
      at = ends_before[one_way[index] ? cycles.one_way[at] : cycles.other_way[at]];
    }
    return met;
  }

  // Takes cycle `index` the way `one_way[index]` says; when that closes a
  // loop, `refuted_by` holds the cycles it goes through.
  bool take(chain_ends& end, std::int32_t index, crystal_set& refuted_by) {
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t from = lowest_crystal(rest);
      const std::int32_t into = one_way[index] ? cycles.one_way[from] : cycles.other_way[from];
      const std::int32_t first = end[from];
      const std::int32_t last = end[into];
      if (last == from) {
        refuted_by = loop_cycles(from, into);
        involved |= refuted_by;
        return false;
      }
      end[first] = static_cast<std::uint8_t>(last);
      end[last] = static_cast<std::uint8_t>(first);
    }
    return true;
  }

  // Whether the cycles from `place` on can each be taken some way round
  // without closing a loop; true too when the nodes run out. On a no,
  // `refuted_by` holds the cycles before `place` that refute it. The first
  // way is taken on a copy of the chains, the other on `end`, which the
  // caller has no more use for.
  bool fits(std::int32_t place, chain_ends& end, crystal_set& refuted_by) {
    if (place == cycles.count || nodes_left <= 0) {
      return true;
    }
    --nodes_left;
    ++nodes;
    const std::int32_t index = order[place];
    const crystal_set own = crystal_set{1} << index;
    const auto way_fits = [&](bool way, chain_ends& next, crystal_set& way_refuted_by) {
      one_way[index] = way;
      return take(next, index, way_refuted_by) && fits(place + 1, next, way_refuted_by);
    };
    crystal_set one_way_refuted_by = 0;
    {
      chain_ends next = end;
      if (way_fits(true, next, one_way_refuted_by)) {
        return true;
      }
    }
    if ((one_way_refuted_by & own) == 0) {
      refuted_by = one_way_refuted_by;  // the other way meets the same loop
      return false;
    }
    crystal_set other_way_refuted_by = 0;
    if (way_fits(false, end, other_way_refuted_by)) {
      return true;
    }
    refuted_by = refuted_either_way(one_way_refuted_by, other_way_refuted_by, own);
    return false;
  }
};

// A node of the search below looks at both ways of each cycle that its choice
// may have changed: it costs about three times what a node without those
// looks did, and counts as three against the nodes a search may take, which
// are weighed against walk prefixes.
constexpr std::int32_t nodes_per_choice = 3;
constexpr std::int32_t cycles_looked_at_from = 9;

// The search over the ways of the closed cycles, in `order`. A way that
// closes a loop is refuted by the cycles whose steps the loop goes through,
// each taken the way it is: whatever is chosen for the others, that loop
// closes again. After each choice, every open cycle whose steps enter a
// chain the choice changed is looked at both ways: one that a loop leaves a
// single way is taken that way (because of the cycles of that loop), and
// one that loops leave no way refutes the node. A no rests on the cycles
// chosen, not on those taken because of others, which stand for the cycles
// that made them. So when neither way of a chosen cycle fits, the chosen
// cycles that refuted them both, itself aside, are what the search must
// change; and when a refutation of one way does not go through the cycle
// itself, the other way meets it as well and is not tried. The search then
// goes straight back to the latest cycle it can change.
struct closed_cycle_search {
  const alternating_cycles& cycles;  // numbered in the order they are taken
  std::int32_t nodes_left;
  std::uint64_t& nodes;
  crystal_set involved = 0;   // the cycles of every loop met: all that a no rests on
  cycles_taken_because made;  // the cycles taken because loops left them one way
  // For each crystal a cycle steps into (`targets`, the only crystals they
  // are read for): that cycle, and the crystal of it that steps there one
  // way and the other. Only a closed cycle's own crystals step into its
  // targets, each of them one way.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled for `targets`
  std::array<std::uint8_t, table_cells> target_cycle;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled for `targets`
  std::array<std::uint8_t, table_cells> entered_one_way_from;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled for `targets`
  std::array<std::uint8_t, table_cells> entered_other_way_from;
  crystal_set targets = 0;
  // Nodes refuted before, by this search or another over closed cycles of
  // the same ring; none when null.
  refuted_cycle_nodes* refuted_nodes;
  crystal_set stepping = 0;  // the crystals of every cycle

  closed_cycle_search(const alternating_cycles& cycles_to_take, std::int32_t node_budget,
                      std::uint64_t& nodes_counted, refuted_cycle_nodes* refuted)
      : cycles(cycles_to_take),
        nodes_left(node_budget),
        nodes(nodes_counted),
        refuted_nodes(refuted) {
    for (std::int32_t index = 0; index < cycles.count; ++index) {
      for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
        const std::int32_t source = lowest_crystal(rest);
        target_cycle[cycles.one_way[source]] = static_cast<std::uint8_t>(index);
        entered_one_way_from[cycles.one_way[source]] = static_cast<std::uint8_t>(source);
        entered_other_way_from[cycles.other_way[source]] = static_cast<std::uint8_t>(source);
        targets |= bit_of(cycles.one_way[source]);
      }
      stepping |= cycles.members[index];
    }
  }

  // The node of the chains before any cycle is taken. What is left to
  // search reads only which crystals step in the open cycles (each has its
  // two steps on the ring left, and the crystals they enter no other ways
  // in, so the crystals tell the cycles) and, for each crystal they enter,
  // the last crystal of the chain it begins, when that is one of theirs: a
  // loop closes only where such a chain leads back to its crystal, and the
  // chain ending at a crystal begins at a crystal they enter, or at one
  // never stepped into again. A crystal of a cycle taken is in the middle
  // of a chain, so a chain's last crystal is either in an open cycle or in
  // none, and its first either entered by an open cycle or by none.
  void describe_node(cycle_chains& taken) const {
    taken.node.fill(0);
    taken.node[0] = stepping;
    for (crystal_set rest = targets; rest != 0; rest &= rest - 1) {
      note_chain(taken, lowest_crystal(rest), taken.end[lowest_crystal(rest)]);
    }
  }
  // Notes in the node that the chain beginning at `first` now ends at `last`.
  void note_chain(cycle_chains& taken, std::int32_t first, std::int32_t last) const {
    if ((targets & bit_of(first)) != 0) {
      node_bytes(taken)[first - 1] =
          (stepping & bit_of(last)) != 0 ? static_cast<std::uint8_t>(last) : std::uint8_t{0};
    }
  }
  static std::uint8_t* node_bytes(cycle_chains& taken) {
    return reinterpret_cast<std::uint8_t*>(&taken.node[1]);
  }

  // Whether taking cycle `index` that way round closes a loop through the
  // step of `from` with the chains `taken`; then `loop` holds the cycles it
  // goes through. Each step's target leads along its chain to the chain's
  // last crystal, which steps in the same cycle or not. A trail that runs
  // into a loop without `from` has found one all the same.
  bool closes_loop_from(const cycle_chains& taken, std::int32_t index, bool one_way,
                        std::int32_t from, crystal_set& loop) const {
    const crystal_table& target = one_way ? cycles.one_way : cycles.other_way;
    const crystal_set members = cycles.members[index];
    crystal_set trail = 0;
    std::int32_t at = from;
    while (true) {
      trail |= bit_of(at);
      const std::int32_t next = taken.end[target[at]];
      if ((members & bit_of(next)) == 0) {
        return false;  // the trail leaves the cycle
      }
      if ((trail & bit_of(next)) != 0) {
        loop = crystal_set{1} << index;
        std::int32_t round = next;
        do {
          loop |= taken.cycles_in[target[round]];
          round = taken.end[target[round]];
        } while (round != next);
        return true;
      }
      at = next;
    }
  }

  // Whether taking cycle `index` that way round closes a loop through any
  // of its steps.
  bool way_closes_loop(const cycle_chains& taken, std::int32_t index, bool one_way,
                       crystal_set& loop) const {
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      if (closes_loop_from(taken, index, one_way, lowest_crystal(rest), loop)) {
        return true;
      }
    }
    return false;
  }

  // Takes cycle `index` that way round; returns the crystals stepped into
  // whose chains it changed.
  crystal_set take(cycle_chains& taken, std::int32_t index, bool one_way) const {
    crystal_set changed = 0;
    const std::uint32_t own = std::uint32_t{1} << index;
    const crystal_table& target = one_way ? cycles.one_way : cycles.other_way;
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t from = lowest_crystal(rest);
      const std::int32_t into = target[from];
      const std::int32_t first = taken.end[from];
      const std::int32_t last = taken.end[into];
      const std::uint32_t joined = taken.cycles_in[from] | taken.cycles_in[into] | own;
      taken.end[first] = static_cast<std::uint8_t>(last);
      taken.end[last] = static_cast<std::uint8_t>(first);
      taken.cycles_in[first] = joined;
      taken.cycles_in[last] = joined;
      changed |= bit_of(first);
      node_bytes(taken)[into - 1] = 0;  // entered
      note_chain(taken, first, last);
    }
    taken.node[0] &= ~cycles.members[index];
    return changed;
  }

  // Takes every open cycle that loops leave one way; false when loops leave
  // one none, and then `refuted_by` holds the chosen cycles that rests on.
  // Open cycles fitted both ways before the chains beginning at `changed`
  // changed, so a loop now closes through a step into one of those.
  bool take_forced(cycle_chains& taken, crystal_set& open, crystal_set changed,
                   crystal_set& made_here, crystal_set& refuted_by) {
    for (changed &= targets; changed != 0;) {
      const std::int32_t into = lowest_crystal(changed);
      changed &= changed - 1;
      const std::int32_t index = target_cycle[into];
      const crystal_set own = crystal_set{1} << index;
      if ((open & own) == 0) {
        continue;
      }
      crystal_set one_loop = 0;
      crystal_set other_loop = 0;
      bool one_closes = closes_loop_from(taken, index, true, entered_one_way_from[into], one_loop);
      bool other_closes =
          closes_loop_from(taken, index, false, entered_other_way_from[into], other_loop);
      if (!one_closes && !other_closes) {
        continue;
      }
      // More of the cycle's chains may have changed: the way left is looked
      // at through every step before it is taken.
      if (!one_closes) {
        one_closes = way_closes_loop(taken, index, true, one_loop);
      } else if (!other_closes) {
        other_closes = way_closes_loop(taken, index, false, other_loop);
      }
      involved |= one_loop | other_loop;
      if (one_closes && other_closes) {
        refuted_by = made.chosen_behind((one_loop | other_loop) & ~own);
        return false;
      }
      changed |= take(taken, index, other_closes) & targets;
      made.note(index, (one_closes ? one_loop : other_loop) & ~own);
      made_here |= own;
      open &= ~own;
    }
    return true;
  }

  // Whether the open cycles can each be taken some way round without
  // closing a loop, the chains beginning at `changed` having changed since
  // they all fitted both ways; true too when the nodes run out. On a no,
  // `refuted_by` holds the chosen cycles that refute it. The first way is
  // taken on a copy of the chains, the other on `taken`, which the caller
  // has no more use for.
  bool fits(cycle_chains& taken, crystal_set open, crystal_set changed, crystal_set& refuted_by) {
    crystal_set made_here = 0;
    const bool fitted = fits_after_forcing(taken, open, changed, made_here, refuted_by);
    made.forget(made_here);
    return fitted;
  }

  bool fits_after_forcing(cycle_chains& taken, crystal_set open, crystal_set changed,
                          crystal_set& made_here, crystal_set& refuted_by) {
    if (!take_forced(taken, open, changed, made_here, refuted_by)) {
      return false;
    }
    if (open == 0 || nodes_left <= 0) {
      return true;
    }
    if (refuted_nodes == nullptr) {
      return choose(taken, open, refuted_by);
    }
    if (refuted_nodes->contains(taken.node)) {
      // It rests on the chains, which every cycle taken made.
      const crystal_set every_cycle = first_crystals(cycles.count);
      refuted_by = made.chosen_behind(every_cycle & ~open);
      involved = every_cycle;
      return false;
    }
    const refuted_cycle_nodes::key node = taken.node;  // the choices below change the chains
    if (choose(taken, open, refuted_by)) {
      return true;
    }
    refuted_nodes->insert(node);
    return false;
  }

  // Takes the next open cycle in order each way round, and searches on.
  bool choose(cycle_chains& taken, crystal_set open, crystal_set& refuted_by) {
    nodes_left -= nodes_per_choice;
    nodes += nodes_per_choice;
    // The cycles are numbered in the order they are taken.
    const std::int32_t index = std::countr_zero(open);
    const crystal_set own = crystal_set{1} << index;
    crystal_set one_way_refuted_by = 0;
    {
      cycle_chains next = taken;
      const crystal_set changed_one_way = take(next, index, true);
      if (fits(next, open & ~own, changed_one_way, one_way_refuted_by)) {
        return true;
      }
    }
    if ((one_way_refuted_by & own) == 0) {
      refuted_by = one_way_refuted_by;  // the other way meets the same loop
      return false;
    }
    crystal_set other_way_refuted_by = 0;
    const crystal_set changed_other_way = take(taken, index, false);
    if (fits(taken, open & ~own, changed_other_way, other_way_refuted_by)) {
      return true;
    }
    refuted_by = refuted_either_way(one_way_refuted_by, other_way_refuted_by, own);
    return false;
  }
};

// The cycles of `open` in the order of their ranks, those not ranked yet
// after the others in the order of most links (order_cycles), which ranks
// them.
void order_cycles_ranked(const alternating_cycles& cycles, const chains& taken, crystal_set open,
                         cycle_ranks& ranks, cycle_order& order) {
  const auto rank_of = [&](std::uint8_t index) {
    return ranks.of_lowest_crystal[lowest_crystal(cycles.members[index])];
  };
  std::int32_t count = 0;
  bool all_ranked = true;
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    order[count] = static_cast<std::uint8_t>(std::countr_zero(rest));
    all_ranked = all_ranked && rank_of(order[count]) != cycle_ranks::unranked;
    ++count;
  }
  if (!all_ranked) {
    order_cycles(cycles, taken, open, 0, order);
  }
  for (std::int32_t place = 1; place < count; ++place) {
    const std::uint8_t index = order[place];
    std::int32_t to = place;
    for (; to > 0 && rank_of(order[to - 1]) > rank_of(index); --to) {
      order[to] = order[to - 1];
    }
    order[to] = index;
  }
  for (std::int32_t place = 0; place < count; ++place) {
    std::uint8_t& rank = ranks.of_lowest_crystal[lowest_crystal(cycles.members[order[place]])];
    if (rank == cycle_ranks::unranked && ranks.next < cycle_ranks::unranked) {
      rank = ranks.next++;
    }
  }
}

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
  // Each way is followed before it is taken, not taken on a copy of the
  // chains: a step's two writes and the next step's reads of the same
  // ends would wait on each other.
  chains greedy = start;
  std::int32_t index = 0;
  for (; index < cycles.count; ++index) {
    const bool one_way = way_round_fits(cycles, index, true, greedy);
    if (!one_way && !way_round_fits(cycles, index, false, greedy)) {
      break;
    }
    const bool taken_round = take_way_round(cycles, index, one_way, greedy);
    assert(taken_round);
    static_cast<void>(taken_round);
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
    if (refuted->unrefuted_within(described, node_budget)) {
      return true;
    }
  }
  cycle_order order;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
  if (refuted != nullptr && cycles.count >= cycles_looked_at_from) {
    order_cycles_ranked(cycles, start, first_crystals(cycles.count), refuted->closed_cycle_ranks(),
                        order);
  } else {
    order_cycles(cycles, start, first_crystals(cycles.count), 0, order);
  }
  assert(cycles.count <= 32);  // each cycle has two crystals or more
  cycle_chains chains_before;
  std::transform(start.end.begin(), start.end.end(), chains_before.end.begin(),
                 [](crystal_cell end) { return static_cast<std::uint8_t>(end); });
  crystal_set refuted_by = 0;
  crystal_set involved = 0;
  // Running out of nodes says the cycles may fit: a no is always the search's.
  bool fit = true;
  if (cycles.count < cycles_looked_at_from) {
    few_closed_cycles_search search{cycles, order, node_budget, nodes, chains_before.end};
    few_closed_cycles_search::chain_ends end = chains_before.end;
    fit = search.fits(0, end, refuted_by);
    involved = search.involved;
  } else {
    // Numbered in the order they are taken, each node takes the lowest
    // open cycle next.
    alternating_cycles in_order = cycles;
    in_order.even = 0;
    for (std::int32_t place = 0; place < cycles.count; ++place) {
      in_order.members[place] = cycles.members[order[place]];
      in_order.even |= ((cycles.even >> order[place]) & 1U) << place;
    }
    closed_cycle_search search{in_order, node_budget, nodes,
                               refuted != nullptr ? &refuted->closed_cycle_nodes() : nullptr};
    search.describe_node(chains_before);
    // Each cycle fits both ways alone, so none needs looking at before a
    // choice.
    fit = search.fits(chains_before, first_crystals(cycles.count), 0, refuted_by);
    for (crystal_set rest = search.involved; rest != 0; rest &= rest - 1) {
      involved |= crystal_set{1} << order[std::countr_zero(rest)];
    }
  }
  if (refuted != nullptr) {
    if (fit) {
      refuted->insert_unrefuted(described, node_budget);
    } else {
      refuted->insert(described);
      refuted->insert_core(cycles, start, involved);
    }
  }
  return fit;
}

}  // namespace crystal
