// Alternating cycles, and the one search over their two ways round.
//
// Why it is exact: once nothing is forced, each crystal still to step has
// two steps and each crystal still to be entered two ways in, so the
// choices fall into alternating cycles, each taken exactly one of two ways
// round. A closed cycle (one that leaves no crystal without a second step
// or way in) is taken one of its ways whatever the last crystal is. Steps of
// a walk never close a loop, except the closing step from the last crystal
// back to the current one, which makes the walk one loop through every
// crystal: so a way round that closes a loop too early is no way of the
// walk, and a cycle that loops leave one way is taken that way.
//
// Parity: with the closing step taken, taking an alternating cycle of m
// steps the other way round changes the number of loops by m - 1 (mod 2).
// So when every open cycle is odd the parity of the count is fixed and must
// be that of one loop, and the one even cycle left must take the way that
// makes it so.
//
// Memory: below a node the search reads only which cycles are open and
// where the chains their steps enter end. The crystals that step in the open
// cycles tell the cycles (each has both its ring steps left, and the
// crystals they enter no other ways in), and for each of them the first
// crystal of its chain tells the chains. So a node refuted once is refuted
// again wherever it is met: under other ways of the cycles taken before it,
// for another last crystal, another question or another start of the same
// ring.
#pragma once

#include <array>
#include <cstdint>

#include "check_forcing.h"
#include "crystal_ring.h"
#include "crystal_set.h"

namespace crystal {

// Cycles by number (bit i: cycle i); a ring holds at most 24 of them.
using cycle_set = std::uint64_t;

// Alternating cycles: the crystals that step in each, and for each crystal
// the step it takes one way round (`one_way`) and the other (`other_way`).
struct alternating_cycles {
  std::array<crystal_set, table_cells> members{};
  std::int32_t count = 0;
  crystal_table one_way{};
  crystal_table other_way{};
  cycle_set even = 0;  // the cycles with an even number of steps
};

// Every crystal still to step in `choices` lies on an alternating cycle
// once the last crystal is known and nothing is left to force.
void find_alternating_cycles(const step_choices& choices, alternating_cycles& cycles);

// The closed alternating cycles among the crystals still to step, before
// the last crystal is known.
void find_closed_cycles(const step_choices& choices, alternating_cycles& cycles);

// The steps left to take in chains where no loop may close: more than any
// ring has, so that a loop is never the last step.
inline constexpr std::int32_t no_loop_closes = 1 << 30;

// Takes cycle `index` one way round or the other into `taken`; false when a
// step closes a loop too early.
bool take_way_round(const alternating_cycles& cycles, std::int32_t index, bool one_way,
                    chains& taken);

// Nodes the searches refuted, kept over the whole search for a walk on one
// ring, in a table of fixed size: a node that falls on a full slot pushes
// out the one there.
class refuted_nodes {
 public:
  // The crystals that step in the open cycles, with a bit for whether the
  // closing step is taken; then a byte for each: its chain's first crystal.
  static constexpr std::int32_t key_words = 1 + (table_cells + 7) / 8;
  using key = std::array<std::uint64_t, key_words>;

  // Forgets every node: they were another ring's.
  void forget();
  [[nodiscard]] bool contains(const key& node) const;
  void insert(const key& node);

 private:
  static constexpr std::int32_t slots = 1024;
  struct slot {
    key node{};
    std::uint32_t ring = 0;  // the search for a walk it belongs to
  };
  std::array<slot, slots> slots_{};
  std::uint32_t ring_ = 1;
};

enum class cycle_answer { fit, none, gave_up };

struct cycle_ways {
  cycle_answer answer = cycle_answer::none;
  cycle_set one_way = 0;  // with `fit`: the cycles taken one way round
};

struct cycle_question {
  const alternating_cycles& cycles;
  // The steps taken so far. With `closing_step_taken`, they hold the step
  // from the last crystal back to the current one and the cycles' steps are
  // the last to take: their ways must make one loop. Otherwise no loop may
  // close at all (and `steps_left` is not read).
  chains taken;
  bool closing_step_taken = false;
  bool parity = true;               // with the closing step: whether parity is used
  std::int64_t node_budget = 0;     // nodes before the search gives up
  refuted_nodes* memory = nullptr;  // none when null
  std::uint64_t* nodes = nullptr;   // nodes searched, counted on when given
};

// Whether the cycles can each be taken one of their ways round without
// closing a loop too early (and, with the closing step, into one loop).
// `gave_up` only when the nodes ran out: then nothing is known.
cycle_ways search_cycle_ways(const cycle_question& question);

}  // namespace crystal
