// Whole-word numbers, crystal-solve's arguments, and rings from a stream.
#include "solve_input.h"

#include <istream>
#include <limits>

namespace crystal {
namespace {

constexpr std::size_t shown_characters = 24;

// A word as it may be shown in a message: printable characters as they are,
// anything else as \xNN, and no more than a screen's worth.
std::string shown(std::string_view word) {
  std::string text;
  for (const char character : word.substr(0, shown_characters)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte > ' ' && byte < 0x7f && byte != '"' && byte != '\\') {
      text += character;
    } else {
      constexpr const char* hex_digits = "0123456789abcdef";
      text += "\\x";
      text += hex_digits[byte >> 4U];
      text += hex_digits[byte & 0xfU];
    }
  }
  if (word.size() > shown_characters) {
    text += "...";
  }
  return text;
}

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

}  // namespace

std::optional<std::int32_t> whole_number(std::string_view word) {
  std::size_t next = 0;
  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    next = 1;
  }
  if (next == word.size()) {
    return std::nullopt;
  }
  std::int64_t magnitude = 0;
  constexpr std::int64_t past_range = std::int64_t{1} << 32U;
  for (; next < word.size(); ++next) {
    if (word[next] < '0' || word[next] > '9') {
      return std::nullopt;
    }
    magnitude = std::min(magnitude * 10 + (word[next] - '0'), past_range);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

solve_request read_arguments(const std::vector<std::string>& arguments) {
  solve_request request;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (!options_ended && !starts_like_a_number(argument) && argument.starts_with('-')) {
      if (argument == "--") {
        options_ended = true;
      } else if (argument == "--help" || argument == "-h") {
        request.show_help = true;
      } else if (argument == "--version") {
        request.show_version = true;
      } else if (argument == "--draw") {
        request.draw = true;
      } else if (request.usage_error.empty()) {
        request.usage_error = "unknown option \"" + shown(argument) + "\"";
      }
      continue;
    }
    const std::optional<std::int32_t> value = whole_number(argument);
    if (!value && request.usage_error.empty()) {
      request.usage_error = "value " + std::to_string(request.values.size() + 1) + ", \"" +
                            shown(argument) +
                            "\", is not a whole number from -2147483648 to 2147483647";
    }
    request.values.push_back(value.value_or(0));
  }
  if (request.usage_error.empty() &&
      request.values.size() > static_cast<std::size_t>(max_crystals)) {
    request.usage_error = std::to_string(request.values.size()) +
                          " values are too many; a ring holds at most " +
                          std::to_string(max_crystals) + " crystals";
  }
  return request;
}

ring_reader::outcome ring_reader::next(crystal_ring& ring, std::string& error) {
  std::string word;
  if (!(input >> word)) {
    return outcome::end;
  }
  ++rings_read;
  const std::string where = "ring " + std::to_string(rings_read) + ": ";
  const std::optional<std::int32_t> count = whole_number(word);
  if (!count) {
    error = where + "expected " + expected_number(0, 0) +
            " (a whole number from 1 to 49), found \"" + shown(word) + "\"";
    return outcome::bad;
  }
  if (*count < 1 || *count > max_crystals) {
    error = where + "the number of crystals is " + std::to_string(*count) + "; a ring holds 1 to " +
            std::to_string(max_crystals);
    return outcome::bad;
  }
  ring.crystal_count = *count;
  for (std::int32_t position = 1; position <= *count; ++position) {
    if (!(input >> word)) {
      error = where + "expected " + expected_number(position, *count) + ", but the input ended";
      return outcome::bad;
    }
    const std::optional<std::int32_t> value = whole_number(word);
    if (!value) {
      error = where + "expected " + expected_number(position, *count) +
              " (a whole number from -2147483648 to 2147483647), found \"" + shown(word) + "\"";
      return outcome::bad;
    }
    ring.crystal_values[position] = *value;
  }
  return outcome::ring;
}

}  // namespace crystal
