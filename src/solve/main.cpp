// crystal-solve: answers rings given as arguments or read from standard
// input, one line each, with no prompts and no pause; for scripts and for
// many puzzles at once.
#include <iostream>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "search/find_sequence.h"
#include "solve/ring_picture.h"
#include "solve/solve_input.h"
#include "solve/solve_version.h"

namespace {

using namespace crystal;

constexpr int walk_found_status = 0;
constexpr int no_walk_status = 1;
constexpr int bad_usage_status = 2;

constexpr const char* usage_text =
    R"(Usage: crystal-solve [--draw] [--] [VALUE...]
       crystal-solve --help | -h | --version

Finds a walk that enters every crystal of a ring exactly once. N crystals
stand in a ring at positions 1 to N; from a crystal showing v a walk jumps
v places backward (toward lower positions, from 1 round to N) or forward.

With values, they are the numbers on the crystals in ring order, and the
count is the number of values (1 to 49). One line is printed: the positions
in the order the walk enters them, separated by spaces, or "none" when there
is no walk. Standard input is not read.

With no values, rings are read from standard input until its end, each as
its count (1 to 49) followed by that many values, separated by any white
space, and one line is printed for each ring, in order.

The walk printed is the one crystal-ring prints: start crystals are tried
from 1 up, and backward before forward at every step.

Options:
  --draw       after each walk, a picture of the ring: every crystal as
               position(turn), position 1 at the top, positions clockwise
  --           end of options: every argument after it is a value
  -h, --help   show this help and exit
  --version    show the version and exit

Exit status: 0 every ring had a walk, 1 some ring had none, 2 bad usage or
input (rings before a bad one are still answered).

Examples:
  $ crystal-solve 1 2 3 4 5
  1 2 4 3 5
  $ printf '3 1 1 1\n2 0 0\n' | crystal-solve
  1 3 2
  none
)";

// Prints the answer for one ring; returns whether it has a walk. False on
// an output that cannot be written is left to the caller's check.
bool answer(std::ostream& output, const crystal_ring& ring, bool draw, search_state& state) {
  if (!find_sequence(ring, state)) {
    output << "none\n" << std::flush;
    return false;
  }
  for (std::int32_t turn = 1; turn <= ring.crystal_count; ++turn) {
    output << (turn > 1 ? " " : "") << state.visit_sequence[turn];
  }
  output << '\n';
  if (draw) {
    output << draw_ring(ring.crystal_count, state.visit_sequence);
  }
  output << std::flush;
  return true;
}

int bad_usage(const std::string& message) {
  std::cerr << "crystal-solve: " << message << ".\nTry 'crystal-solve --help'.\n" << std::flush;
  return bad_usage_status;
}

int finish(int status) {
  if (!std::cout.flush()) {
    std::cerr << "crystal-solve: cannot write to standard output.\n" << std::flush;
    return bad_usage_status;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const solve_request request = read_arguments(arguments);
  if (request.show_help) {
    std::cout << usage_text;
    return finish(0);
  }
  if (request.show_version) {
    std::cout << "crystal-solve " << crystal_solve_version << '\n';
    return finish(0);
  }
  if (!request.usage_error.empty()) {
    return bad_usage(request.usage_error);
  }
  search_state state;
  if (!request.values.empty()) {
    crystal_ring ring;
    ring.crystal_count = static_cast<std::int32_t>(request.values.size());
    std::copy(request.values.begin(), request.values.end(), ring.crystal_values.begin() + 1);
    return finish(answer(std::cout, ring, request.draw, state) ? walk_found_status
                                                               : no_walk_status);
  }
  if (standard_input_is_terminal()) {
    // Someone typing: say what is awaited, on standard error, so that
    // standard output stays the answers alone.
    std::cerr << "crystal-solve: type each ring as its count and values; end with Ctrl-D "
                 "(Ctrl-Z, Enter on Windows). 'crystal-solve --help' says more.\n"
              << std::flush;
  }
  ring_reader reader(std::cin);
  int status = walk_found_status;
  for (;;) {
    crystal_ring ring;
    std::string error;
    const ring_reader::outcome read = reader.next(ring, error);
    if (read == ring_reader::outcome::end) {
      return finish(status);
    }
    if (read == ring_reader::outcome::bad) {
      finish(status);
      return bad_usage(error);
    }
    if (!answer(std::cout, ring, request.draw, state)) {
      status = no_walk_status;
    }
    if (!std::cout) {
      return finish(status);
    }
  }
}
