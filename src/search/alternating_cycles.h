// Alternating cycles, and the search over their two ways round once the
// last crystal is known.
//
// Why it is exact: once nothing is forced, each crystal still to step has
// two steps and each crystal still to be entered two ways in, so the choices
// fall into alternating cycles, each taken exactly one of two ways round.
// Closing the walk with a step from the last crystal back to the current one
// makes the steps one cycle through all crystals, so a way that closes a loop
// before the last step is no way of the walk, and a cycle left one way is
// taken that way. Taking an alternating cycle of m steps the other way
// changes the number of cycles by m - 1 (mod 2): when every open cycle is
// odd the parity of the count is fixed, and a wrong parity rules out every
// choice at once. What is left is a search over the two ways of each cycle,
// with loops and parity checked after each choice.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "check_forcing.h"
#include "crystal_ring.h"
#include "crystal_set.h"

namespace crystal {

// An alternating cycle: its crystals to step, and for each the step taken in
// one way round (`one_way`) and in the other (`other_way`).
struct alternating_cycles {
  std::array<crystal_set, table_cells> members{};
  std::int32_t count = 0;
  crystal_table one_way{};
  crystal_table other_way{};
  crystal_set even = 0;  // the cycles with an even number of steps
};

// Takes cycle `index` one way round into `taken`; false when one of its
// steps closes a loop early.
inline bool take_way_round(const alternating_cycles& cycles, std::int32_t index, bool one_way,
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

// Whether `take_way_round` would take cycle `index` that way round without a
// step closing a loop early, found without taking it. A loop of its steps
// runs from each step's target along that chain to the chain's last
// crystal, which steps in this cycle too, and so on round: so the way is
// followed from crystal to crystal that way. With at least the cycle's
// steps still to take, only a loop through every one of them, when they
// are the last steps of all, closes in time.
inline bool way_round_fits(const alternating_cycles& cycles, std::int32_t index, bool one_way,
                           const chains& taken) {
  const crystal_table& target = one_way ? cycles.one_way : cycles.other_way;
  const crystal_set members = cycles.members[index];
  for (crystal_set unfollowed = members; unfollowed != 0;) {
    const std::int32_t from = lowest_crystal(unfollowed);
    crystal_set trail = 0;
    for (std::int32_t at = from;;) {
      trail |= bit_of(at);
      unfollowed &= ~bit_of(at);
      const std::int32_t next = taken.end[target[at]];
      if ((trail & bit_of(next)) != 0) {
        return next == from && trail == members && taken.steps_left == set_size(members);
      }
      if ((unfollowed & bit_of(next)) == 0) {
        break;  // the trail leaves the cycle, or runs into one followed before
      }
      at = next;
    }
  }
  return true;
}

// The cycles of choices in which every crystal still to step has two steps
// and every crystal still to be entered two ways in.
void find_alternating_cycles(const step_choices& choices, alternating_cycles& cycles);

// An order in which to take cycles: those of `first` before the others of
// `open`, and within each, next the cycle most linked to those before it.
// Cycle i links to cycle j when one of its steps enters a chain of `taken`
// whose last crystal steps in j; a loop runs along such links, so this order
// meets one soon.
using cycle_order = std::array<std::uint8_t, table_cells>;
void order_cycles(const alternating_cycles& cycles, const chains& taken, crystal_set open,
                  crystal_set first, cycle_order& order);

// Places in an order of taking cycles, kept over the whole search for a
// walk on one ring (by the searches over closed cycles): a node of one
// search is met again in another only where both took the same cycles
// first, and the order of most links depends on chains that differ from
// one start or question to the next. Each cycle is named by its lowest
// crystal, and ranked when a search first takes it.
struct cycle_ranks {
  static constexpr std::uint8_t unranked = 0xFF;
  std::array<std::uint8_t, table_cells> of_lowest_crystal;
  std::uint8_t next = 0;
  cycle_ranks() {
    forget();
  }
  void forget() {
    of_lowest_crystal.fill(unranked);
    next = 0;
  }
};

// Nodes of the searches over the ways of alternating cycles that had no
// ways below them, kept over the whole search for a walk on one ring. Below
// a node the search reads only which cycles are open and the chains their
// steps join: every chain left runs from a crystal still to be entered to
// one still to step, both of open cycles, so the first crystal of the chain
// each crystal of an open cycle ends tells them all. And the crystals that
// step in the open cycles tell the cycles: each has two steps left, which
// are its two steps on the ring, and the crystals they enter have no other
// ways in. So a node reached again, by other ways of the cycles taken
// before it, or in the search for another last crystal or another
// question, is refuted without a search.
class refuted_cycle_nodes {
 public:
  // The crystals that step in the open cycles, then a byte for each.
  static constexpr std::int32_t key_words = 1 + (table_cells + 7) / 8;
  using key = std::array<std::uint64_t, key_words>;
  static constexpr std::int32_t slots = 128;

  // The node where the cycles of `open` are still to be taken, with the
  // chains' ends `end`.
  static void describe(const alternating_cycles& cycles, crystal_set open, const chain_ends& end,
                       key& node);
  // Forgets every node: they were another ring's.
  void start_search();
  [[nodiscard]] bool contains(const key& node) const;
  // Forgets another node when its slots are taken.
  void insert(const key& node);

  // How often the searches in order have met again the nodes they kept,
  // over the whole search for a walk: each of them is short, and on most
  // rings their nodes are seldom met again, but on some nearly every
  // search of a question meets the same nodes. Once they stop looking
  // nodes up, nothing changes these counts, so they never look again.
  std::int32_t in_order_remembered = 0;
  std::int32_t in_order_met_again = 0;
  bool in_order_looks_stopped = false;
  // How often the searches in order that keep what each no rests on have
  // gone back past a choice without its other way, over the whole search
  // for a walk: on some rings nearly every search does, on others keeping
  // it costs more than it saves.
  std::int32_t in_order_choices = 0;
  std::int32_t in_order_choices_passed = 0;
  bool in_order_reasons_stopped = false;
  // How the searches over many cycles, at most two of them even, have
  // cost over the whole search for a walk, taken node by node (each node
  // takes the cycles that loops leave one way, and the nodes refuted are
  // remembered) or in order (each no resting on the cycles
  // whose loops it met). On rings of a dozen odd cycles a no rests on a few
  // cycles, and only the search in order goes back past the others; on
  // rings whose cycles fall into two sets that a chain joins each way, the
  // second set's nodes come again below every way of the first, which only
  // the search node by node meets again soon enough. Which kind a ring
  // favours shows in what they cost on its first search, which is taken
  // both ways (when node by node refutes it); then each search takes the
  // kind that has cost less on average, and the other is tried again once
  // the kind taken has cost, since, eight times what the other costs.
  struct search_kind_costs {
    std::array<std::int64_t, 2> cost{};  // in tenths of a cycle node, by kind
    std::array<std::int32_t, 2> searches{};
    std::int64_t cost_since_other = 0;
    // Whether searches in order have cost less on average, both kinds
    // having been tried.
    [[nodiscard]] bool in_order_cheaper() const;
    // The kind the next search takes: true for in order.
    [[nodiscard]] bool in_order_next() const;
    // How far a search in order may go before it is given up and the
    // cycles are searched node by node: on some rings a search in order
    // costs many times what one node by node does.
    [[nodiscard]] std::int64_t in_order_budget() const;
    void record(bool in_order, std::int64_t search_cost);
  };
  search_kind_costs many_cycles;
  // A new search for a walk, on another ring: no node is kept, and its
  // searches in order look nodes up again.
  void start_walk_search() {
    start_search();
    many_cycles = {};
    in_order_remembered = 0;
    in_order_met_again = 0;
    in_order_looks_stopped = false;
    in_order_choices = 0;
    in_order_choices_passed = 0;
    in_order_reasons_stopped = false;
  }

 private:
  static constexpr std::int32_t probes = 4;
  struct slot {
    key node{};
    std::uint32_t search = 0;
    std::uint32_t fingerprint = 0;  // the key's hash, compared before the key
  };
  [[nodiscard]] static std::uint64_t hash(const key& node);
  [[nodiscard]] static std::int32_t first_slot(std::uint64_t hashed);
  std::array<slot, slots> slots_{};
  std::uint32_t search_ = 0;
};

// Sets of alternating cycles the search found no ways round for. The search
// reads nothing but which crystals step in each cycle and, for each of them,
// the chain each of its two steps leads into (named by that chain's last
// crystal): the same description again is refuted without a search.
class refuted_cycle_sets {
 public:
  // A mark for each cycle, three bytes for each crystal that steps, and
  // one for the closing step.
  static constexpr std::int32_t description_capacity = 4 * table_cells;
  struct description {
    std::array<std::uint8_t, description_capacity> bytes;
    std::int32_t size = 0;
    std::uint64_t fingerprint = 0;  // of the bytes; equal descriptions have equal ones
  };
  static constexpr std::int32_t remembered = 64;

  // Once the last crystal is known, sets of fewer cycles are searched again
  // each time rather than looked up: with one or two cycles the search tries
  // four ways at most, less than a look costs.
  explicit refuted_cycle_sets(std::int32_t fewest_cycles_remembered = 3)
      : fewest_cycles_remembered_(fewest_cycles_remembered) {}
  [[nodiscard]] bool worth_remembering(const alternating_cycles& cycles) const {
    return cycles.count >= fewest_cycles_remembered_;
  }

  // `closing_step_taken`: whether the chains hold the step from the last
  // crystal back to the current one (the search once the last is known), or
  // every loop is one too many (closed cycles before it is).
  static void describe(const alternating_cycles& cycles, const chains& taken,
                       bool closing_step_taken, description& described);
  [[nodiscard]] bool contains(const description& described) const;
  // Forgets the oldest when full.
  void insert(const description& described);
  void clear();

  // Closed cycles refuted by loops through a few of them (`core`) and the
  // chains alone. Each such loop goes from a crystal of a cycle into a chain
  // and out of the chain's last crystal, so the same few cycles again, with
  // each of their crystals' two steps leading into chains that end in the
  // same crystals, are refuted whatever the other cycles are.
  static constexpr std::int32_t remembered_cores = 16;
  void insert_core(const alternating_cycles& cycles, const chains& taken, crystal_set core);
  [[nodiscard]] bool contains_core(const alternating_cycles& cycles, const chains& taken) const;

  // Sets of closed cycles whose search ended without a no (the ways found,
  // or the nodes ran out), with the nodes it could take. The search reads
  // nothing but the description, so a search of the same set that may take
  // no more nodes ends so again: at a start whose look ran out, and then at
  // the question asked there.
  static constexpr std::int32_t remembered_unrefuted = 8;
  void insert_unrefuted(const description& described, std::int32_t node_budget);
  [[nodiscard]] bool unrefuted_within(const description& described, std::int32_t node_budget) const;

  // Room for the nodes one search over alternating cycles refuted.
  refuted_cycle_nodes& nodes() {
    return nodes_;
  }
  // Room for the nodes the searches over closed cycles refuted, kept over
  // the whole search for a walk: at every start they are the same few
  // cycles, among chains that differ little.
  refuted_cycle_nodes& closed_cycle_nodes() {
    return closed_cycle_nodes_;
  }
  // The order in which those searches take their cycles.
  cycle_ranks& closed_cycle_ranks() {
    return closed_cycle_ranks_;
  }
  // A node names crystals of one ring: another ring's searches begin with
  // none. The sets and cores describe themselves and are kept.
  void forget_nodes() {
    nodes_.start_walk_search();
    closed_cycle_nodes_.start_walk_search();
    closed_cycle_ranks_.forget();
  }

 private:
  std::int32_t fewest_cycles_remembered_;
  refuted_cycle_nodes nodes_;
  refuted_cycle_nodes closed_cycle_nodes_;
  cycle_ranks closed_cycle_ranks_;
  std::array<description, remembered> refuted_{};
  std::array<std::uint64_t, remembered> fingerprints_{};
  std::int32_t count_ = 0;
  std::int32_t next_ = 0;
  std::array<description, remembered_cores> cores_{};
  std::array<crystal_set, remembered_cores> core_crystals_{};  // the crystals of each core's cycles
  std::int32_t core_count_ = 0;
  std::int32_t next_core_ = 0;
  // Whether two descriptions hold the same bytes.
  [[nodiscard]] static bool same_bytes(const description& known, const description& described);
  std::array<description, remembered_unrefuted> unrefuted_{};
  std::array<std::int32_t, remembered_unrefuted> unrefuted_budgets_{};
  std::int32_t unrefuted_count_ = 0;
  std::int32_t next_unrefuted_ = 0;
};

// The cycles a search over ways round took because loops, or the parity,
// left them one way, and for each the cycles that did: a no that rests on
// such a cycle rests on those instead.
struct cycles_taken_because {
  crystal_set cycles = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): read only for `cycles`
  std::array<crystal_set, table_cells> of_cycle;

  void note(std::int32_t index, crystal_set because) {
    of_cycle[index] = because;
    cycles |= crystal_set{1} << index;
  }
  void forget(crystal_set noted) {
    cycles &= ~noted;
  }
  // The cycles chosen that the cycles `met` rest on.
  [[nodiscard]] crystal_set chosen_behind(crystal_set met) const {
    while ((met & cycles) != 0) {
      const std::int32_t index = std::countr_zero(met & cycles);
      met = (met & ~(crystal_set{1} << index)) | of_cycle[index];
    }
    return met;
  }
};

// What a no rests on when neither way of the cycle `own` fits, each way
// refuted by the cycles taken before that its loops go through: when the
// other way's refutation does not go through the cycle, it alone; when both
// do, the cycles of both but this one, which is what must change.
constexpr crystal_set refuted_either_way(crystal_set one_way_refuted_by,
                                         crystal_set other_way_refuted_by, crystal_set own) {
  return (other_way_refuted_by & own) == 0 ? other_way_refuted_by
                                           : (one_way_refuted_by | other_way_refuted_by) & ~own;
}

struct cycle_search {
  cycle_search(const alternating_cycles& searched, std::uint64_t& nodes_counted,
               refuted_cycle_nodes* refuted = nullptr)
      : cycles(searched), nodes(nodes_counted), refuted_nodes(refuted) {}

  const alternating_cycles& cycles;
  std::uint64_t& nodes;  // nodes searched, counted on
  // Nodes refuted earlier in this search, remembered once it has gone past
  // a few nodes, in the search in order as in the other; none when null.
  refuted_cycle_nodes* refuted_nodes = nullptr;
  std::int32_t nodes_here = 0;
  std::int32_t in_order_nodes_here = 0;
  std::int32_t nodes_remembered = 0;
  std::int32_t nodes_met_again = 0;
  // Sets of ways followed to the end by the search in order's last nodes,
  // counted on: each costs a few reads a step, less than a node.
  std::uint64_t ways_followed = 0;
  // Every open cycle is odd and the parity was found right above this node:
  // taking an odd cycle either way changes the number of loops by an even
  // number, so it is right below it too.
  bool odd_parity_right = false;
  // Which way round each cycle was last taken: on success, the ways of the
  // walk found.
  std::array<bool, table_cells> taken_one_way{};

  // Whether the open cycles (bit i: cycle i) can be taken so that the steps,
  // with the closing one from the last crystal, close one loop through every
  // crystal.
  [[nodiscard]] bool complete(chains taken, crystal_set open);

  // Whether every cycle is odd and, taken any ways, they close an even
  // number of loops with `taken`: then no ways make one loop. Cheaper than
  // telling these cycles from those refuted before.
  [[nodiscard]] bool odd_parity_wrong(const chains& taken) const;

 private:
  // With three or more even cycles open, parity settles nothing until the
  // last of them: the cycles are taken in the order of `search`, with loops
  // checked at each and parity once at most one even cycle is left. The odd
  // cycles come first: only loops rule their ways out, and those loops would
  // otherwise be found again below every way of the even cycles. At each
  // node, an open cycle that a step just made close a loop one way at once
  // is taken the other way, with no copy of the chains. When odd cycles come
  // first, the search keeps what each no rests on: the cycles whose steps
  // make the loops it met, and for the parity every even cycle, each cycle
  // taken because of others standing for those. A choice whose first way
  // is refuted by what does not rest on it is not tried the other way: on
  // rings whose six odd cycles leave three even ones that no ways of theirs
  // fit, the even ones are refuted once, not below every way of the odd.
  struct in_order;
  // The cycles with a way round that has a step closing a loop with the
  // chains alone, each way marked (bit i: cycle i). A mark holds until its
  // cycle is taken: the loop runs from a crystal still to step to one still
  // to be entered, and neither moves before then.
  struct loop_closing_ways {
    crystal_set one_way = 0;
    crystal_set other_way = 0;
  };
  // The chains of the search in order, and at each chain end the cycles of
  // the search whose steps its chain holds, so that a loop names the cycles
  // it goes through (kept when the search is `tracked`).
  struct in_order_chains {
    chains taken;
    std::array<std::uint32_t, table_cells> cycles;
  };
  // Takes ways into `now`, which the caller has no more use for. On a no
  // when `tracked`, `refuted_by_` holds the cycles chosen above whose ways
  // the no rests on.
  template <bool tracked>
  [[nodiscard]] bool complete_in_order(const in_order& search, in_order_chains& now,
                                       std::int32_t place, crystal_set open,
                                       loop_closing_ways closing);
  // Takes cycle `index` the way `taken_one_way` holds, then the cycles of
  // `open` from `place` on.
  template <bool tracked>
  [[nodiscard]] bool take_way_then_complete(const in_order& search, in_order_chains& now,
                                            std::int32_t index, std::int32_t place,
                                            crystal_set open, loop_closing_ways& closing);
  // The search in order below a node that is not known to be refuted.
  template <bool tracked>
  [[nodiscard]] bool complete_in_order_node(const in_order& search, in_order_chains& now,
                                            std::int32_t place, crystal_set open,
                                            loop_closing_ways closing);
  crystal_set refuted_by_ = 0;  // what the search in order's last no rested on
  // Whether the first node of a search over many cycles with at most two
  // even ones searches them in order (`search_kind_costs`).
  bool in_order_from_root_ = false;
  // What the search in order may cost before it gives up, in tenths of a
  // node; once it has run out, every node answers no at once and nothing
  // is remembered of them.
  std::int64_t in_order_budget_ = std::numeric_limits<std::int64_t>::max();
  // The counts when this search over many cycles began, and what it has
  // cost since, in tenths of a node.
  std::uint64_t nodes_before_ = 0;
  std::uint64_t ways_before_ = 0;
  void start_costing();
  [[nodiscard]] std::int64_t cost_since_search_began() const;
  // The search in order from the first node, given up past `budget`
  // (`ran_out_` then says so).
  [[nodiscard]] bool complete_in_order_within(const chains& taken, crystal_set open,
                                              std::int64_t budget);
  bool ran_out_ = false;
  [[nodiscard]] bool out_of_budget();
  // With every open cycle of two crystals, whether some ways round make one
  // loop, found without a search; `taken_one_way` then holds them. Taking
  // such a cycle the other way round swaps where the chains of its two
  // crystals lead: the loops through them join when they are two, and one
  // splits in two when they are one. Taken all one way, the chains form
  // loops, and the ways join them into one exactly when the cycles link
  // them all: a swap keeps each linked group's crystals among themselves,
  // and swaps along links that join two loops not yet joined, one for each
  // loop but the first, do join them all, in any order, since no two
  // cycles share a crystal.
  [[nodiscard]] bool pairs_make_one_loop(const chains& taken, crystal_set open);
  // With few cycles open, whether some ways round make one loop, found by
  // following the steps of each set of ways along the chains instead of
  // taking them on copies of the chains: with only the open cycles' steps
  // left, their ways make one loop when the steps followed from one crystal
  // come back to it through every crystal that steps. `taken_one_way` then
  // holds the ways found. Sets of ways with the wrong parity are not
  // followed.
  [[nodiscard]] bool ways_followed_make_one_loop(const in_order& search, const chains& taken,
                                                 std::int32_t place, crystal_set open);
  // The cycles whose steps make the loop that cycle `index` closes at once
  // that way round, itself among them.
  [[nodiscard]] crystal_set loop_at_once(const in_order_chains& now, std::int32_t index,
                                         bool one_way) const;
  // The cycles of the search in order taken because loops or parity left
  // them one way.
  cycles_taken_because made_;
  // Whether this node is looked up among those refuted before: once the
  // search has gone past a few nodes, and while nodes are met again often
  // enough to pay for it (in the search in order, counted over the whole
  // search for a walk).
  [[nodiscard]] bool looks_up_node();
  [[nodiscard]] bool looks_up_node_in_order();
  // The node where the cycles of `open` are still to be taken, with the
  // chains' ends `end`: refuted at once when it was before, otherwise
  // searched by `search_below` and remembered when that refutes it.
  // `remembered` and `met_again` count what it kept and met again.
  template <typename searcher>
  [[nodiscard]] bool search_unless_refuted(crystal_set open, const chain_ends& end,
                                           searcher search_below, std::int32_t& remembered,
                                           std::int32_t& met_again);
  [[nodiscard]] bool closes_loop_at_once(const chains& taken, std::int32_t index,
                                         bool one_way) const;
  // Takes the way `taken_one_way` holds for cycle `index`, marking in
  // `closing` each way that a chain it makes now closes a loop at once;
  // when a step closes a loop early and the search is `tracked`,
  // `refuted_by_` holds the cycles it goes through.
  template <bool tracked>
  [[nodiscard]] bool take_way(const in_order& search, in_order_chains& now, std::int32_t index,
                              loop_closing_ways& closing);
  [[nodiscard]] std::int32_t loops_one_way(chains taken, crystal_set open) const;

  // With at most two even cycles open, a node first takes each cycle that
  // only one way round leaves open. Only a cycle with a crystal at an end of
  // a chain that a step has changed can have lost a way since the node
  // above: those are `to_look_at`.
  [[nodiscard]] bool complete(chains taken, crystal_set open, crystal_set to_look_at);
  // The search below a node that is not known to be refuted.
  [[nodiscard]] bool complete_node(chains& taken, crystal_set open, crystal_set to_look_at);
  // Looks at open cycle `index` both ways round: false when neither fits;
  // when one alone does, takes it, clears it from `open` and adds to
  // `changed` the cycles of the chain ends it makes.
  [[nodiscard]] bool take_if_forced(chains& taken, std::int32_t index, crystal_set& open,
                                    crystal_set& changed);
  [[nodiscard]] std::int32_t widest_cycle(crystal_set open) const;
  // The first open cycle in the branch order below, worked out at the first
  // branch.
  [[nodiscard]] std::int32_t next_in_branch_order(const chains& taken, crystal_set open);
  // Takes cycle `index` one way round, adding to `changed` the cycles of the
  // crystals at the ends of the chains it makes (with the tables below);
  // false when a step closes a loop early.
  [[nodiscard]] bool take_way_noting(std::int32_t index, bool one_way, chains& taken,
                                     crystal_set& changed) const;
  // Each crystal's cycle, as a crystal to step and as one to be entered,
  // worked out at the first node of a search over many cycles. Without them
  // every open cycle is looked at at every node and the widest is branched
  // on, which costs a short search less.
  void find_cycle_bits();
  bool cycle_bits_found_ = false;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled when found
  std::array<crystal_set, table_cells> cycle_stepping_;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled when found
  std::array<crystal_set, table_cells> cycle_entered_;
  // With the tables, the order in which nodes branch: next the cycle most
  // linked to those before it (`order_cycles`), worked out at the first
  // branch. Cycles linked among themselves are then all taken before the
  // others, so the others' nodes are met again below every way of the first
  // ones and, once refuted, are not searched again.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): filled when found
  cycle_order branch_order_;
  bool branch_order_found_ = false;
};

}  // namespace crystal
