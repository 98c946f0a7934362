// The two ways of each alternating cycle, searched with loops and parity
// checked after each choice. Chains are small fixed tables copied at each
// node; nothing is allocated.
#include "alternating_cycles.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

namespace crystal {

// What the search in order keeps for every node: the order of the cycles,
// the even ones, and for each crystal of an open cycle, that cycle's bit.
// (Its own table rather than `find_cycle_bits`: the search in order needs
// no crystals entered, and a short one pays for every table it fills.)
struct cycle_search::in_order {
  cycle_order order{};
  crystal_set cycles = 0;  // those the search takes
  crystal_set even = 0;
  crystal_set pairs = 0;  // those of two crystals
  std::array<crystal_set, table_cells> cycle_bit{};
};

namespace {

// The cycles of `first`, then the others of `open`; within each, the
// longest first. A long cycle's way round joins the most chains, so the
// loops it closes with the others, and the ways they force, come soonest.
void order_longest_first(const alternating_cycles& cycles, crystal_set open, crystal_set first,
                         cycle_order& order) {
  std::array<std::int32_t, table_cells> length{};  // of the cycle in each place
  std::int32_t placed = 0;
  for (const crystal_set group : {open & first, open & ~first}) {
    const std::int32_t group_start = placed;
    for (crystal_set rest = group; rest != 0; rest &= rest - 1) {
      const std::int32_t index = std::countr_zero(rest);
      const std::int32_t steps = set_size(cycles.members[index]);
      std::int32_t place = placed++;
      for (; place > group_start && length[place - 1] < steps; --place) {
        order[place] = order[place - 1];
        length[place] = length[place - 1];
      }
      order[place] = static_cast<std::uint8_t>(index);
      length[place] = steps;
    }
  }
}

}  // namespace

void find_alternating_cycles(const step_choices& choices, alternating_cycles& cycles) {
  for (crystal_set rest = choices.still_to_step; rest != 0;) {
    const std::int32_t first = lowest_crystal(rest);
    const crystal_set first_bit = bit_of(first);
    // Each crystal has just two steps and each target two ways in, one of
    // them the way the trail came by: the other is the rest of the set. The
    // cycle is followed both ways from its first crystal at once, each way
    // one crystal at a time, so that the two trails of reads overlap.
    const crystal_set entered_other_bit = choices.steps[first] & (0 - choices.steps[first]);
    const crystal_set entered_one_bit = choices.steps[first] ^ entered_other_bit;
    assert(holds_one(entered_one_bit));
    cycles.one_way[first] = lowest_crystal(entered_one_bit);
    cycles.other_way[first] = lowest_crystal(entered_other_bit);
    crystal_set members = first_bit;
    bool odd_count = true;
    // Ahead: the next crystal and what it enters the other way; behind: the
    // crystal before and what it enters one way.
    crystal_set ahead_bit = choices.ways_in[cycles.one_way[first]] ^ first_bit;
    crystal_set ahead_other_bit = entered_one_bit;
    crystal_set behind_bit = choices.ways_in[cycles.other_way[first]] ^ first_bit;
    crystal_set behind_one_bit = entered_other_bit;
    // Puts a crystal on the cycle, given the step it takes one way (into
    // `known_bit`, written into `known_way`); its other step is the rest of
    // its steps, written into `new_way` and returned.
    const auto put_on_cycle = [&](crystal_set crystal_bit, crystal_set known_bit,
                                  crystal_table& known_way, crystal_table& new_way) {
      const std::int32_t crystal = lowest_crystal(crystal_bit);
      assert(holds_several(choices.steps[crystal]));
      const crystal_set new_bit = choices.steps[crystal] ^ known_bit;
      known_way[crystal] = lowest_crystal(known_bit);
      new_way[crystal] = lowest_crystal(new_bit);
      members |= crystal_bit;
      odd_count = !odd_count;
      return new_bit;
    };
    while ((ahead_bit & members) == 0) {
      ahead_other_bit = put_on_cycle(ahead_bit, ahead_other_bit, cycles.other_way, cycles.one_way);
      const crystal_set next_ahead_bit =
          choices.ways_in[lowest_crystal(ahead_other_bit)] ^ ahead_bit;
      if ((behind_bit & members) != 0) {
        break;
      }
      behind_one_bit = put_on_cycle(behind_bit, behind_one_bit, cycles.one_way, cycles.other_way);
      behind_bit = choices.ways_in[lowest_crystal(behind_one_bit)] ^ behind_bit;
      ahead_bit = next_ahead_bit;
    }
    rest &= ~members;
    cycles.members[cycles.count] = members;
    if (!odd_count) {
      cycles.even |= crystal_set{1} << cycles.count;
    }
    ++cycles.count;
  }
}

// Loops closed when every open cycle is taken one way round.
std::int32_t cycle_search::loops_one_way(chains taken, crystal_set open) const {
  std::int32_t loops = 0;
  for (; open != 0; open &= open - 1) {
    const std::int32_t index = std::countr_zero(open);
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t source = lowest_crystal(rest);
      const std::int32_t into = cycles.one_way[source];
      const std::int32_t first = taken.end[source];
      const std::int32_t last = taken.end[into];
      if (last == source) {
        ++loops;
      } else {
        taken.end[first] = static_cast<crystal_cell>(last);
        taken.end[last] = static_cast<crystal_cell>(first);
      }
    }
  }
  return loops;
}

namespace {

// A search's first nodes hold nearly all of its cycles, which were looked
// up as a set already (refuted_cycle_sets).
constexpr std::int32_t remembered_from_node = 2;
// A node of the search in order with fewer open cycles than this costs
// less to search than to look up.
constexpr std::int32_t in_order_remembered_from_cycles = 5;
// Once this many nodes are remembered, one must be met again for every so
// many remembered, or the search stops looking them up.
constexpr std::int32_t trial_nodes_remembered = 32;
constexpr std::int32_t remembered_per_node_met_again = 16;
// A node of the search in order costs less than one of the other search, so
// its nodes must be met again more often to pay for looking them up.
constexpr std::int32_t in_order_remembered_per_node_met_again = 4;
// Searches in order keep what each no rests on while, after the first
// choices, one choice in four is gone back past without its other way:
// without the record, the last few cycles' ways are followed, not taken,
// which the record must save more than a node in eight to beat.
constexpr std::int32_t trial_choices_kept = 16;
constexpr std::int32_t choices_kept_per_choice_passed = 4;
// A node of the search in order with this many open cycles or fewer
// follows every way of them: a way followed costs a few reads of the chains
// a step, where a node copies them and takes its steps. With more, the
// loops a search closes early rule out more ways than following tries.
constexpr std::int32_t most_cycles_followed = 5;
// A search over fewer cycles than this looks at every one at every node,
// and branches on the widest first.
constexpr std::int32_t cycles_noted_from = 8;
// Searches over this many cycles or more, with at most two even ones, are
// taken node by node or in order, whichever has cost less on the ring (the
// first of them both ways). Their costs are counted in tenths of a cycle
// node, a set of ways followed costing a tenth (the fit of times on counts
// prices it nearer a twentieth, which chooses alike). The kind not taken is
// tried again once the other has cost, since, eight times what it costs,
// and a search in order is given up past twice what a search node by node
// costs on average.
constexpr std::int32_t many_cycles_from = 9;
constexpr std::int64_t tenths_a_node = 10;
constexpr std::int64_t tenths_a_way_followed = 1;
constexpr std::int64_t other_kind_again = 8;
constexpr std::int64_t in_order_budget_times = 2;

}  // namespace

bool cycle_search::odd_parity_wrong(const chains& taken) const {
  return cycles.even == 0 && loops_one_way(taken, first_crystals(cycles.count)) % 2 == 0;
}

bool cycle_search::looks_up_node() {
  return refuted_nodes != nullptr && ++nodes_here > remembered_from_node &&
         (nodes_remembered < trial_nodes_remembered ||
          nodes_met_again * remembered_per_node_met_again >= nodes_remembered);
}

bool cycle_search::looks_up_node_in_order() {
  if (refuted_nodes == nullptr || refuted_nodes->in_order_looks_stopped ||
      ++in_order_nodes_here <= remembered_from_node) {
    return false;
  }
  if (refuted_nodes->in_order_remembered >= trial_nodes_remembered &&
      refuted_nodes->in_order_met_again * in_order_remembered_per_node_met_again <
          refuted_nodes->in_order_remembered) {
    refuted_nodes->in_order_looks_stopped = true;
    return false;
  }
  return true;
}

template <typename searcher>
bool cycle_search::search_unless_refuted(crystal_set open, const chain_ends& end,
                                         searcher search_below, std::int32_t& remembered,
                                         std::int32_t& met_again) {
  refuted_cycle_nodes::key node;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
  refuted_cycle_nodes::describe(cycles, open, end, node);
  if (refuted_nodes->contains(node)) {
    ++met_again;
    return false;
  }
  if (!search_below()) {
    if (ran_out_) {
      return false;  // given up, not refuted
    }
    refuted_nodes->insert(node);
    ++remembered;
    return false;
  }
  return true;
}

bool refuted_cycle_nodes::search_kind_costs::in_order_cheaper() const {
  // Averages compared: cost[1] / searches[1] < cost[0] / searches[0].
  return searches[0] != 0 && searches[1] != 0 && cost[1] * searches[0] < cost[0] * searches[1];
}

bool refuted_cycle_nodes::search_kind_costs::in_order_next() const {
  if (searches[1] == 0) {
    return true;  // the first search found ways node by node
  }
  const bool cheaper = in_order_cheaper();
  const std::int32_t other = cheaper ? 0 : 1;
  const bool other_due = cost_since_other * searches[other] >= other_kind_again * cost[other];
  return cheaper != other_due;
}

std::int64_t refuted_cycle_nodes::search_kind_costs::in_order_budget() const {
  assert(searches[0] > 0);  // the first search goes node by node
  return in_order_budget_times * cost[0] / searches[0] + tenths_a_node;
}

void refuted_cycle_nodes::search_kind_costs::record(bool in_order, std::int64_t search_cost) {
  const std::int32_t kind = in_order ? 1 : 0;
  cost_since_other = in_order == in_order_cheaper() ? cost_since_other + search_cost : 0;
  cost[kind] += search_cost;
  ++searches[kind];
}

bool cycle_search::complete(chains taken, crystal_set open) {
  const crystal_set open_even = open & cycles.even;
  if (refuted_nodes == nullptr || set_size(open) < many_cycles_from ||
      holds_several(open_even & (open_even - 1))) {
    return complete(taken, open, open);
  }
  refuted_cycle_nodes::search_kind_costs& kinds = refuted_nodes->many_cycles;
  start_costing();
  if (kinds.searches[0] == 0) {
    // The first search goes node by node and, when that refutes the
    // cycles, in order too, given up where node by node ended: what the two
    // kinds cost on the same cycles says more of the ring than what they
    // cost on two searches.
    const bool completes = complete(taken, open, open);
    const std::int64_t by_node_cost = cost_since_search_began();
    kinds.record(false, by_node_cost);
    if (!completes) {
      start_costing();
      const bool in_order_completes = complete_in_order_within(taken, open, by_node_cost);
      assert(!in_order_completes);
      static_cast<void>(in_order_completes);
      kinds.record(true, cost_since_search_began());
      ran_out_ = false;
    }
    return completes;
  }
  if (kinds.in_order_next()) {
    const bool completes = complete_in_order_within(taken, open, kinds.in_order_budget());
    kinds.record(true, cost_since_search_began());
    if (!ran_out_) {
      return completes;
    }
    ran_out_ = false;
    start_costing();
  }
  const bool completes = complete(taken, open, open);
  kinds.record(false, cost_since_search_began());
  return completes;
}

bool cycle_search::complete_in_order_within(const chains& taken, crystal_set open,
                                            std::int64_t budget) {
  in_order_from_root_ = true;
  in_order_budget_ = budget;
  const bool completes = complete(taken, open, open);
  in_order_from_root_ = false;
  in_order_budget_ = std::numeric_limits<std::int64_t>::max();
  return completes;
}

void cycle_search::start_costing() {
  nodes_before_ = nodes;
  ways_before_ = ways_followed;
}

std::int64_t cycle_search::cost_since_search_began() const {
  return tenths_a_node * static_cast<std::int64_t>(nodes - nodes_before_) +
         tenths_a_way_followed * static_cast<std::int64_t>(ways_followed - ways_before_);
}

bool cycle_search::out_of_budget() {
  if (!ran_out_ && in_order_budget_ != std::numeric_limits<std::int64_t>::max() &&
      cost_since_search_began() > in_order_budget_) {
    ran_out_ = true;
  }
  return ran_out_;
}

bool cycle_search::complete(chains taken, crystal_set open, crystal_set to_look_at) {
  if (!looks_up_node()) {
    return complete_node(taken, open, to_look_at);
  }
  return search_unless_refuted(
      open, taken.end, [&] { return complete_node(taken, open, to_look_at); }, nodes_remembered,
      nodes_met_again);
}

std::int32_t cycle_search::widest_cycle(crystal_set open) const {
  std::int32_t widest = std::countr_zero(open);
  std::int32_t widest_size = 0;
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    const std::int32_t index = std::countr_zero(rest);
    const std::int32_t size = set_size(cycles.members[index]);  // steps in the cycle
    if (size > widest_size) {
      widest_size = size;
      widest = index;
    }
  }
  return widest;
}

std::int32_t cycle_search::next_in_branch_order(const chains& taken, crystal_set open) {
  if (!branch_order_found_) {
    order_cycles(cycles, taken, open, 0, branch_order_);
    branch_order_found_ = true;
  }
  // Every node below the first branch has fewer cycles open than it.
  std::int32_t place = 0;
  while ((open & (crystal_set{1} << branch_order_[place])) == 0) {
    ++place;
    assert(place < cycles.count);
  }
  return branch_order_[place];
}

void cycle_search::find_cycle_bits() {
  cycle_bits_found_ = true;
  cycle_stepping_.fill(0);
  cycle_entered_.fill(0);
  for (std::int32_t index = 0; index < cycles.count; ++index) {
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t source = lowest_crystal(rest);
      cycle_stepping_[source] = crystal_set{1} << index;
      cycle_entered_[cycles.one_way[source]] = crystal_set{1} << index;
    }
  }
}

bool cycle_search::take_way_noting(std::int32_t index, bool one_way, chains& taken,
                                   crystal_set& changed) const {
  if (!cycle_bits_found_) {
    return take_way_round(cycles, index, one_way, taken);
  }
  const crystal_table& target = one_way ? cycles.one_way : cycles.other_way;
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    const std::int32_t first = taken.end[source];
    const std::int32_t last = taken.end[target[source]];
    if (!taken.join(source, target[source])) {
      return false;
    }
    changed |= cycle_entered_[first] | cycle_stepping_[last];
  }
  return true;
}

bool cycle_search::take_if_forced(chains& taken, std::int32_t index, crystal_set& open,
                                  crystal_set& changed) {
  const bool one_fits = way_round_fits(cycles, index, true, taken);
  const bool other_fits = way_round_fits(cycles, index, false, taken);
  if (!one_fits && !other_fits) {
    return false;
  }
  if (one_fits != other_fits) {
    taken_one_way[index] = one_fits;
    open &= ~(crystal_set{1} << index);
    const bool taken_round = take_way_noting(index, one_fits, taken, changed);
    assert(taken_round);
    static_cast<void>(taken_round);
  }
  return true;
}

bool cycle_search::complete_node(chains& taken, crystal_set open, crystal_set to_look_at) {
  const crystal_set open_even = open & cycles.even;
  if (in_order_from_root_ || holds_several(open_even & (open_even - 1))) {  // three or more
    in_order search;
    order_longest_first(cycles, open, open & ~open_even, search.order);
    search.even = open_even;
    for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
      const std::int32_t index = std::countr_zero(rest);
      for (crystal_set members = cycles.members[index]; members != 0; members &= members - 1) {
        search.cycle_bit[lowest_crystal(members)] = crystal_set{1} << index;
      }
      if (set_size(cycles.members[index]) == 2) {
        search.pairs |= crystal_set{1} << index;
      }
    }
    // Every cycle is looked at first for a way that closes a loop at once;
    // below, only the chains the steps make.
    loop_closing_ways closing;
    for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
      const std::int32_t index = std::countr_zero(rest);
      if (closes_loop_at_once(taken, index, true)) {
        closing.one_way |= crystal_set{1} << index;
      }
      if (closes_loop_at_once(taken, index, false)) {
        closing.other_way |= crystal_set{1} << index;
      }
    }
    search.cycles = open;
    in_order_chains now;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
    now.taken = taken;
    // The cycles a no rests on are kept only when odd cycles are taken
    // before the even ones: the parity rests on every even cycle, so
    // without odd cycles it seldom lets the search go back past one.
    if ((open & ~open_even) != 0 &&
        (refuted_nodes == nullptr || !refuted_nodes->in_order_reasons_stopped)) {
      now.cycles.fill(0);
      const bool completes = complete_in_order<true>(search, now, 0, open, closing);
      if (refuted_nodes != nullptr && refuted_nodes->in_order_choices >= trial_choices_kept &&
          refuted_nodes->in_order_choices_passed * choices_kept_per_choice_passed <
              refuted_nodes->in_order_choices) {
        refuted_nodes->in_order_reasons_stopped = true;
      }
      return completes;
    }
    return complete_in_order<false>(search, now, 0, open, closing);
  }
  ++nodes;
  if (!cycle_bits_found_ && set_size(open) >= cycles_noted_from) {
    find_cycle_bits();
  }
  // Take every cycle that only one way round leaves open. A way that closes
  // a loop closes it whatever is taken after, so the order does not matter.
  if (cycle_bits_found_) {
    for (to_look_at &= open; to_look_at != 0; to_look_at &= open) {
      const std::int32_t index = std::countr_zero(to_look_at);
      to_look_at &= to_look_at - 1;
      if (!take_if_forced(taken, index, open, to_look_at)) {
        return false;
      }
    }
  } else {
    // Without the tables, every open cycle again after any was taken.
    for (crystal_set open_before = 0; open != open_before && open != 0;) {
      open_before = open;
      for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
        crystal_set changed = 0;
        if (!take_if_forced(taken, std::countr_zero(rest), open, changed)) {
          return false;
        }
      }
    }
  }
  if (open == 0) {
    return true;  // no loop closed early, so the last step closed the one loop
  }
  // Parity: only cycles with an even number of steps change it. With two
  // even cycles or more, it settles nothing yet. With none, it is the same
  // below as here.
  const crystal_set even = open & cycles.even;
  const bool parity_right_above = odd_parity_right;
  if (!holds_several(even) && !(even == 0 && odd_parity_right)) {
    const bool one_way_parity_right = loops_one_way(taken, open) % 2 == 1;
    if (even == 0) {
      if (!one_way_parity_right) {
        return false;
      }
    } else {
      // The one even cycle left must keep the parity right.
      const std::int32_t index = std::countr_zero(even);
      taken_one_way[index] = one_way_parity_right;
      odd_parity_right = true;
      crystal_set changed = 0;
      const bool completes = take_way_noting(index, one_way_parity_right, taken, changed) &&
                             complete(taken, open & ~even, changed);
      odd_parity_right = parity_right_above;
      return completes;
    }
  }
  odd_parity_right = even == 0;
  const std::int32_t index =
      cycle_bits_found_ ? next_in_branch_order(taken, open) : widest_cycle(open);
  const crystal_set rest_open = open & ~(crystal_set{1} << index);
  bool completes = false;
  for (const bool one_way : {true, false}) {
    chains next = taken;
    crystal_set changed = 0;
    taken_one_way[index] = one_way;
    if (take_way_noting(index, one_way, next, changed) && complete(next, rest_open, changed)) {
      completes = true;
      break;
    }
  }
  odd_parity_right = parity_right_above;
  return completes;
}

// A way round that has a step closing a loop with the chains alone. Each
// cycle has two steps or more, so such a loop closes before the last step.
bool cycle_search::closes_loop_at_once(const chains& taken, std::int32_t index,
                                       bool one_way) const {
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (taken.end[one_way ? cycles.one_way[source] : cycles.other_way[source]] == source) {
      return true;
    }
  }
  return false;
}

template <bool tracked>
bool cycle_search::take_way(const in_order& search, in_order_chains& now, std::int32_t index,
                            loop_closing_ways& closing) {
  const crystal_table& targets = taken_one_way[index] ? cycles.one_way : cycles.other_way;
  const std::uint32_t own = std::uint32_t{1} << index;
  chains& taken = now.taken;
  // The steps are joined here as `chains::join` does, with the count of
  // steps left kept in a register: the tables' writes cannot change it.
  std::int32_t steps_left = taken.steps_left;
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    const std::int32_t target = targets[source];
    const std::int32_t first = taken.end[source];
    const std::int32_t last = taken.end[target];
    --steps_left;
    if (last == source) {
      if (steps_left != 0) {
        if constexpr (tracked) {
          refuted_by_ = now.cycles[source] | own;  // a loop closed early
        }
        return false;
      }
    } else {
      taken.end[first] = static_cast<crystal_cell>(last);
      taken.end[last] = static_cast<crystal_cell>(first);
      if constexpr (tracked) {
        const std::uint32_t joined = now.cycles[source] | now.cycles[target] | own;
        now.cycles[first] = joined;
        now.cycles[last] = joined;
      }
    }
    // The step makes one chain from `first` to `last`, and only a step from
    // `last` into `first` can now close a loop at once.
    const crystal_set cycle = search.cycle_bit[last];
    if (cycles.one_way[last] == first) {
      closing.one_way |= cycle;
    }
    if (cycles.other_way[last] == first) {
      closing.other_way |= cycle;
    }
  }
  taken.steps_left = steps_left;
  return true;
}

bool cycle_search::pairs_make_one_loop(const chains& taken, crystal_set open) {
  crystal_set stepping = 0;
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    stepping |= cycles.members[std::countr_zero(rest)];
  }
  // The loops with every open cycle taken one way round, each numbered
  // from 1 at its crystals that step.
  crystal_table loop_of{};
  std::int32_t loops = 0;
  for (crystal_set rest = stepping; rest != 0;) {
    const std::int32_t first = lowest_crystal(rest);
    ++loops;
    std::int32_t at = first;
    do {
      loop_of[at] = static_cast<crystal_cell>(loops);
      rest &= ~bit_of(at);
      at = taken.end[cycles.one_way[at]];
      assert((rest & bit_of(at)) != 0 || at == first);
    } while (at != first);
  }
  // Joined loops, each led to the one that stands for them all.
  std::array<std::int32_t, table_cells> joined_into{};
  const auto standing_for = [&](std::int32_t loop) {
    while (joined_into[loop] != 0) {
      loop = joined_into[loop];
    }
    return loop;
  };
  std::int32_t loops_left = loops;
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    const std::int32_t index = std::countr_zero(rest);
    const std::int32_t one = lowest_crystal(cycles.members[index]);
    const std::int32_t other = lowest_crystal(cycles.members[index] & ~bit_of(one));
    const std::int32_t one_loop = standing_for(loop_of[one]);
    const std::int32_t other_loop = standing_for(loop_of[other]);
    taken_one_way[index] = one_loop == other_loop;
    if (one_loop != other_loop) {
      joined_into[one_loop] = other_loop;
      --loops_left;
    }
  }
  return loops_left == 1;
}

bool cycle_search::ways_followed_make_one_loop(const in_order& search, const chains& taken,
                                               std::int32_t place, crystal_set open) {
  std::array<std::int32_t, table_cells> in_order_open{};  // the open cycles, in the order taken
  std::int32_t open_count = 0;
  crystal_set stepping = 0;
  for (crystal_set rest = open; rest != 0; ++place) {
    const std::int32_t index = search.order[place];
    if ((rest & (crystal_set{1} << index)) != 0) {
      in_order_open[open_count++] = index;
      rest &= ~(crystal_set{1} << index);
      stepping |= cycles.members[index];
    }
  }
  const std::int32_t steps = set_size(stepping);
  assert(taken.steps_left == steps);
  bool loops_odd =
      ((open & search.even) == 0 && odd_parity_right) || loops_one_way(taken, open) % 2 == 1;
  if (!loops_odd && (open & search.even) == 0) {
    return false;  // only odd cycles are left, and none can mend the parity
  }
  // The sets of ways in an order in which each differs from the one before
  // in one cycle's way (the first cycle's changing slowest), so that the
  // crystals taken the other way round and the parity change by one cycle.
  const std::int32_t first = lowest_crystal(stepping);
  crystal_set other_way_crystals = 0;
  const std::uint32_t sets_of_ways = std::uint32_t{1} << open_count;
  for (std::uint32_t tried = 1;; ++tried) {
    if (loops_odd) {
      ++ways_followed;
      std::int32_t hops = 0;
      std::int32_t at = first;
      do {
        const std::int32_t into =
            (other_way_crystals & bit_of(at)) != 0 ? cycles.other_way[at] : cycles.one_way[at];
        at = taken.end[into];
        ++hops;
      } while (at != first && hops < steps);
      // Each crystal that steps leads to one other, none to the same, so the
      // trail is back at its first crystal after as many steps at most.
      if (hops == steps) {
        for (std::int32_t level = 0; level < open_count; ++level) {
          taken_one_way[in_order_open[level]] =
              (other_way_crystals & cycles.members[in_order_open[level]]) == 0;
        }
        return true;
      }
    }
    if (tried == sets_of_ways) {
      return false;
    }
    const std::int32_t index = in_order_open[open_count - 1 - std::countr_zero(tried)];
    other_way_crystals ^= cycles.members[index];
    loops_odd = loops_odd != ((search.even & (crystal_set{1} << index)) != 0);
  }
}

crystal_set cycle_search::loop_at_once(const in_order_chains& now, std::int32_t index,
                                       bool one_way) const {
  const crystal_table& targets = one_way ? cycles.one_way : cycles.other_way;
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (now.taken.end[targets[source]] == source) {
      return now.cycles[source] | (crystal_set{1} << index);
    }
  }
  assert(false);  // a mark holds until its cycle is taken
  return 0;
}

template <bool tracked>
bool cycle_search::take_way_then_complete(const in_order& search, in_order_chains& now,
                                          std::int32_t index, std::int32_t place, crystal_set open,
                                          loop_closing_ways& closing) {
  if (!take_way<tracked>(search, now, index, closing)) {
    if constexpr (tracked) {
      refuted_by_ = made_.chosen_behind(refuted_by_);
    }
    return false;
  }
  return complete_in_order<tracked>(search, now, place, open, closing);
}

template <bool tracked>
bool cycle_search::complete_in_order(const in_order& search, in_order_chains& now,
                                     std::int32_t place, crystal_set open,
                                     loop_closing_ways closing) {
  // The node's answer rests on the open cycles and their crystals' chain
  // ends alone, as in the other search: the ways that close a loop at once
  // follow from those ends, and the order only says which cycle is taken
  // first.
  if (set_size(open) < in_order_remembered_from_cycles || !looks_up_node_in_order()) {
    return complete_in_order_node<tracked>(search, now, place, open, closing);
  }
  // A node refuted before rests on every cycle taken; one searched now
  // says what it rests on itself.
  if constexpr (tracked) {
    refuted_by_ = made_.chosen_behind(search.cycles & ~open);
  }
  return search_unless_refuted(
      open, now.taken.end,
      [&] { return complete_in_order_node<tracked>(search, now, place, open, closing); },
      refuted_nodes->in_order_remembered, refuted_nodes->in_order_met_again);
}

template <bool tracked>
bool cycle_search::complete_in_order_node(const in_order& search, in_order_chains& now,
                                          std::int32_t place, crystal_set open,
                                          loop_closing_ways closing) {
  if (out_of_budget()) {
    return false;
  }
  ++nodes;
  // The cycles this node takes because of others are no longer so once it
  // returns.
  struct made_here_forgotten {
    explicit made_here_forgotten(cycles_taken_because& made_cycles) : made(made_cycles) {}
    made_here_forgotten(const made_here_forgotten&) = delete;
    made_here_forgotten& operator=(const made_here_forgotten&) = delete;
    ~made_here_forgotten() {
      made.forget(here);
    }
    cycles_taken_because& made;
    crystal_set here = 0;
  };
  made_here_forgotten made_here(made_);
  // Marks one more cycle taken because of `by`.
  const auto make = [&](crystal_set cycle, crystal_set by) {
    if constexpr (tracked) {
      made_.note(std::countr_zero(cycle), by);
      made_here.here |= cycle;
    }
  };
  // An open cycle with a way that closes a loop at once is taken the other
  // way, which may mark more.
  for (crystal_set forced = (closing.one_way | closing.other_way) & open; forced != 0;
       forced = (closing.one_way | closing.other_way) & open) {
    const crystal_set neither = closing.one_way & closing.other_way & open;
    if (neither != 0) {
      if constexpr (tracked) {
        const std::int32_t index = std::countr_zero(neither);
        refuted_by_ =
            made_.chosen_behind((loop_at_once(now, index, true) | loop_at_once(now, index, false)) &
                                ~(crystal_set{1} << index));
      }
      return false;
    }
    const std::int32_t index = std::countr_zero(forced);
    const crystal_set own = crystal_set{1} << index;
    const bool one_way = (closing.other_way & own) != 0;
    taken_one_way[index] = one_way;
    open &= ~own;
    if constexpr (tracked) {
      make(own, loop_at_once(now, index, !one_way) & ~own);
    }
    if (!take_way<tracked>(search, now, index, closing)) {
      if constexpr (tracked) {
        refuted_by_ = made_.chosen_behind(refuted_by_);
      }
      return false;
    }
  }
  if (open == 0) {
    return true;  // no loop closed early, so the last step closed the one loop
  }
  // Cycles of two crystals are settled without a search.
  if ((open & ~search.pairs) == 0) {
    const bool one_loop = pairs_make_one_loop(now.taken, open);
    if constexpr (tracked) {
      if (!one_loop) {
        refuted_by_ = made_.chosen_behind(search.cycles & ~open);
      }
    }
    return one_loop;
  }
  // Keeping what each no rests on needs the loops taken in order.
  if (!tracked && set_size(open) <= most_cycles_followed) {
    return ways_followed_make_one_loop(search, now.taken, place, open);
  }
  // Only the even cycles change the parity of the number of loops.
  const crystal_set open_even = open & search.even;
  if (!holds_several(open_even) && !(open_even == 0 && odd_parity_right)) {
    const bool one_way_parity_right = loops_one_way(now.taken, open) % 2 == 1;
    if (open_even == 0) {
      if (!one_way_parity_right) {
        if constexpr (tracked) {
          refuted_by_ = made_.chosen_behind(search.even);
        }
        return false;  // only odd cycles are left, and none can mend the parity
      }
    } else {
      // The one even cycle left must keep the parity right.
      const std::int32_t index = std::countr_zero(open_even);
      taken_one_way[index] = one_way_parity_right;
      make(open_even, search.even & ~open_even);
      const bool parity_right_above = odd_parity_right;
      odd_parity_right = true;
      const bool completes =
          take_way_then_complete<tracked>(search, now, index, place, open & ~open_even, closing);
      odd_parity_right = parity_right_above;
      return completes;
    }
  }
  while ((open & (crystal_set{1} << search.order[place])) == 0) {
    ++place;
  }
  const std::int32_t index = search.order[place];
  const crystal_set own = crystal_set{1} << index;
  const bool parity_right_above = odd_parity_right;
  odd_parity_right = open_even == 0;
  // One way round on a copy of the chains; the other, last, on these. When
  // what refutes the first way does not rest on this cycle, it refutes the
  // other as well.
  const crystal_set rest_open = open & ~own;
  bool completes = false;
  {
    in_order_chains next;  // NOLINT(cppcoreguidelines-pro-type-member-init): copied next
    next.taken = now.taken;
    if constexpr (tracked) {
      next.cycles = now.cycles;
    }
    loop_closing_ways next_closing = closing;
    taken_one_way[index] = true;
    completes =
        take_way_then_complete<tracked>(search, next, index, place + 1, rest_open, next_closing);
  }
  if (!completes) {
    const crystal_set one_way_refuted_by = refuted_by_;
    if constexpr (tracked) {
      if (refuted_nodes != nullptr) {
        ++refuted_nodes->in_order_choices;
        refuted_nodes->in_order_choices_passed += (one_way_refuted_by & own) == 0 ? 1 : 0;
      }
    }
    if (!tracked || (one_way_refuted_by & own) != 0) {
      taken_one_way[index] = false;
      completes =
          take_way_then_complete<tracked>(search, now, index, place + 1, rest_open, closing);
      if constexpr (tracked) {
        if (!completes) {
          refuted_by_ = refuted_either_way(one_way_refuted_by, refuted_by_, own);
        }
      }
    }
  }
  odd_parity_right = parity_right_above;
  return completes;
}

void order_cycles(const alternating_cycles& cycles, const chains& taken, crystal_set open,
                  crystal_set first, cycle_order& order) {
  std::array<crystal_set, table_cells> cycle_bit{};  // each stepping crystal: its cycle's bit
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    for (crystal_set members = cycles.members[std::countr_zero(rest)]; members != 0;
         members &= members - 1) {
      cycle_bit[lowest_crystal(members)] = crystal_set{1} << std::countr_zero(rest);
    }
  }
  // The links out of each cycle first, then both ways.
  std::array<crystal_set, table_cells> linked{};
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    const std::int32_t cycle = std::countr_zero(rest);
    crystal_set links = 0;
    for (crystal_set members = cycles.members[cycle]; members != 0; members &= members - 1) {
      const std::int32_t source = lowest_crystal(members);
      links |= cycle_bit[taken.end[cycles.one_way[source]]] |
               cycle_bit[taken.end[cycles.other_way[source]]];
    }
    linked[cycle] |= links & ~(crystal_set{1} << cycle);
  }
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    const std::int32_t cycle = std::countr_zero(rest);
    for (crystal_set links = linked[cycle]; links != 0; links &= links - 1) {
      linked[std::countr_zero(links)] |= crystal_set{1} << cycle;
    }
  }
  // Each cycle's links to those placed, weighed above all its links, kept
  // up to date as cycles are placed.
  constexpr std::int32_t placed_link_weight = 64;
  std::array<std::int32_t, table_cells> weight;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    const std::int32_t cycle = std::countr_zero(rest);
    weight[cycle] = set_size(linked[cycle]);
  }
  std::int32_t placed = 0;
  crystal_set ordered = 0;
  for (crystal_set unordered = open; unordered != 0; unordered = open & ~ordered) {
    const crystal_set pool = (unordered & first) != 0 ? unordered & first : unordered;
    std::int32_t best = std::countr_zero(pool);
    std::int32_t best_weight = -1;
    for (crystal_set rest = pool; rest != 0; rest &= rest - 1) {
      const std::int32_t cycle = std::countr_zero(rest);
      if (weight[cycle] > best_weight) {
        best = cycle;
        best_weight = weight[cycle];
      }
    }
    order[placed++] = static_cast<std::uint8_t>(best);
    ordered |= crystal_set{1} << best;
    for (crystal_set links = linked[best] & ~ordered; links != 0; links &= links - 1) {
      weight[std::countr_zero(links)] += placed_link_weight;
    }
  }
}

namespace {

// Writes a crystal of a cycle and the last crystals of the chains its two
// steps lead into: all that the searches over ways read of it.
void describe_crystal(const alternating_cycles& cycles, const chains& taken, std::int32_t source,
                      std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(source);
  bytes[1] = static_cast<std::uint8_t>(taken.end[cycles.one_way[source]]);
  bytes[2] = static_cast<std::uint8_t>(taken.end[cycles.other_way[source]]);
}

}  // namespace

void refuted_cycle_sets::describe(const alternating_cycles& cycles, const chains& taken,
                                  bool closing_step_taken, description& described) {
  // The fingerprint folds in each crystal's three bytes, and each cycle's
  // start, as the description is written.
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15;
  std::uint64_t fingerprint = closing_step_taken ? 1 : 0;
  std::int32_t size = 0;
  described.bytes[size++] = closing_step_taken ? 1 : 0;
  for (std::int32_t index = 0; index < cycles.count; ++index) {
    described.bytes[size++] = 0;  // a new cycle; crystals are numbered from 1
    fingerprint = (fingerprint ^ 0xFF) * multiplier;
    for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1, size += 3) {
      std::uint8_t* const bytes = &described.bytes[size];
      describe_crystal(cycles, taken, lowest_crystal(rest), bytes);
      const std::uint64_t crystal_bytes =
          bytes[0] | (std::uint64_t{bytes[1]} << 8) | (std::uint64_t{bytes[2]} << 16);
      fingerprint = (std::rotl(fingerprint, 23) ^ crystal_bytes) * multiplier;
    }
  }
  assert(size <= description_capacity);
  described.size = size;
  described.fingerprint = fingerprint ^ static_cast<std::uint64_t>(size);
}

bool refuted_cycle_sets::contains(const description& described) const {
  // Fingerprints first: only a matching one is worth comparing byte by byte.
  for (std::int32_t index = 0; index < count_; ++index) {
    if (fingerprints_[index] != described.fingerprint) {
      continue;
    }
    if (same_bytes(refuted_[index], described)) {
      return true;
    }
  }
  return false;
}

bool refuted_cycle_sets::same_bytes(const description& known, const description& described) {
  return known.size == described.size &&
         std::equal(known.bytes.begin(), known.bytes.begin() + known.size, described.bytes.begin());
}

void refuted_cycle_sets::insert(const description& described) {
  fingerprints_[next_] = described.fingerprint;
  refuted_[next_] = described;
  next_ = (next_ + 1) % remembered;
  count_ = std::min(count_ + 1, remembered);
}

void refuted_cycle_sets::insert_core(const alternating_cycles& cycles, const chains& taken,
                                     crystal_set core) {
  // For each cycle of the core: its size, then for each of its crystals the
  // crystal and the last crystals of the chains its two steps lead into.
  description& described = cores_[next_core_];
  crystal_set& crystals = core_crystals_[next_core_];
  crystals = 0;
  std::int32_t size = 0;
  for (; core != 0; core &= core - 1) {
    crystals |= cycles.members[std::countr_zero(core)];
    const std::int32_t count_at = size++;
    std::uint8_t count = 0;
    for (crystal_set rest = cycles.members[std::countr_zero(core)]; rest != 0;
         rest &= rest - 1, size += 3) {
      describe_crystal(cycles, taken, lowest_crystal(rest), &described.bytes[size]);
      ++count;
    }
    described.bytes[count_at] = count;
  }
  assert(size <= description_capacity);
  described.size = size;
  next_core_ = (next_core_ + 1) % remembered_cores;
  core_count_ = std::min(core_count_ + 1, remembered_cores);
}

bool refuted_cycle_sets::contains_core(const alternating_cycles& cycles,
                                       const chains& taken) const {
  if (core_count_ == 0) {
    return false;
  }
  crystal_set in_cycles = 0;
  for (std::int32_t index = 0; index < cycles.count; ++index) {
    in_cycles |= cycles.members[index];
  }
  // Each crystal of a cycle: its index, from 1; worked out for the first
  // core whose crystals all step in these cycles, as few are.
  std::array<std::uint8_t, table_cells> cycle_of;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  bool cycle_of_found = false;
  for (std::int32_t core = 0; core < core_count_; ++core) {
    if ((core_crystals_[core] & ~in_cycles) != 0) {
      continue;
    }
    if (!cycle_of_found) {
      cycle_of.fill(0);
      for (std::int32_t index = 0; index < cycles.count; ++index) {
        for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
          cycle_of[lowest_crystal(rest)] = static_cast<std::uint8_t>(index + 1);
        }
      }
      cycle_of_found = true;
    }
    const description& known = cores_[core];
    bool matches = true;
    for (std::int32_t at = 0; matches && at < known.size;) {
      const std::int32_t size = known.bytes[at++];
      const std::int32_t index = cycle_of[known.bytes[at]] - 1;
      matches = index >= 0;
      // The cycle's two ways may be named the other way round, but then so
      // for every crystal of it.
      bool swapped = false;
      crystal_set known_members = 0;
      for (std::int32_t member = 0; matches && member < size; ++member, at += 3) {
        const std::int32_t source = known.bytes[at];
        const std::int32_t one = taken.end[cycles.one_way[source]];
        const std::int32_t other = taken.end[cycles.other_way[source]];
        const bool as_known = one == known.bytes[at + 1] && other == known.bytes[at + 2];
        const bool turned = one == known.bytes[at + 2] && other == known.bytes[at + 1];
        if (member == 0) {
          swapped = !as_known;
        }
        matches = (swapped ? turned : as_known);
        known_members |= bit_of(source);
      }
      matches = matches && known_members == cycles.members[index];
    }
    if (matches) {
      return true;
    }
  }
  return false;
}

void refuted_cycle_nodes::describe(const alternating_cycles& cycles, crystal_set open,
                                   const chain_ends& end, key& node) {
  crystal_set stepping = 0;
  for (crystal_set rest = open; rest != 0; rest &= rest - 1) {
    stepping |= cycles.members[std::countr_zero(rest)];
  }
  node.fill(0);
  node[0] = stepping;
  auto* const bytes = reinterpret_cast<std::uint8_t*>(&node[1]);
  std::int32_t size = 0;
  for (crystal_set rest = stepping; rest != 0; rest &= rest - 1) {
    bytes[size++] = static_cast<std::uint8_t>(end[lowest_crystal(rest)]);
  }
}

void refuted_cycle_nodes::start_search() {
  if (search_ == std::numeric_limits<std::uint32_t>::max()) {
    slots_.fill({});  // every search number is about to come round again
    search_ = 0;
  }
  ++search_;
}

std::uint64_t refuted_cycle_nodes::hash(const key& node) {
  // Each word by its own odd constant: the products do not wait on one
  // another, as a chain of multiplications through every word would.
  constexpr std::array<std::uint64_t, key_words> odd_constants{
      0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL, 0xD6E8FEB86659FD93ULL,
      0xFF51AFD7ED558CCDULL, 0xC4CEB9FE1A85EC53ULL, 0x94D049BB133111EBULL, 0xBF58476D1CE4E5B9ULL};
  std::uint64_t mixed = 0;
  for (std::size_t word = 0; word < node.size(); ++word) {
    mixed += node[word] * odd_constants[word];
  }
  return mixed ^ (mixed >> 31);
}

std::int32_t refuted_cycle_nodes::first_slot(std::uint64_t hashed) {
  return static_cast<std::int32_t>(hashed >> (64 - std::countr_zero(std::uint32_t{slots})));
}

bool refuted_cycle_nodes::contains(const key& node) const {
  const std::uint64_t hashed = hash(node);
  const std::int32_t first = first_slot(hashed);
  const auto fingerprint = static_cast<std::uint32_t>(hashed);
  for (std::int32_t probe = 0; probe < probes; ++probe) {
    const slot& held = slots_[(first + probe) % slots];
    if (held.search == search_ && held.fingerprint == fingerprint && held.node == node) {
      return true;
    }
  }
  return false;
}

void refuted_cycle_nodes::insert(const key& node) {
  const std::uint64_t hashed = hash(node);
  const std::int32_t first = first_slot(hashed);
  std::int32_t victim = first;
  for (std::int32_t probe = 0; probe < probes; ++probe) {
    if (slots_[(first + probe) % slots].search != search_) {
      victim = (first + probe) % slots;
      break;
    }
  }
  slots_[victim] = {node, search_, static_cast<std::uint32_t>(hashed)};
}

void refuted_cycle_sets::insert_unrefuted(const description& described, std::int32_t node_budget) {
  unrefuted_[next_unrefuted_] = described;
  unrefuted_budgets_[next_unrefuted_] = node_budget;
  next_unrefuted_ = (next_unrefuted_ + 1) % remembered_unrefuted;
  unrefuted_count_ = std::min(unrefuted_count_ + 1, remembered_unrefuted);
}

bool refuted_cycle_sets::unrefuted_within(const description& described,
                                          std::int32_t node_budget) const {
  for (std::int32_t index = 0; index < unrefuted_count_; ++index) {
    if (unrefuted_[index].fingerprint == described.fingerprint &&
        unrefuted_budgets_[index] >= node_budget && same_bytes(unrefuted_[index], described)) {
      return true;
    }
  }
  return false;
}

void refuted_cycle_sets::clear() {
  forget_nodes();
  unrefuted_count_ = 0;
  next_unrefuted_ = 0;
  core_count_ = 0;
  next_core_ = 0;
  count_ = 0;
  next_ = 0;
}

}  // namespace crystal
