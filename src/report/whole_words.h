// Numbers as whole words, read the same way by every front end that takes
// values as words (the page and crystal-solve): an optional sign and decimal
// digits, nothing else, within the signed 32-bit range. Text is UTF-8, so
// that whatever a phone keyboard types reads as the ASCII it stands for:
// decimal digits of any script, the minus sign and full-width signs, every
// Unicode space and the ideographic and full-width commas as separators.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crystal {

// A byte that is not part of well-formed UTF-8 stands for itself as this
// code point plus the byte: outside Unicode, so it reads as no digit, no
// sign and no separator, and a message shows it as a byte.
inline constexpr char32_t stray_byte_base = 0x110000;

// Turns bytes into code points, one byte at a time, in fixed memory.
class utf8_decoder {
 public:
  using characters = std::array<char32_t, 5>;
  // Takes one byte; writes the code points it completes into `out` and
  // returns how many: none inside a sequence, one, or more when a broken
  // sequence gives back its bytes as stray bytes.
  int take(unsigned char byte, characters& out);
  // At the end of the text: a sequence left unfinished gives back its bytes.
  int finish(characters& out);
  // Part way through a character.
  [[nodiscard]] bool inside() const {
    return needed > 0;
  }

 private:
  int give_back(characters& out);
  std::array<unsigned char, 4> held{};
  int held_count = 0;
  int needed = 0;
  char32_t partial = 0;
  char32_t least = 0;
};

// The code points of a whole text, stray bytes included.
std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& text, char32_t code);

bool is_separator(char32_t code);  // white space of any kind, ',' and its wide forms
int digit_value(char32_t code);    // 0..9 for a decimal digit of any script, else -1
int sign_of(char32_t code);        // -1 for a minus, +1 for a plus, 0 otherwise

// Reads a whole-word number one character at a time, in fixed memory
// whatever the word's length.
class number_scan {
 public:
  void take(char32_t character);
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

// A whole word (UTF-8) that is a signed 32-bit decimal number, or nothing.
std::optional<std::int32_t> whole_number(std::string_view word);

// The words of a text, between separators, as views into it.
std::vector<std::string_view> split_words(std::string_view text);

// ASCII white space, for the dialogue's byte-wise reading.
bool is_blank(int character);

// A word as a message shows it, between double quotes: its characters as
// typed, but a quote or backslash after a backslash, a control or
// formatting character as \u{...}, a stray byte as \x{..}; past
// `shown_characters` characters cut off with "...".
inline constexpr std::size_t shown_characters = 24;
std::string shown(std::string_view word);
// The same, never cut off: for names such as a file's.
std::string shown_in_full(std::string_view word);
// Grows a shown word by its next character, `characters_before` being how
// many the word had before it.
void show_next(std::string& text, std::size_t characters_before, char32_t character);
// The same for a word read byte by byte (the dialogue): bytes outside
// printable ASCII as \xNN.
void show_next_byte(std::string& text, std::size_t characters_before, char character);

// The messages of front ends that take a ring's values as words: value
// `place` (from 1) is no whole number; there are more values than a ring
// holds, the first of them past it being `first_past_the_ring`.
std::string not_a_whole_number(std::size_t place, std::string_view word);
std::string too_many_values(std::string_view first_past_the_ring, std::size_t value_count);

}  // namespace crystal
