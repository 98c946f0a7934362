// The completion check's forcing set up for a walk standing on one crystal.
#include "check_forcing.h"

#include "walk_constraints.h"

namespace crystal {

// The choices before the last crystal is known: every crystal still to be
// entered is entered from one of the others, and no loop is closed (the
// closing step comes with the last crystal).
bool constrain_any_last(const step_graph& graph, std::int32_t current, crystal_set unentered,
                        step_choices& choices) {
  const crystal_set stepping = unentered | bit_of(current);
  // Forcing needs a look only at crystals with fewer than two choices; a
  // crystal that nothing left can enter ends the question at once.
  choices.steps_changed = 0;
  choices.ways_in_changed = 0;
  for (crystal_set rest = unentered; rest != 0; rest &= rest - 1) {
    const std::int32_t target = lowest_crystal(rest);
    choices.ways_in[target] = graph.predecessors[target] & stepping;
    if (!holds_several(choices.ways_in[target])) {
      if (choices.ways_in[target] == 0) {
        return false;
      }
      choices.ways_in_changed |= bit_of(target);
    }
  }
  for (crystal_set rest = stepping; rest != 0; rest &= rest - 1) {
    const std::int32_t source = lowest_crystal(rest);
    choices.steps[source] = graph.successors[source] & unentered;
    if (!holds_several(choices.steps[source])) {
      choices.steps_changed |= bit_of(source);
    }
  }
  choices.stepping = stepping;
  choices.still_to_step = stepping;
  choices.still_to_enter = unentered;
  choices.taken.end = each_crystal_alone;
  // Every loop is one too many until the closing step is known.
  choices.taken.steps_left = table_cells;
  return choices.force();
}

}  // namespace crystal
