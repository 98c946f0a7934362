// Strongly connected parts over at most 49 crystals, with the steps as
// 64-bit sets: for the whole ring by Tarjan's method, which closes the parts
// sinks first, so the chain is checked from the last part back to the first;
// for a walk under way by closures, first part first.
#include "walk_structure.h"

#include <array>

namespace crystal {
namespace {

// The crystals that `from` reaches by `links` (the crystals each crystal
// leads to) without leaving `within`, with `from` itself. A whole frontier
// at a time: its crystals' links are read independently of one another.
crystal_set closure(const std::array<crystal_set, table_cells>& links, std::int32_t from,
                    crystal_set within) {
  crystal_set reached = bit_of(from);
  for (crystal_set frontier = reached; frontier != 0 && (within & ~reached) != 0;) {
    crystal_set found = 0;
    for (; frontier != 0; frontier &= frontier - 1) {
      found |= links[lowest_crystal(frontier)];
    }
    frontier = found & within & ~reached;
    reached |= frontier;
  }
  return reached;
}

struct part_finder {
  const step_graph& graph;
  crystal_set reachable;  // the crystals whose steps count
  crystal_set targets;    // the crystals that steps may enter
  std::array<std::uint8_t, table_cells> order{};
  std::array<std::uint8_t, table_cells> lowest{};
  std::array<std::uint8_t, table_cells> stack{};
  std::int32_t stack_size = 0;
  std::int32_t next_order = 1;
  crystal_set on_stack = 0;
  crystal_set visited = 0;
  // Parts as closed, sinks first; each but the first must step into the one
  // closed before it.
  crystal_set previous_part = 0;
  crystal_set last_part = 0;
  std::int32_t parts = 0;
  bool chain = true;

  void visit(std::int32_t crystal) {
    order[crystal] = lowest[crystal] = static_cast<std::uint8_t>(next_order++);
    visited |= bit_of(crystal);
    on_stack |= bit_of(crystal);
    stack[stack_size++] = static_cast<std::uint8_t>(crystal);
    for (crystal_set next = graph.successors[crystal] & targets; next != 0; next &= next - 1) {
      const std::int32_t target = lowest_crystal(next);
      if ((visited & bit_of(target)) == 0) {
        visit(target);
        if (lowest[target] < lowest[crystal]) {
          lowest[crystal] = lowest[target];
        }
      } else if ((on_stack & bit_of(target)) != 0 && order[target] < lowest[crystal]) {
        lowest[crystal] = order[target];
      }
    }
    if (lowest[crystal] != order[crystal]) {
      return;
    }
    crystal_set part = 0;
    std::int32_t member = 0;
    do {
      member = stack[--stack_size];
      part |= bit_of(member);
    } while (member != crystal);
    on_stack &= ~part;
    if (parts == 0) {
      last_part = part;
    } else if (chain) {
      crystal_set steps_out = 0;
      for (crystal_set rest = part; rest != 0; rest &= rest - 1) {
        steps_out |= graph.successors[lowest_crystal(rest)];
      }
      chain = (steps_out & previous_part) != 0;
    }
    previous_part = part;
    ++parts;
  }
};

}  // namespace

// Asked for every question, so by closures over 64-bit sets rather than
// Tarjan's method: the parts are peeled off in walk order. The next part is
// the only one that reaches every crystal left, and the part before must
// step into it; a crystal that fails to reach everything, and all it does
// reach, lie in later parts.
bool parts_form_chain(const step_graph& graph, std::int32_t current, crystal_set unentered,
                      crystal_set& last_part) {
  crystal_set rest = unentered;
  crystal_set stepped_into = graph.successors[current] & rest;
  crystal_set part = 0;
  while (rest != 0) {
    std::int32_t seed = 0;
    crystal_set reached = 0;
    for (crystal_set candidates = stepped_into; candidates != 0 && reached != rest;
         candidates &= ~reached) {
      seed = lowest_crystal(candidates);
      reached = closure(graph.successors, seed, rest);
    }
    if (reached != rest) {
      return false;
    }
    part = closure(graph.predecessors, seed, rest);
    rest &= ~part;
    if (rest == 0) {
      break;  // the last part: nothing is left to step into
    }
    stepped_into = 0;
    for (crystal_set members = part; members != 0; members &= members - 1) {
      stepped_into |= graph.successors[lowest_crystal(members)];
    }
    stepped_into &= rest;
  }
  last_part = part;
  return true;
}

crystal_set possible_starts(const step_graph& graph) {
  const crystal_set all_crystals = first_crystals(graph.crystal_count);
  // Most rings are one part: every crystal reaches the first and is reached
  // from it. Two closures tell that for less than Tarjan's method.
  if (closure(graph.successors, 1, all_crystals) == all_crystals &&
      closure(graph.predecessors, 1, all_crystals) == all_crystals) {
    return all_crystals;
  }
  // Search from every crystal not yet seen, so that each part is closed once;
  // the parts still come out sinks first across the searches.
  part_finder finder{graph, all_crystals, all_crystals};
  for (std::int32_t crystal = 1; crystal <= graph.crystal_count; ++crystal) {
    if ((finder.visited & bit_of(crystal)) == 0) {
      finder.visit(crystal);
    }
  }
  return finder.chain ? finder.previous_part : 0;
}

}  // namespace crystal
