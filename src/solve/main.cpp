// crystal-solve: answers rings given as arguments or read from standard
// input, one line each, with no prompts and no pause; for scripts and for
// many puzzles at once.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "platform/standard_input.h"
#include "platform/terminal.h"
#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "search/every_walk.h"
#include "search/find_sequence.h"
#include "search/no_walk_reason.h"
#include "solve/ring_picture.h"
#include "solve/solve_input.h"
#include "solve/solve_version.h"

namespace {

using namespace crystal;

constexpr int walk_found_status = 0;
constexpr int no_walk_status = 1;
constexpr int bad_usage_status = 2;

constexpr const char* usage_text =
    R"(Usage: crystal-solve [OPTION...] [--] [VALUE...]
       crystal-solve --help | -h | --version

Finds a walk that enters every crystal of a ring exactly once. N crystals
stand in a ring at positions 1 to N; from a crystal showing v a walk jumps
v places backward (toward lower positions, from 1 round to N) or forward.

With values, they are the numbers on the crystals in ring order, and the
count is the number of values (1 to 49): no count in front. One line is
printed: the positions in the order the walk enters them, separated by
spaces, or "none" when there is no walk. Standard input is not read.

With no values, rings are read from standard input until its end. Each ring
is its count (1 to 49) and then that many values, separated by any white
space; it may go on over several lines, but nothing may follow its last
value on that line. Blank lines and lines starting with # are skipped. One
line is printed for each ring, in order.

The walk printed is the one crystal-ring prints: start crystals are tried
from 1 up, and backward before forward at every step.

Options:
  --steps      after the walk, one line per turn: where the walk stands, the
               value there, and the jump to take
  --all        every walk, one per line, in the order they are tried; the
               first is the walk printed without --all
  --why        after "none", a line that says why the ring has no walk
  --draw       after each walk, a picture of the ring: every crystal as
               position(value)#turn, position 1 at the top, clockwise
  --svg        after each walk (or "none"), the ring as an SVG picture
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
  $ crystal-solve --steps 1 1 1
  1 3 2
  1. position 1 shows 1: jump 1 backward to position 3
  2. position 3 shows 1: jump 1 backward to position 2
  3. position 2 shows 1: every crystal has been entered
)";

struct printing {
  std::ostream& output;
  const crystal_ring& ring;
};

bool print_walk(void* context, const crystal_table& visit_sequence,
                const crystal_table& /*direction_pattern*/) {
  auto& to = *static_cast<printing*>(context);
  to.output << walk_line(visit_sequence, to.ring.crystal_count) << '\n';
  // A reader that has gone (a pipe into head) ends the listing.
  return static_cast<bool>(to.output);
}

// Prints the answer for one ring; returns whether it has a walk. Output is
// left in the stream's buffer: it is passed on when the input would wait,
// and at the end.
bool answer(std::ostream& output, const crystal_ring& ring, const solve_request& request,
            search_state& state) {
  bool found = false;
  if (request.all) {
    printing to{output, ring};
    found = for_each_walk(ring, {print_walk, &to}) > 0;
  } else {
    found = find_sequence(ring, state);
    if (found) {
      output << walk_line(state.visit_sequence, ring.crystal_count) << '\n';
    }
  }
  if (!found) {
    output << "none\n";
    if (request.why) {
      output << "why: " << no_walk_words(explain_no_walk(ring)) << '\n';
    }
  } else {
    // --all goes with none of --steps, --draw and --svg (read_arguments
    // says so), so below the walk in `state` is the one just printed.
    if (request.steps) {
      for (std::int32_t turn = 1; turn <= ring.crystal_count; ++turn) {
        output << turn << ". "
               << turn_words(ring, state.visit_sequence, state.direction_pattern, turn) << '\n';
      }
    }
    if (request.draw) {
      output << draw_ring(ring, state.visit_sequence);
    }
  }
  if (request.svg) {
    output << ring_svg(ring, found, state.visit_sequence);
  }
  return found;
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

// With the values given as arguments, a first value equal to the number of
// values after it looks like a count typed in front, as the dialogue asks.
void hint_count_in_front(const std::vector<std::int32_t>& values) {
  const auto after_first = static_cast<std::int64_t>(values.size()) - 1;
  if (after_first >= 1 && values.front() == after_first) {
    std::cerr << "crystal-solve: read as a ring of " << values.size()
              << " values, the first of them " << values.front()
              << "; a ring given as arguments has no count in front: try 'crystal-solve";
    for (std::size_t index = 1; index < values.size(); ++index) {
      std::cerr << ' ' << values[index];
    }
    std::cerr << "'.\n" << std::flush;
  }
}

int answer_arguments(const solve_request& request, search_state& state) {
  crystal_ring ring;
  ring.crystal_count = static_cast<std::int32_t>(request.values.size());
  std::copy(request.values.begin(), request.values.end(), ring.crystal_values.begin() + 1);
  const bool found = answer(std::cout, ring, request, state);
  const int status = finish(found ? walk_found_status : no_walk_status);
  if (!found) {
    hint_count_in_front(request.values);
  }
  return status;
}

int answer_standard_input(const solve_request& request, search_state& state) {
  const bool on_terminal = standard_input_is_terminal();
  if (on_terminal) {
    // Someone typing: say what is awaited, on standard error, so that
    // standard output stays the answers alone.
    std::cerr << "crystal-solve: type each ring as its count and then its values, such as\n"
                 "3 1 1 1; end with Ctrl-D (Ctrl-Z, Enter on Windows). 'crystal-solve --help'\n"
                 "says more.\n"
              << std::flush;
  }
  // Answers go out in blocks, and whenever reading on may wait for the
  // writer, so that a script that writes a ring and waits gets its answer.
  standard_input_buffer input_buffer([] { std::cout.flush(); });
  ring_reader reader(input_buffer, &input_buffer.read_failure());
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
      if (on_terminal && reader.ended_mid_line()) {
        std::cerr << '\n';  // the cursor still stands after the typed text
      }
      return bad_usage(error);
    }
    if (!answer(std::cout, ring, request, state)) {
      status = no_walk_status;
    }
    if (!std::cout) {
      return finish(status);
    }
  }
}

int run(int argc, char** argv) {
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
    return answer_arguments(request, state);
  }
  return answer_standard_input(request, state);
}

}  // namespace

int main(int argc, char** argv) {
  // Running out of memory is an error like any other: never a silent end
  // that looks like the end of the input.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "crystal-solve: out of memory.\n" << std::flush;
    return bad_usage_status;
  }
}
