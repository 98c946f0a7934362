// Numbers as whole words, read the same way by every front end that takes
// values as words: an optional sign and decimal digits, nothing else, within
// the signed 32-bit range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crystal {

// Reads a whole-word number one character at a time, in fixed memory
// whatever the word's length.
class number_scan {
 public:
  void take(char character);
  // The number, when every character taken makes a signed 32-bit decimal.
  [[nodiscard]] std::optional<std::int32_t> value() const;

 private:
  static constexpr std::int64_t past_range = std::int64_t{1} << 32U;
  std::size_t taken = 0;
  bool negative = false;
  bool has_digits = false;
  bool spoilt = false;
  std::int64_t magnitude = 0;
};

// A whole word that is a signed 32-bit decimal number, or nothing.
std::optional<std::int32_t> whole_number(std::string_view word);

bool is_blank(int character);

// A word as a message shows it: printable characters as they are, anything
// else as \xNN, and past `shown_characters` characters cut off with "...".
inline constexpr std::size_t shown_characters = 24;
std::string shown(std::string_view word);
// Grows a shown word by its next character, `characters_before` being how
// many the word had before it.
void show_next(std::string& text, std::size_t characters_before, char character);

// The messages of front ends that take a ring's values as words: value
// `place` (from 1) is no whole number; there are more values than a ring
// holds.
std::string not_a_whole_number(std::size_t place, std::string_view word);
std::string too_many_values(std::size_t value_count);

}  // namespace crystal
