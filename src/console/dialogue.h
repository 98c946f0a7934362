// The console dialogue: asks for the crystals, runs the search, reports the
// walk or that there is none, and pauses. It takes its streams and its pause
// step as parameters, so that it runs the same on a console and in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "search/crystal_ring.h"
#include "search/find_sequence.h"

namespace crystal {

struct dialogue_io {
  std::istream& input;
  std::ostream& output;
  std::ostream& errors;
  std::function<int()> pause_step;  // its result becomes the exit status
  // Show a progress line on `errors` during long searches: only when it is a
  // terminal, for it is there for a person watching.
  bool show_progress = false;
  // Standard input is a terminal: its echo ends where the typed input ends.
  bool input_is_terminal = false;
  std::function<void()> on_progress_report{};  // runs on each report, for tests
  // The system's reason once reading `input` has failed, empty before: a
  // failed read ends the stream as its end does, and this tells them apart.
  const std::string* input_failure = nullptr;
};

inline constexpr int bad_input_status = 1;
inline constexpr int output_failed_status = 1;

// How reading one whole number went.
enum class number_status { read, missing, out_of_range };

struct number_reading {
  number_status status = number_status::missing;
  std::int32_t value = 0;
  std::string found;  // what stood in the input when it was not a usable number
  // The last character taken from the input by this read, or EOF for none.
  int last_taken = std::char_traits<char>::eof();
};

// Reads one signed decimal number as "%d" does: white space skipped, an
// optional sign, the digits; the first character after them stays unread.
number_reading read_number(std::istream& input);

// Prompts for and reads the count and the values into `ring`. Returns false,
// after saying why on `io.errors`, when the input holds no usable puzzle.
bool read_puzzle(const dialogue_io& io, crystal_ring& ring);

// "Sequence:", then each position of the walk followed by one space.
void print_sequence(std::ostream& output, const crystal_table& visit_sequence,
                    std::int32_t crystal_count);

// The whole run; returns the exit status.
int run_dialogue(const dialogue_io& io, search_state& state);

}  // namespace crystal
