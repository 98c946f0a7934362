// Whole-word numbers, crystal-solve's arguments, and rings from a stream.
#include "solve_input.h"

#include <algorithm>
#include <iterator>

namespace crystal {
namespace {

bool starts_like_a_number(std::string_view word) {
  const std::size_t digit = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  return digit < word.size() && word[digit] >= '0' && word[digit] <= '9';
}

// "the number on crystal 3 of 5", or "the number of crystals" for crystal 0.
std::string expected_number(std::int32_t crystal, std::int32_t crystal_count) {
  if (crystal == 0) {
    return "the number of crystals";
  }
  return "the number on crystal " + std::to_string(crystal) + " of " +
         std::to_string(crystal_count);
}

// The options that each turn one thing on.
struct switch_option {
  std::string_view name;
  bool solve_request::*turns_on;
};
constexpr switch_option switches[] = {
    {"--help", &solve_request::show_help},
    {"-h", &solve_request::show_help},
    {"--version", &solve_request::show_version},
    {"--draw", &solve_request::draw},
    {"--steps", &solve_request::steps},
    {"--all", &solve_request::all},
    {"--why", &solve_request::why},
    {"--svg", &solve_request::svg},
};

}  // namespace

solve_request read_arguments(const std::vector<std::string>& arguments) {
  solve_request request;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (!options_ended && !starts_like_a_number(argument) && argument.starts_with('-')) {
      const auto* const option =
          std::find_if(std::begin(switches), std::end(switches),
                       [&](const switch_option& known) { return argument == known.name; });
      if (argument == "--") {
        options_ended = true;
      } else if (option != std::end(switches)) {
        request.*(option->turns_on) = true;
      } else if (request.usage_error.empty()) {
        request.usage_error = "unknown option \"" + shown(argument) + "\"";
      }
      continue;
    }
    const std::optional<std::int32_t> value = whole_number(argument);
    if (!value && request.usage_error.empty()) {
      request.usage_error = not_a_whole_number(request.values.size() + 1, argument);
    }
    request.values.push_back(value.value_or(0));
  }
  if (request.usage_error.empty() && request.all &&
      (request.steps || request.draw || request.svg)) {
    request.usage_error =
        "--all lists the walks alone; it goes with none of --steps, --draw "
        "and --svg";
  }
  if (request.usage_error.empty() &&
      request.values.size() > static_cast<std::size_t>(max_crystals)) {
    request.usage_error = too_many_values(request.values.size());
  }
  return request;
}

int ring_reader::take() {
  const int character = input.sbumpc();
  if (character != eof) {
    last_taken = character;
    if (character == '\n') {
      ++line;
    }
  }
  return character;
}

// Skips white space, blank lines and comment lines, then takes one word.
// False at the end of the input (or when reading it failed).
bool ring_reader::next_word(word& into) {
  for (;;) {
    int character = input.sgetc();
    if (character == eof) {
      return false;
    }
    if (is_blank(character)) {
      at_line_start = take() == '\n' || at_line_start;
      continue;
    }
    if (at_line_start && character == '#') {
      while (character != eof && character != '\n') {
        character = take();
      }
      continue;
    }
    break;
  }
  at_line_start = false;
  into = word{};
  into.line = line;
  number_scan scan;
  std::size_t length = 0;
  for (int character = input.sgetc(); character != eof && !is_blank(character);
       character = input.sgetc()) {
    take();
    show_next(into.shown, length++, static_cast<char>(character));
    scan.take(static_cast<char>(character));
  }
  into.value = scan.value();
  return true;
}

// What was expected, and why it did not come: the input ended, or reading
// it failed.
std::string ring_reader::ended_without(const std::string& where,
                                       const std::string& expected) const {
  if (read_failure != nullptr && !read_failure->empty()) {
    return where + "expected " + expected + ", but standard input could not be read (" +
           *read_failure + ")";
  }
  return where + "expected " + expected + ", but the input ended";
}

// Takes the rest of the current line, line end included; returns the words
// found there, one space apart, as a message shows them (cut off after a
// line's worth), or nothing when it was blank.
std::string ring_reader::left_on_line() {
  constexpr std::size_t shown_left = 40;
  std::string left;
  bool cut = false;
  bool blank_before = false;
  for (int character = take(); character != eof && character != '\n'; character = take()) {
    if (is_blank(character)) {
      blank_before = !left.empty();
      continue;
    }
    const std::string piece =
        (blank_before ? " " : "") + shown(std::string(1, static_cast<char>(character)));
    blank_before = false;
    cut = cut || left.size() + piece.size() > shown_left;
    if (!cut) {
      left += piece;
    }
  }
  if (cut) {
    left += "...";
  }
  at_line_start = true;
  return left;
}

ring_reader::outcome ring_reader::next(crystal_ring& ring, std::string& error) {
  word count_word;
  if (!next_word(count_word)) {
    if (read_failure != nullptr && !read_failure->empty()) {
      error = "line " + std::to_string(line) + ": standard input could not be read (" +
              *read_failure + ")";
      return outcome::bad;
    }
    return outcome::end;
  }
  ++rings_read;
  const std::string ring_name = ", ring " + std::to_string(rings_read) + ": ";
  const std::optional<std::int32_t> count = count_word.value;
  if (!count) {
    error = "line " + std::to_string(count_word.line) + ring_name + "expected " +
            expected_number(0, 0) + " (a whole number from 1 to 49), found \"" + count_word.shown +
            "\"";
    return outcome::bad;
  }
  if (*count < 1 || *count > max_crystals) {
    error = "line " + std::to_string(count_word.line) + ring_name + "the number of crystals is " +
            std::to_string(*count) + "; a ring holds 1 to " + std::to_string(max_crystals);
    return outcome::bad;
  }
  ring.crystal_count = *count;
  for (std::int32_t position = 1; position <= *count; ++position) {
    word value_word;
    if (!next_word(value_word)) {
      error = ended_without("line " + std::to_string(line) + ring_name,
                            expected_number(position, *count));
      return outcome::bad;
    }
    if (!value_word.value) {
      error = "line " + std::to_string(value_word.line) + ring_name + "expected " +
              expected_number(position, *count) +
              " (a whole number from -2147483648 to 2147483647), found \"" + value_word.shown +
              "\"";
      return outcome::bad;
    }
    ring.crystal_values[position] = *value_word.value;
  }
  // A ring ends with its line: anything after its last value there means
  // the line was not written as count-then-values, and answering would
  // answer a ring nobody meant.
  const std::uint64_t last_line = line;
  const std::string left = left_on_line();
  if (!left.empty()) {
    error = "line " + std::to_string(last_line) + ring_name + "\"" + left +
            "\" is left after the " + std::to_string(*count) +
            (*count == 1 ? " value" : " values") +
            " its count asks for.\nA ring is its count and then that many values (\"3 1 1 1\" "
            "is the ring 1 1 1);\nor give the values alone as arguments";
    return outcome::bad;
  }
  return outcome::ring;
}

}  // namespace crystal
