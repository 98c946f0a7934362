// The program with a search slowed down on purpose at every progress
// report, so that a test can watch the progress line on a terminal.
#include <chrono>
#include <iostream>
#include <thread>

#include "console/dialogue.h"
#include "platform/pause_step.h"
#include "platform/terminal.h"

int main() {
  crystal::search_state state;
  crystal::dialogue_io io{std::cin, std::cout, std::cerr, crystal::run_pause_step};
  io.show_progress = crystal::standard_error_is_terminal();
  io.on_progress_report = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
  return crystal::run_dialogue(io, state);
}
