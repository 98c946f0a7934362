// Forced steps: what every walk from the current crystal through the
// unentered ones must do, kept up to date step by step.
//
// Why it never drops a complete walk: each unentered crystal needs a way in
// from another unentered crystal or from the current one. A crystal with a
// single way in must be entered by that step, so the crystal it comes from
// takes no other step, which may leave another crystal a single way in, and
// so on. Forced steps that close a loop, or one crystal that must enter two,
// cannot all be in one walk, and a step from the last crystal of a chain of
// forced steps back to its first would close one, so it is dropped (which
// may leave that first crystal a single way in). Only the last crystal of a walk may lack a way
// out, so two such crystals end the branch.
//
// Once steps are narrowed, every unentered crystal can also have a
// predecessor of its own: each has two ways in or one forced step in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crystal_set.h"
#include "step_graph.h"

namespace crystal {

// The steps each crystal may still take: for the current crystal and the
// unentered ones, the step targets among the unentered crystals.
using step_sets = std::array<crystal_set, table_cells>;

// Each chain's first crystal knows its last and the last its first.
using chain_ends = std::array<crystal_cell, table_cells>;

// One cell of `sets` (a crystal's steps or ways in) as it was before a step
// changed it.
struct set_change {
  crystal_cell cell;
  crystal_set old_value;
};

// Along one walk, steps and ways in only lose crystals, and each is written
// only when it changes: at most 2 steps a crystal and 2 ways in a step in
// all.
inline constexpr std::int32_t set_trail_capacity = 2 * table_cells + 2 * table_cells;

// Position p in cell p: every crystal a chain of its own.
inline constexpr chain_ends each_crystal_alone = [] {
  chain_ends chains{};
  for (std::int32_t position = 0; position < table_cells; ++position) {
    chains[position] = static_cast<crystal_cell>(position);
  }
  return chains;
}();

// Where a crystal's ways in lie among the sets.
inline constexpr std::int32_t ways_in_cells = table_cells;
inline constexpr std::size_t set_cells = 2 * static_cast<std::size_t>(table_cells);

struct walk_constraints {
  // Cells 0 to table_cells - 1: the steps of the current and unentered
  // crystals; from `ways_in_cells` on: the ways into the unentered ones. One
  // table, so that backing up restores any cell alike.
  std::array<crystal_set, set_cells> sets;
  crystal_set& steps_of(std::int32_t crystal) {
    return sets[crystal];
  }
  [[nodiscard]] crystal_set steps_of(std::int32_t crystal) const {
    return sets[crystal];
  }
  // Every crystal's steps, by crystal.
  [[nodiscard]] std::span<const crystal_set> steps() const {
    return std::span<const crystal_set>(sets).first(table_cells);
  }
  crystal_set& ways_in_of(std::int32_t crystal) {
    return sets[ways_in_cells + crystal];
  }
  [[nodiscard]] crystal_set ways_in_of(std::int32_t crystal) const {
    return sets[ways_in_cells + crystal];
  }
  // Forced steps join crystals into chains; each chain's first crystal
  // knows its last and the last its first.
  chain_ends chain_end;
  crystal_set step_decided;  // crystals whose step is forced
  crystal_set dead_ends;     // unentered crystals without a way out
  // The cells the walk's steps changed, oldest first, so that backing up a
  // step takes its changes back instead of keeping a copy for every step.
  std::array<set_change, set_trail_capacity> set_trail;
  std::int32_t set_trail_size;
};

// Where to back up to: the trail's length, the sets and the chains, before a
// step. A step changes about three chain ends, and a copy of the 100 bytes
// of chains costs less than writing and reading back a trail of them.
struct step_mark {
  std::int32_t set_trail_size;
  crystal_set step_decided;
  crystal_set dead_ends;
  chain_ends chain_end;
};

// Empties the trail: the walk never backs up past where it now stands.
void clear_trail(walk_constraints& walk);

step_mark mark_step(const walk_constraints& walk);

// Takes back every change made since `mark`.
void take_back(walk_constraints& walk, const step_mark& mark);

// Only the steps, with no forcing: for searches that run without this cut.
void list_steps(const step_graph& graph, crystal_set sources, crystal_set unentered,
                walk_constraints& walk);

// The steps after one from the current crystal into `entered`, with no
// forcing: `entered` is no step target any more. Changes go on the trail.
void drop_entered(walk_constraints& walk, std::int32_t entered, crystal_set unentered);

// The constraints for a walk that stands on `start` with every crystal of
// `unentered` still to enter; false when no such walk can be complete.
bool constrain_start(const step_graph& graph, std::int32_t start, crystal_set unentered,
                     walk_constraints& walk);

// The constraints after the step from `left` to `entered`, given those
// before it (`walk`, updated in place, its changes on the trail); false when
// the walk cannot be completed. `unentered` is what is left after the step.
bool constrain_step(walk_constraints& walk, std::int32_t left, std::int32_t entered,
                    crystal_set unentered);

}  // namespace crystal
