// crystal-ring: finds a walk that enters every crystal of a ring once.
#include <iostream>

#include "console/dialogue.h"
#include "platform/pause_step.h"
#include "platform/terminal.h"

int main() {
  crystal::search_state state;
  crystal::dialogue_io io{std::cin, std::cout, std::cerr, crystal::run_pause_step};
  io.show_progress = crystal::standard_error_is_terminal();
  io.input_is_terminal = crystal::standard_input_is_terminal();
  return crystal::run_dialogue(io, state);
}
