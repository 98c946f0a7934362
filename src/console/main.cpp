// crystal-ring: finds a walk that enters every crystal of a ring once.
#include <iostream>
#include <istream>
#include <new>

#include "console/dialogue.h"
#include "platform/pause_step.h"
#include "platform/standard_input.h"
#include "platform/terminal.h"

int main() {
  try {
    crystal::search_state state;
    // Standard input is read straight from the system, so that a read that
    // fails is told apart from the end of the input.
    crystal::standard_input_buffer input_buffer;
    std::istream input(&input_buffer);
    crystal::dialogue_io io{input, std::cout, std::cerr, crystal::run_pause_step};
    io.show_progress = crystal::standard_error_is_terminal();
    io.input_is_terminal = crystal::standard_input_is_terminal();
    io.input_failure = &input_buffer.read_failure();
    return crystal::run_dialogue(io, state);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "crystal-ring: out of memory.\n" << std::flush;
    return crystal::bad_input_status;
  }
}
