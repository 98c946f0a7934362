// Splitting crystals by one depth-first pass over at most 49 crystals, with
// each crystal's neighbours as a 64-bit set.
#include "cut_crystals.h"

#include <algorithm>
#include <array>

namespace crystal {
namespace {

struct cut_finder {
  std::array<crystal_set, table_cells> neighbours{};
  std::array<std::uint8_t, table_cells> order{};
  // The earliest crystal in the pass joined to a crystal below each one.
  std::array<std::uint8_t, table_cells> earliest{};
  std::int32_t next_order = 1;
  crystal_set visited = 0;
  crystal_set possible_ends = 0;
  bool no_line_through = false;  // some crystal splits the others too far

  void visit(std::int32_t crystal, bool is_first) {
    order[crystal] = earliest[crystal] = static_cast<std::uint8_t>(next_order++);
    visited |= bit_of(crystal);
    // Crystals found before this one are above it: a depth-first pass over
    // joins that go both ways meets no others.
    for (crystal_set above = neighbours[crystal] & visited; above != 0; above &= above - 1) {
      earliest[crystal] = std::min(earliest[crystal], order[lowest_crystal(above)]);
    }
    std::int32_t groups_split_off = 0;
    for (crystal_set next = neighbours[crystal] & ~visited; next != 0;
         next = neighbours[crystal] & ~visited) {
      const std::int32_t child = lowest_crystal(next);
      const crystal_set visited_before = visited;
      visit(child, false);
      earliest[crystal] = std::min(earliest[crystal], earliest[child]);
      // The first crystal splits every child's crystals from the others';
      // any other one, those of a child joined to nothing above it.
      if (is_first || earliest[child] >= order[crystal]) {
        if (++groups_split_off == 2) {
          no_line_through = true;
        }
        if (!is_first) {
          possible_ends &= visited & ~visited_before;
        }
      }
    }
  }
};

}  // namespace

crystal_set ends_past_cut_crystals(const step_choices& choices, std::int32_t current) {
  // Each chain of taken steps is walked in one piece: it stands for one
  // crystal, its first, joined to the crystals its last may step into.
  const crystal_set chain_firsts = choices.still_to_enter | bit_of(current);
  if (!holds_several(chain_firsts)) {
    return choices.still_to_step;  // one chain through every crystal
  }
  cut_finder finder;
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t last = lowest_crystal(rest);
    const std::int32_t first = choices.taken.end[last];
    const crystal_set targets = choices.steps[last] & chain_firsts;
    finder.neighbours[first] |= targets;
    for (crystal_set target = targets; target != 0; target &= target - 1) {
      finder.neighbours[lowest_crystal(target)] |= bit_of(first);
    }
  }
  finder.possible_ends = chain_firsts & ~bit_of(current);
  finder.visit(current, true);
  if (finder.no_line_through || finder.visited != chain_firsts) {
    return 0;
  }
  // The walk ends on the last crystal of a chain whose first may end it.
  crystal_set possible_ends = 0;
  for (crystal_set rest = choices.still_to_step; rest != 0; rest &= rest - 1) {
    const std::int32_t last = lowest_crystal(rest);
    if ((finder.possible_ends & bit_of(choices.taken.end[last])) != 0) {
      possible_ends |= bit_of(last);
    }
  }
  return possible_ends;
}

}  // namespace crystal
