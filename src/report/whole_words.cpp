/*
 * Turns words into 32-bit numbers and builds the messages that refuse them. whole_number feeds a
 * number_scan one character at a time and asks for the result only at the end, so a bad character
 * is remembered rather than reported at once. The messages quote a word through shown, which hands
 * each character and its index to show_next.
 */
#include "whole_words.h"

#include <algorithm>
#include <limits>

#include "search/crystal_ring.h"

namespace crystal {
namespace {

void show_byte(std::string& text, char character) {
  // Where char is signed, a byte such as 0xe9 is negative; unsigned, it splits into digits e and
  // 9.
  const auto byte = static_cast<unsigned char>(character);
  if (byte > ' ' && byte < 0x7f && byte != '"' && byte != '\\') {
    text += character;
    return;
  }
  constexpr const char* hex_digits = "0123456789abcdef";
  text += "\\x";
  text += hex_digits[byte >> 4U];
  text += hex_digits[byte & 0xfU];
}

}  // namespace

void number_scan::take(char character) {
  // The sign counts as taken, so in "+-5" the minus is no longer first and spoils the word.
  const bool first = taken++ == 0;
  if (first && (character == '+' || character == '-')) {
    negative = character == '-';
    return;
  }
  if (character < '0' || character > '9') {
    spoilt = true;
    return;
  }
  // An empty word or a lone sign never gets here, so value() returns nothing.
  has_digits = true;
  // The magnitude stops growing once it is past every 32-bit number.
  magnitude = std::min(magnitude * 10 + (character - '0'), past_range);
}

std::optional<std::int32_t> number_scan::value() const {
  if (spoilt || !has_digits) {
    return std::nullopt;
  }
  // Negated in 64 bits, so 2147483648 after a minus still fits.
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<std::int32_t>::min() ||
      signed_value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(signed_value);
}

std::optional<std::int32_t> whole_number(std::string_view word) {
  number_scan scan;
  for (const char character : word) {
    scan.take(character);
  }
  return scan.value();
}

bool is_blank(int character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\v' ||
         character == '\f' || character == '\n';
}

void show_next(std::string& text, std::size_t characters_before, char character) {
  if (characters_before < shown_characters) {
    show_byte(text, character);
  } else if (characters_before == shown_characters) {
    text += "...";
  }
}

std::string shown(std::string_view word) {
  std::string text;
  // Goes one character past the limit, as that one adds the "...": 24 characters show whole, 25 do
  // not.
  for (std::size_t index = 0; index < word.size() && index <= shown_characters; ++index) {
    show_next(text, index, word[index]);
  }
  return text;
}

std::string not_a_whole_number(std::size_t place, std::string_view word) {
  return "value " + std::to_string(place) + ", \"" + shown(word) +
         "\", is not a whole number from -2147483648 to 2147483647";
}

std::string too_many_values(std::size_t value_count) {
  return std::to_string(value_count) + " values are too many; a ring holds at most " +
         std::to_string(max_crystals) + " crystals";
}

}  // namespace crystal
