// The search over the two ways of each alternating cycle: at each node the
// cycles that loops leave one way are taken that way, the parity is
// checked, a node refuted before is refuted at once, and otherwise the next
// open cycle in the order of their links is taken each way round. Chains
// are small fixed tables copied at each choice; nothing is allocated.
#include "cycle_search.h"

#include <bit>
#include <cassert>
#include <limits>

namespace crystal {

void find_alternating_cycles(const step_choices& choices, alternating_cycles& cycles) {
  cycles.count = 0;
  cycles.even = 0;
  for (crystal_set rest = choices.still_to_step; rest != 0;) {
    const std::int32_t first = lowest_crystal(rest);
    // Each crystal has just two steps and each target two ways in, one of
    // them the way the trail came by: the other is the rest of the set.
    std::int32_t at = first;
    std::int32_t into = lowest_crystal(choices.steps[first]);
    crystal_set members = 0;
    do {
      assert(holds_several(choices.steps[at]));
      members |= bit_of(at);
      cycles.one_way[at] = into;
      cycles.other_way[at] = lowest_crystal(choices.steps[at] & ~bit_of(into));
      // The other crystal that steps into where this one steps the other way.
      const std::int32_t next = lowest_crystal(choices.ways_in[cycles.other_way[at]] & ~bit_of(at));
      into = cycles.other_way[at];
      at = next;
    } while (at != first);
    rest &= ~members;
    cycles.members[cycles.count] = members;
    if (set_size(members) % 2 == 0) {
      cycles.even |= cycle_set{1} << cycles.count;
    }
    ++cycles.count;
  }
}

void find_closed_cycles(const step_choices& choices, alternating_cycles& cycles) {
  cycles.count = 0;
  cycles.even = 0;
  crystal_set looked_at = 0;
  // A crystal with two steps whose targets each have one other way in, and
  // so on round: the trail either comes back to where it began, or meets a
  // crystal with fewer choices and lies on no closed cycle.
  const auto two_choices = [&](std::int32_t crystal) {
    return (choices.still_to_step & bit_of(crystal)) != 0 && holds_several(choices.steps[crystal]);
  };
  for (crystal_set rest = choices.still_to_step & ~looked_at; rest != 0;
       rest = choices.still_to_step & ~looked_at) {
    const std::int32_t first = lowest_crystal(rest);
    looked_at |= bit_of(first);
    if (!two_choices(first)) {
      continue;
    }
    std::int32_t at = first;
    std::int32_t into = lowest_crystal(choices.steps[first]);
    crystal_set members = 0;
    bool closed = false;
    while (true) {
      members |= bit_of(at);
      cycles.one_way[at] = into;
      cycles.other_way[at] = lowest_crystal(choices.steps[at] & ~bit_of(into));
      const crystal_set others = choices.ways_in[cycles.other_way[at]] & ~bit_of(at);
      if (!holds_one(others)) {
        break;
      }
      const std::int32_t next = lowest_crystal(others);
      if (next == first) {
        closed = true;
        break;
      }
      if ((members & bit_of(next)) != 0 || !two_choices(next)) {
        break;
      }
      into = cycles.other_way[at];
      at = next;
    }
    looked_at |= members;
    if (closed) {
      cycles.members[cycles.count] = members;
      if (set_size(members) % 2 == 0) {
        cycles.even |= cycle_set{1} << cycles.count;
      }
      ++cycles.count;
    }
  }
}

bool take_way_round(const alternating_cycles& cycles, std::int32_t index, bool one_way,
                    chains& taken) {
  const crystal_table& target = one_way ? cycles.one_way : cycles.other_way;
  for (crystal_set rest = cycles.members[index]; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    if (!taken.join(source, target[source])) {
      return false;
    }
  }
  return true;
}

namespace {

// Loops closed when every open cycle is taken one way round.
std::int32_t loops_one_way(const alternating_cycles& cycles, chains taken, cycle_set open) {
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

constexpr crystal_set closing_step_bit = crystal_set{1} << 63;

// A node with fewer open cycles than this costs less to search than to
// look up.
constexpr std::int32_t fewest_cycles_remembered = 3;

// What the search has taken above a node: the cycles taken, those taken one
// way round, and those it chose (the others were left one way).
struct path {
  cycle_set taken = 0;
  cycle_set one_way = 0;
  cycle_set chosen = 0;
};

// The chains as the search takes ways, and at both ends of each chain the
// cycles whose steps it holds, so that a loop names its cycles at once.
struct cycle_chains {
  chains taken;
  std::array<std::uint32_t, table_cells> cycles_in{};  // a ring holds at most 24 cycles
};

// With `fit`, `cycles` holds the cycles taken one way round; with `none`,
// the chosen cycles above the node whose ways the no rests on.
struct node_answer {
  cycle_answer answer = cycle_answer::none;
  cycle_set cycles = 0;
};

// The search, with what a no rests on kept as it goes. A way that closes a
// loop too early is refuted by the cycles whose steps the loop goes
// through, each taken the way it is: whatever is chosen for the others,
// that loop closes again. A cycle that a loop leaves one way rests on the
// cycles of that loop, and a no that rests on it on those instead. So when
// the first way of a chosen cycle is refuted by what does not rest on it,
// the other way is refuted as well and is not tried, and the search goes
// straight back to the latest cycle it can change.
class way_search {
 public:
  explicit way_search(const cycle_question& question)
      : cycles_(question.cycles),
        closing_step_taken_(question.closing_step_taken),
        parity_(question.closing_step_taken && question.parity),
        nodes_left_(question.node_budget),
        memory_(question.memory) {
    for (std::int32_t index = 0; index < cycles_.count; ++index) {
      for (crystal_set rest = cycles_.members[index]; rest != 0; rest &= rest - 1) {
        const std::int32_t source = lowest_crystal(rest);
        cycle_of_[source] = static_cast<std::uint8_t>(index);
        one_way_from_[cycles_.one_way[source]] = static_cast<std::uint8_t>(source);
        other_way_from_[cycles_.other_way[source]] = static_cast<std::uint8_t>(source);
        targets_ |= bit_of(cycles_.one_way[source]);
        stepping_ |= bit_of(source);
      }
    }
  }

  // The ways below a node; `changed` holds the crystals entered whose
  // chains have changed since every open cycle fitted both ways. The first
  // way of a choice is taken on a copy of the chains, the other on
  // `taken`, which the caller has no more use for.
  node_answer search(cycle_chains& taken, cycle_set open, path above, crystal_set changed) {
    if (nodes_left_ <= 0) {
      return {cycle_answer::gave_up};
    }
    --nodes_left_;
    ++nodes;
    cycle_set because = 0;
    if (!take_forced_ways(taken, open, above, changed, because)) {
      return {cycle_answer::none, because};
    }
    if (open == 0) {
      return {cycle_answer::fit, above.one_way};
    }
    refuted_nodes::key node;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled next
    const bool remembers = memory_ != nullptr && set_size(open) >= fewest_cycles_remembered;
    if (remembers) {
      describe_node(taken.taken, open, node);
      if (memory_->contains(node)) {
        return {cycle_answer::none, above.chosen};  // the node rests on every way taken
      }
    }
    std::int32_t place = 0;
    while ((open & (cycle_set{1} << order_[place])) == 0) {
      ++place;
    }
    const std::int32_t index = order_[place];
    const cycle_set own = cycle_set{1} << index;
    const auto take_way = [&](cycle_chains& next, bool way) {
      path below = above;
      below.chosen |= own;
      const crystal_set entered = take(next, index, way, below);
      return search(next, open & ~own, below, entered);
    };
    node_answer answer;
    {
      cycle_chains copy = taken;
      answer = take_way(copy, true);
    }
    if (answer.answer != cycle_answer::none) {
      return answer;
    }
    because = answer.cycles;
    if ((answer.cycles & own) != 0) {  // else the other way meets the same no
      const cycle_set first_because = answer.cycles;
      answer = take_way(taken, false);
      if (answer.answer != cycle_answer::none) {
        return answer;
      }
      because = (answer.cycles & own) == 0 ? answer.cycles : (first_because | answer.cycles) & ~own;
    }
    if (remembers) {
      memory_->insert(node);
    }
    return {cycle_answer::none, because};
  }

  // The first node: no cycle has been looked at yet.
  node_answer search_all(const chains& taken) {
    const cycle_set all = first_crystals(cycles_.count);
    cycle_set because = 0;
    cycle_chains first{taken};
    if (!closing_step_taken_) {
      first.taken.steps_left = no_loop_closes;
    }
    cycle_set open = all;
    path above;
    if (!look_at_every_cycle(first, open, above, because)) {
      return {cycle_answer::none};
    }
    order_by_links(first.taken, open);
    return search(first, open, above, 0);
  }

  std::uint64_t nodes = 0;

 private:
  // Takes cycle `index` that way round; returns the crystals entered whose
  // chains it changed.
  crystal_set take(cycle_chains& now, std::int32_t index, bool way, path& above) const {
    const crystal_table& target = way ? cycles_.one_way : cycles_.other_way;
    const auto own = static_cast<std::uint32_t>(cycle_set{1} << index);
    crystal_set changed = 0;
    for (crystal_set rest = cycles_.members[index]; rest != 0; rest &= rest - 1) {
      const std::int32_t source = lowest_crystal(rest);
      const std::int32_t into = target[source];
      const std::int32_t first = now.taken.end[source];
      const std::int32_t last = now.taken.end[into];
      const std::uint32_t joined = now.cycles_in[source] | now.cycles_in[into] | own;
      now.cycles_in[first] = joined;
      now.cycles_in[last] = joined;
      changed |= bit_of(first);
      [[maybe_unused]] const bool fits = now.taken.join(source, into);
      assert(fits);  // the way was found to fit
    }
    above.taken |= cycle_set{1} << index;
    above.one_way |= way ? cycle_set{1} << index : 0;
    return changed & targets_;
  }

  // Whether the trail of cycle `index` taken that way round, from `from`
  // along the chains, comes back to `from` too early: a loop.
  [[nodiscard]] bool loops_back(const chains& taken, std::int32_t index, bool way,
                                std::int32_t from) const {
    const crystal_table& target = way ? cycles_.one_way : cycles_.other_way;
    const crystal_set members = cycles_.members[index];
    crystal_set trail = 0;
    for (std::int32_t at = from;;) {
      trail |= bit_of(at);
      const std::int32_t next = taken.end[target[at]];
      if ((members & bit_of(next)) == 0) {
        return false;
      }
      if (next == from) {
        return !(trail == members && taken.steps_left == set_size(members));
      }
      if ((trail & bit_of(next)) != 0) {
        return false;  // a loop without `from`, which was there before
      }
      at = next;
    }
  }

  // The cycles whose steps make the loop through `from` of cycle `index`
  // taken that way round, itself aside.
  [[nodiscard]] static cycle_set loop_cycles(const alternating_cycles& cycles,
                                             const cycle_chains& now, std::int32_t index, bool way,
                                             std::int32_t from) {
    const crystal_table& target = way ? cycles.one_way : cycles.other_way;
    cycle_set loop = 0;
    std::int32_t at = from;
    do {
      loop |= now.cycles_in[target[at]];
      at = now.taken.end[target[at]];
    } while (at != from);
    return loop & ~(cycle_set{1} << index);
  }

  // Whether cycle `index` fits that way round through every step; when it
  // does not, `loop` holds what that rests on.
  bool way_fits(const cycle_chains& now, std::int32_t index, bool way, cycle_set& loop) const {
    for (crystal_set rest = cycles_.members[index]; rest != 0; rest &= rest - 1) {
      if (loops_back(now.taken, index, way, lowest_crystal(rest))) {
        loop = loop_cycles(cycles_, now, index, way, lowest_crystal(rest));
        return false;
      }
    }
    return true;
  }

  // The order in which the search chooses cycles: next the cycle most
  // linked to those before it, the first the most linked of all. Cycle i
  // links to cycle j when one of its steps enters a chain whose last crystal
  // steps in j; a loop runs along such links, so this order meets one soon,
  // and cycles linked among themselves are all chosen before the others.
  void order_by_links(const chains& taken, cycle_set open) {
    std::array<cycle_set, table_cells> linked{};
    for (cycle_set rest = open; rest != 0; rest &= rest - 1) {
      const std::int32_t cycle = std::countr_zero(rest);
      for (crystal_set members = cycles_.members[cycle]; members != 0; members &= members - 1) {
        const std::int32_t source = lowest_crystal(members);
        for (const std::int32_t into : {cycles_.one_way[source], cycles_.other_way[source]}) {
          const std::int32_t last = taken.end[into];
          if ((stepping_ & bit_of(last)) != 0 && cycle_of_[last] != cycle) {
            linked[cycle] |= cycle_set{1} << cycle_of_[last];
            linked[cycle_of_[last]] |= cycle_set{1} << cycle;
          }
        }
      }
    }
    // Links to the cycles placed weigh above all other links.
    constexpr std::int32_t placed_link_weight = 64;
    std::array<std::int32_t, table_cells> weight{};
    for (cycle_set rest = open; rest != 0; rest &= rest - 1) {
      weight[std::countr_zero(rest)] = set_size(linked[std::countr_zero(rest)]);
    }
    std::int32_t placed = 0;
    for (cycle_set unplaced = open; unplaced != 0; ++placed) {
      std::int32_t best = std::countr_zero(unplaced);
      for (cycle_set rest = unplaced & (unplaced - 1); rest != 0; rest &= rest - 1) {
        if (weight[std::countr_zero(rest)] > weight[best]) {
          best = std::countr_zero(rest);
        }
      }
      order_[placed] = static_cast<std::uint8_t>(best);
      unplaced &= ~(cycle_set{1} << best);
      for (cycle_set links = linked[best] & unplaced; links != 0; links &= links - 1) {
        weight[std::countr_zero(links)] += placed_link_weight;
      }
    }
  }

  // The chosen cycles that the cycles `met` rest on.
  [[nodiscard]] cycle_set chosen_behind(cycle_set met, const path& above) const {
    for (cycle_set left = met & above.taken & ~above.chosen; left != 0;
         left = met & above.taken & ~above.chosen) {
      const std::int32_t index = std::countr_zero(left);
      met = (met & ~(cycle_set{1} << index)) | because_of_[index];
    }
    return met & above.chosen;
  }

  // Takes cycle `index`, which loops leave one way (`loop` what that rests
  // on), and adds to `changed` the chains that changes.
  void take_forced(cycle_chains& taken, cycle_set& open, path& above, std::int32_t index, bool way,
                   cycle_set loop, crystal_set& changed) {
    because_of_[index] = loop;
    changed |= take(taken, index, way, above);
    open &= ~(cycle_set{1} << index);
  }

  // At the first node, each cycle both ways through every step.
  bool look_at_every_cycle(cycle_chains& taken, cycle_set& open, path& above, cycle_set& because) {
    crystal_set changed = 0;
    for (cycle_set rest = open; rest != 0; rest &= rest - 1) {
      const std::int32_t index = std::countr_zero(rest);
      cycle_set one_loop = 0;
      cycle_set other_loop = 0;
      const bool one_fits = way_fits(taken, index, true, one_loop);
      const bool other_fits = way_fits(taken, index, false, other_loop);
      if (!one_fits && !other_fits) {
        return false;
      }
      if (one_fits != other_fits) {
        take_forced(taken, open, above, index, one_fits, one_fits ? other_loop : one_loop, changed);
      }
    }
    return take_forced_ways(taken, open, above, changed, because);
  }

  // Takes every open cycle that loops, or with the closing step the parity,
  // leave one way. An open cycle fitted both ways before the chains of
  // `changed` changed, so a loop now closes through a step into one of
  // them. False when they leave a cycle no way, with `because` what that
  // rests on.
  bool take_forced_ways(cycle_chains& taken, cycle_set& open, path& above, crystal_set changed,
                        cycle_set& because) {
    while (true) {
      while (changed != 0) {
        const std::int32_t into = lowest_crystal(changed);
        changed &= changed - 1;
        const std::int32_t index = cycle_of_[one_way_from_[into]];
        if ((open & (cycle_set{1} << index)) == 0) {
          continue;
        }
        bool one_closes = loops_back(taken.taken, index, true, one_way_from_[into]);
        bool other_closes = loops_back(taken.taken, index, false, other_way_from_[into]);
        if (!one_closes && !other_closes) {
          continue;
        }
        cycle_set one_loop = 0;
        cycle_set other_loop = 0;
        if (one_closes) {
          one_loop = loop_cycles(cycles_, taken, index, true, one_way_from_[into]);
        }
        if (other_closes) {
          other_loop = loop_cycles(cycles_, taken, index, false, other_way_from_[into]);
        }
        // More of the cycle's chains may have changed: the way left is
        // looked at through every step before it is taken.
        if (!one_closes) {
          one_closes = !way_fits(taken, index, true, one_loop);
        } else if (!other_closes) {
          other_closes = !way_fits(taken, index, false, other_loop);
        }
        if (one_closes && other_closes) {
          because = chosen_behind(one_loop | other_loop, above);
          return false;
        }
        take_forced(taken, open, above, index, other_closes, one_closes ? one_loop : other_loop,
                    changed);
      }
      const cycle_set open_even = open & cycles_.even;
      if (!parity_ || open == 0 || holds_several(open_even)) {
        return true;
      }
      // The parity rests on every way taken.
      const bool one_loop_one_way = loops_one_way(cycles_, taken.taken, open) % 2 == 1;
      cycle_set loop = 0;
      if (open_even == 0 || !way_fits(taken, std::countr_zero(open_even), one_loop_one_way, loop)) {
        because = above.chosen;
        return open_even == 0 && one_loop_one_way;
      }
      take_forced(taken, open, above, std::countr_zero(open_even), one_loop_one_way, above.taken,
                  changed);
    }
  }

  // The node, as refuted nodes are kept: the crystals that step in the open
  // cycles, then for each the first crystal of its chain.
  void describe_node(const chains& taken, cycle_set open, refuted_nodes::key& node) const {
    crystal_set stepping = 0;
    for (cycle_set rest = open; rest != 0; rest &= rest - 1) {
      stepping |= cycles_.members[std::countr_zero(rest)];
    }
    node.fill(0);
    node[0] = stepping | (closing_step_taken_ ? closing_step_bit : 0);
    auto* const bytes = reinterpret_cast<unsigned char*>(&node[1]);
    for (std::int32_t byte = 0; stepping != 0; stepping &= stepping - 1, ++byte) {
      bytes[byte] = static_cast<unsigned char>(taken.end[lowest_crystal(stepping)]);
    }
  }

  const alternating_cycles& cycles_;
  bool closing_step_taken_;
  bool parity_;
  std::int64_t nodes_left_;
  refuted_nodes* memory_;
  // Each crystal that steps in a cycle: that cycle; each crystal a cycle
  // steps into: the crystal of it that steps there one way and the other.
  std::array<std::uint8_t, table_cells> cycle_of_{};
  std::array<std::uint8_t, table_cells> one_way_from_{};
  std::array<std::uint8_t, table_cells> other_way_from_{};
  crystal_set targets_ = 0;
  crystal_set stepping_ = 0;
  std::array<std::uint8_t, table_cells> order_{};  // of the cycles open after the first node
  // Each cycle that loops or parity left one way: the cycles that did
  // (read only for cycles taken so).
  std::array<cycle_set, table_cells> because_of_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

std::uint64_t hash(const refuted_nodes::key& node) {
  // Each word by its own odd constant: the products do not wait on one
  // another, as a chain of multiplications through every word would.
  constexpr std::array<std::uint64_t, refuted_nodes::key_words> odd_constants{
      0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL, 0xD6E8FEB86659FD93ULL,
      0xFF51AFD7ED558CCDULL, 0xC4CEB9FE1A85EC53ULL, 0x94D049BB133111EBULL, 0xBF58476D1CE4E5B9ULL};
  std::uint64_t mixed = 0;
  for (std::size_t word = 0; word < node.size(); ++word) {
    mixed += node[word] * odd_constants[word];
  }
  return mixed ^ (mixed >> 29);
}

}  // namespace

void refuted_nodes::forget() {
  if (ring_ == std::numeric_limits<std::uint32_t>::max()) {
    slots_.fill({});  // every ring number is about to come round again
    ring_ = 1;
  } else {
    ++ring_;
  }
}

bool refuted_nodes::contains(const key& node) const {
  const slot& held = slots_[hash(node) % slots];
  return held.ring == ring_ && held.node == node;
}

void refuted_nodes::insert(const key& node) {
  slots_[hash(node) % slots] = {node, ring_};
}

cycle_ways search_cycle_ways(const cycle_question& question) {
  way_search search(question);
  const node_answer answer = search.search_all(question.taken);
  if (question.nodes != nullptr) {
    *question.nodes += search.nodes;
  }
  return {answer.answer, answer.answer == cycle_answer::fit ? answer.cycles : 0};
}

}  // namespace crystal
