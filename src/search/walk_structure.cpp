// Strongly connected parts by Tarjan's method over at most 49 crystals, with
// the steps as 64-bit sets. Tarjan's method closes the parts sinks first, so
// the chain is checked from the last part back to the first.
#include "walk_structure.h"

#include <array>

namespace crystal {
namespace {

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

bool parts_form_chain(const step_graph& graph, std::int32_t current, crystal_set unentered,
                      crystal_set& last_part) {
  part_finder finder{graph, unentered | bit_of(current), unentered};
  finder.visit(current);
  // Parts closed by one search from the current crystal could still sit side
  // by side; the chain test between consecutive ones rules that out.
  if (finder.visited != finder.reachable || !finder.chain) {
    return false;
  }
  last_part = finder.last_part;
  return true;
}

crystal_set possible_starts(const step_graph& graph) {
  const crystal_set all_crystals = first_crystals(graph.crystal_count);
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
