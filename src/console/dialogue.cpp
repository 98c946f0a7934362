// The console dialogue: two prompts, the count and the values, the report or
// the no-answer message, and the pause step. Every write is flushed at once,
// so a prompt is on the screen before the program waits, and the report is
// out before the pause step writes anything.
#include "dialogue.h"

#include <istream>
#include <limits>
#include <ostream>

#include "progress_line.h"
#include "report/whole_words.h"

namespace crystal {

namespace {

constexpr const char* count_prompt = "Please input numbers of crystals:\n";
constexpr const char* values_prompt = "Please input each number(separated by space):\n";
constexpr const char* report_heading = "Sequence:\n";
constexpr const char* no_answer_message =
    "Fucking Korva, there is no answers! Or you may give the wrong numbers!\n";
constexpr const char* error_prefix = "crystal-ring: ";

void say(std::ostream& output, const char* text) {
  output << text << std::flush;
}

bool is_digit(int character) {
  return character >= '0' && character <= '9';
}

// Takes one character, remembering it as the last taken.
int take(std::istream& input, number_reading& reading) {
  reading.last_taken = input.get();
  return reading.last_taken;
}

// Takes the rest of a bad word, up to the next white space, for the message.
// A word longer than a message shows is cut off with "...", as numbers are.
void take_rest_of_word(std::istream& input, number_reading& reading) {
  for (std::size_t taken = 0;
       !is_blank(input.peek()) && input.peek() != std::char_traits<char>::eof(); ++taken) {
    if (taken == shown_characters) {
      reading.found += "...";
      return;
    }
    show_next_byte(reading.found, taken, static_cast<char>(take(input, reading)));
  }
}

// Names the number being read: the count (crystal 0) or a crystal's value.
struct expected_number {
  std::int32_t crystal;
  std::int32_t crystal_count;
};

std::ostream& operator<<(std::ostream& output, const expected_number& expected) {
  if (expected.crystal == 0) {
    return output << "the number of crystals";
  }
  return output << "the number on crystal " << expected.crystal << " of " << expected.crystal_count;
}

// Says why the number for `crystal` (0: the count) could not be used.
void report_bad_number(const dialogue_io& io, const number_reading& reading, std::int32_t crystal,
                       std::int32_t crystal_count) {
  const expected_number expected{crystal, crystal_count};
  std::ostream& errors = io.errors;
  errors << error_prefix;
  if (reading.status == number_status::out_of_range) {
    errors << expected << ", " << reading.found << ", is out of range ("
           << std::numeric_limits<std::int32_t>::min() << " to "
           << std::numeric_limits<std::int32_t>::max() << ").\n";
  } else if (reading.found.empty() && io.input_failure != nullptr && !io.input_failure->empty()) {
    errors << "expected " << expected << ", but standard input could not be read ("
           << *io.input_failure << ").\n";
  } else if (reading.found.empty()) {
    errors << "expected " << expected << ", but the input ended.\n";
  } else {
    errors << "expected " << expected << ", found \"" << reading.found << "\".\n";
  }
  errors << std::flush;
}

// On a terminal, input that ends part way through a line leaves the cursor
// after the typed text: a message then starts on a line of its own.
void start_own_line(const dialogue_io& io, int last_taken) {
  if (io.input_is_terminal && io.input.eof() && last_taken != std::char_traits<char>::eof() &&
      last_taken != '\n') {
    io.errors << '\n';
  }
}

}  // namespace

number_reading read_number(std::istream& input) {
  number_reading reading;
  while (is_blank(input.peek())) {
    take(input, reading);
  }
  bool negative = false;
  if (input.peek() == '+' || input.peek() == '-') {
    negative = take(input, reading) == '-';
    reading.found = negative ? "-" : "+";
  }
  if (!is_digit(input.peek())) {
    take_rest_of_word(input, reading);
    return reading;
  }
  // The magnitude stops growing once it is past every 32-bit number, but the
  // digits are still taken, so that the whole number is consumed.
  constexpr std::uint64_t past_range = std::uint64_t{1} << 32U;
  std::uint64_t magnitude = 0;
  while (is_digit(input.peek())) {
    const int digit = take(input, reading) - '0';
    magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(digit), past_range);
    show_next_byte(reading.found, reading.found.size(), static_cast<char>('0' + digit));
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31U : (std::uint64_t{1} << 31U) - 1;
  if (magnitude > limit) {
    reading.status = number_status::out_of_range;
    return reading;
  }
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  reading.value = static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
  reading.status = number_status::read;
  reading.found.clear();
  return reading;
}

bool read_puzzle(const dialogue_io& io, crystal_ring& ring) {
  say(io.output, count_prompt);
  const number_reading count = read_number(io.input);
  int last_taken = count.last_taken;
  if (count.status != number_status::read) {
    start_own_line(io, last_taken);
    report_bad_number(io, count, 0, 0);
    return false;
  }
  ring.crystal_count = count.value;
  if (ring.crystal_count > max_crystals) {
    start_own_line(io, last_taken);
    io.errors << error_prefix << ring.crystal_count
              << " crystals are too many; a ring holds at most " << max_crystals << ".\n"
              << std::flush;
    return false;
  }
  say(io.output, values_prompt);
  for (std::int32_t position = 1; position <= ring.crystal_count; ++position) {
    const number_reading value = read_number(io.input);
    if (value.last_taken != std::char_traits<char>::eof()) {
      last_taken = value.last_taken;
    }
    if (value.status != number_status::read) {
      start_own_line(io, last_taken);
      report_bad_number(io, value, position, ring.crystal_count);
      return false;
    }
    ring.crystal_values[position] = value.value;
  }
  return true;
}

void print_sequence(std::ostream& output, const crystal_table& visit_sequence,
                    std::int32_t crystal_count) {
  output << report_heading;
  for (std::int32_t cell = 1; cell <= crystal_count; ++cell) {
    output << visit_sequence[cell] << ' ';
  }
  output << '\n' << std::flush;
}

int run_dialogue(const dialogue_io& io, search_state& state) {
  crystal_ring ring;
  int status = 0;
  if (read_puzzle(io, ring)) {
    progress_line progress(io.errors, io.on_progress_report);
    search_options options;
    if (io.show_progress) {
      options.progress = progress.reporter();
    }
    const bool found = find_sequence(ring, state, options);
    progress.erase();
    if (found) {
      print_sequence(io.output, state.visit_sequence, ring.crystal_count);
    } else {
      say(io.output, no_answer_message);
    }
  } else {
    status = bad_input_status;
  }
  io.output.flush();
  if (io.output.fail()) {
    io.errors << error_prefix << "cannot write to standard output.\n" << std::flush;
    status = output_failed_status;
  }
  const int pause_status = io.pause_step();
  return status != 0 ? status : pause_status;
}

}  // namespace crystal
