// The completion check's forcing set up for a walk standing on one crystal.
#include "check_forcing.h"

namespace crystal {

// The choices before the last crystal is known: every crystal still to be
// entered is entered from one of the others, and no loop is closed (the
// closing step comes with the last crystal).
bool constrain_any_last(const step_graph& graph, std::int32_t current, crystal_set unentered,
                        step_choices& choices) {
  choose_from_steps(graph, unentered | bit_of(current), unentered, choices);
  // A crystal that nothing left can enter ends the question at once.
  for (crystal_set rest = choices.ways_in_changed; rest != 0; rest &= rest - 1) {
    if (choices.ways_in[lowest_crystal(rest)] == 0) {
      return false;
    }
  }
  return choices.force();
}

}  // namespace crystal
