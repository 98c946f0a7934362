// Feeds arbitrary bytes to the dialogue as its input. Whatever is read must
// end in exactly one of: an error on standard error, or a search whose walk,
// when there is one, enters each crystal once by the step rule. Small rings
// must also give the plain search's walk. The same bytes go to crystal-solve's
// ring reader, and every walk it leads to is worded and drawn: no picture
// line may be wider than 80 columns. The web page answers them too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/dialogue.h"
#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "search/no_walk_reason.h"
#include "solve/ring_picture.h"
#include "solve/solve_input.h"
#include "support/plain_search.h"
#include "support/walk_check.h"
#include "web/web_answer.h"

namespace {

// Small enough for the plain search to keep the fuzzer quick.
constexpr std::int32_t largest_plain_ring = 10;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "dialogue fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

// crystal-solve's reading of the same bytes: rings until the end or a bad
// word, each answered and drawn.
void check_solve_input(const std::string& typed, crystal::search_state& state) {
  using namespace crystal;
  std::stringbuf input(typed);
  ring_reader reader(input);
  crystal_ring ring;
  std::string error;
  for (int rings = 0; rings < 4 && reader.next(ring, error) == ring_reader::outcome::ring;
       ++rings) {
    if (ring.crystal_count < 1 || ring.crystal_count > max_crystals) {
      fail("the reader let a bad count through", std::to_string(ring.crystal_count));
    }
    if (!find_sequence(ring, state)) {
      no_walk_words(explain_no_walk(ring));
      continue;
    }
    for (std::int32_t turn = 1; turn <= ring.crystal_count; ++turn) {
      turn_words(ring, state.visit_sequence, state.direction_pattern, turn);
    }
    ring_svg(ring, true, state.visit_sequence);
    std::istringstream picture(draw_ring(ring, state.visit_sequence));
    for (std::string line; std::getline(picture, line);) {
      if (line.size() > 80) {
        fail("a picture line wider than 80 columns", line);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crystal;
  // One state for every input, as the program reuses its tables.
  static search_state state;
  const std::string typed(reinterpret_cast<const char*>(data), size);
  check_solve_input(typed, state);
  // The web page's field takes the same bytes: its answer is one JSON object.
  const std::string json = answer_json(typed);
  if (json.empty() || json.front() != '{' || json.back() != '}') {
    fail("the web answer is no JSON object", json);
  }

  std::istringstream input(typed);
  std::ostringstream output;
  std::ostringstream errors;
  int pauses = 0;
  const dialogue_io io{input, output, errors, [&pauses] {
                         ++pauses;
                         return 0;
                       }};
  const int status = run_dialogue(io, state);
  if (pauses != 1) {
    fail("pause step not run exactly once", std::to_string(pauses));
  }

  // Read the same puzzle again to know the ring that was searched.
  std::istringstream input_again(typed);
  std::ostringstream ignored;
  const dialogue_io reread{input_again, ignored, ignored, [] { return 0; }};
  crystal_ring ring;
  const bool readable = read_puzzle(reread, ring);
  if (readable != (status == 0) || readable != errors.str().empty()) {
    fail("status and errors disagree", errors.str());
  }
  if (!readable) {
    return 0;
  }
  const bool found = output.str().find("Sequence:\n") != std::string::npos;
  if (found) {
    const std::string fault = testing::walk_fault(ring, state.visit_sequence);
    if (!fault.empty()) {
      fail("bad walk", fault);
    }
  }
  if (ring.crystal_count >= 1 && ring.crystal_count <= largest_plain_ring) {
    crystal_table plain_walk{};
    const bool plain_found = testing::plain_find_sequence(ring, plain_walk);
    if (plain_found != found) {
      fail("the plain search disagrees on whether there is a walk", output.str());
    }
    for (std::int32_t cell = 1; found && cell <= ring.crystal_count; ++cell) {
      if (plain_walk[cell] != state.visit_sequence[cell]) {
        fail("the plain search found another first walk", output.str());
      }
    }
  }
  return 0;
}
