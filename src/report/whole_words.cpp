/*
 * Decodes UTF-8 byte by byte and builds number reading, word splitting and message text on top of
 * it. utf8_decoder holds an unfinished sequence and gives its bytes back as stray code points if
 * it breaks, so no input byte is lost as long as finish follows the last one. whole_number passes
 * decoded characters through number_scan, split_words cuts the text between separators, and the
 * shown functions escape a word one character at a time for the messages. Stray code points lie
 * above Unicode, which is how split_words and show_next tell them from real characters.
 */
#include "whole_words.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "search/crystal_ring.h"

namespace crystal {
namespace {

constexpr const char* hex_digits = "0123456789abcdef";

// The zero of every run of ten decimal digits in Unicode 15 (category Nd).
constexpr char32_t digit_zeros[] = {
    0x30,    0x660,   0x6f0,   0x7c0,   0x966,   0x9e6,   0xa66,   0xae6,   0xb66,   0xbe6,
    0xc66,   0xce6,   0xd66,   0xde6,   0xe50,   0xed0,   0xf20,   0x1040,  0x1090,  0x17e0,
    0x1810,  0x1946,  0x19d0,  0x1a80,  0x1a90,  0x1b50,  0x1bb0,  0x1c40,  0x1c50,  0xa620,
    0xa8d0,  0xa900,  0xa9d0,  0xa9f0,  0xaa50,  0xabf0,  0xff10,  0x104a0, 0x10d30, 0x11066,
    0x110f0, 0x11136, 0x111d0, 0x112f0, 0x11450, 0x114d0, 0x11650, 0x116c0, 0x11730, 0x118e0,
    0x11950, 0x11c50, 0x11d50, 0x11da0, 0x11f50, 0x16a60, 0x16ac0, 0x16b50, 0x1d7ce, 0x1d7d8,
    0x1d7e2, 0x1d7ec, 0x1d7f6, 0x1e140, 0x1e2f0, 0x1e4f0, 0x1e950, 0x1fbf0,
};

// Characters a message shows as \u{...}: controls, and the invisible ones
// that would hide or reorder what was typed (zero widths, direction marks
// and embeddings, the byte-order mark).
bool shown_as_code(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0xad || code == 0x61c ||
         code == 0x180e || (code >= 0x200b && code <= 0x200f) ||
         (code >= 0x2028 && code <= 0x202e) || (code >= 0x2060 && code <= 0x206f) ||
         code == 0xfeff || (code >= 0xfff9 && code <= 0xfffb) ||
         (code >= 0xe0000 && code <= 0xe007f);
}

void append_hex(std::string& text, std::uint32_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), hex_digits[value & 0xfU]);
    value >>= 4U;
  } while (value != 0);
  text += digits;
}

}  // namespace

// Hands out the held bytes as stray code points and leaves the decoder between characters. partial
// and least keep their old values, which the next lead byte overwrites.
int utf8_decoder::give_back(characters& out) {
  for (int index = 0; index < held_count; ++index) {
    out[index] = stray_byte_base + held[index];
  }
  const int given = held_count;
  held_count = 0;
  needed = 0;
  return given;
}

int utf8_decoder::take(unsigned char byte, characters& out) {
  int count = 0;
  if (needed > 0) {
    if ((byte & 0xc0U) == 0x80) {
      held[held_count++] = byte;
      partial = (partial << 6U) | (byte & 0x3fU);
      if (--needed > 0) {
        return 0;
      }
      // The value is known only after the last byte. This refuses overlong forms, surrogates and
      // values past Unicode: e0 80 80 decodes to 0, below the 0x800 that three bytes must reach,
      // and comes back as three stray bytes.
      if (partial < least || (partial >= 0xd800 && partial <= 0xdfff) || partial > 0x10ffff) {
        return give_back(out);
      }
      held_count = 0;
      out[0] = partial;
      return 1;
    }
    // The byte does not continue the sequence. The held bytes go out first and the byte is then
    // read afresh: c3 followed by 41 gives a stray c3 and the letter A. At most three bytes are
    // held here, so out has room for one more.
    count = give_back(out);
  }
  if (byte < 0x80) {
    out[count] = byte;
    return count + 1;
  }
  // c0 and c1 could begin only overlong forms, and f5 upward only values past Unicode, so they
  // count as stray.
  if (byte >= 0xc2 && byte <= 0xf4) {
    needed = byte < 0xe0 ? 1 : byte < 0xf0 ? 2 : 3;
    least = needed == 1 ? 0x80 : needed == 2 ? 0x800 : 0x10000;
    // Keeps the payload bits of the lead byte: the masks are 0x1f, 0x0f and 0x07 for one, two and
    // three bytes to follow.
    partial = byte & (0x3fU >> static_cast<unsigned>(needed));
    held[0] = byte;
    held_count = 1;
    return count;
  }
  out[count] = stray_byte_base + byte;
  return count + 1;
}

int utf8_decoder::finish(characters& out) {
  return give_back(out);
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string codes;
  utf8_decoder decoder;
  utf8_decoder::characters out{};
  for (const char byte : text) {
    const int count = decoder.take(static_cast<unsigned char>(byte), out);
    codes.append(out.begin(), out.begin() + count);
  }
  const int count = decoder.finish(out);
  codes.append(out.begin(), out.begin() + count);
  return codes;
}

// Expects a Unicode code point, not a stray one: show_next tests for those before calling. 0x2212
// takes the three-byte branch and becomes e2 88 92.
void append_utf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xc0U | (code >> 6U));
    text += static_cast<char>(0x80U | (code & 0x3fU));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xe0U | (code >> 12U));
    text += static_cast<char>(0x80U | ((code >> 6U) & 0x3fU));
    text += static_cast<char>(0x80U | (code & 0x3fU));
  } else {
    text += static_cast<char>(0xf0U | (code >> 18U));
    text += static_cast<char>(0x80U | ((code >> 12U) & 0x3fU));
    text += static_cast<char>(0x80U | ((code >> 6U) & 0x3fU));
    text += static_cast<char>(0x80U | (code & 0x3fU));
  }
}

bool is_separator(char32_t code) {
  if (code < 0x80) {
    return code == ' ' || code == ',' || (code >= 0x09 && code <= 0x0d);
  }
  // Beyond ASCII: Unicode's other White_Space, and the ideographic and
  // full-width forms of the comma.
  return code == 0x85 || code == 0xa0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200a) ||
         code == 0x2028 || code == 0x2029 || code == 0x202f || code == 0x205f || code == 0x3000 ||
         code == 0x3001 || code == 0xff0c || code == 0xfe50 || code == 0xff64;
}

int digit_value(char32_t code) {
  if (code < 0x80) {
    return code >= '0' && code <= '9' ? static_cast<int>(code - '0') : -1;
  }
  // The entry just before the one found is the greatest zero not above code, which needs
  // digit_zeros in ascending order. For 0x665 that is 0x660, so the digit is 5; 0x66a is 10 past
  // it and no digit.
  const auto* const after = std::upper_bound(std::begin(digit_zeros), std::end(digit_zeros), code);
  if (after == std::begin(digit_zeros) || code - *(after - 1) > 9) {
    return -1;
  }
  return static_cast<int>(code - *(after - 1));
}

int sign_of(char32_t code) {
  if (code == '-' || code == 0x2212 || code == 0xff0d || code == 0xfe63) {
    return -1;
  }
  if (code == '+' || code == 0xff0b || code == 0xfe62) {
    return +1;
  }
  return 0;
}

void number_scan::take(char32_t character) {
  const bool first = taken++ == 0;
  const int sign = sign_of(character);
  // A sign counts only as the first character; a later one is no digit and spoils the word, as in
  // 1-2.
  if (first && sign != 0) {
    negative = sign < 0;
    return;
  }
  const int digit = digit_value(character);
  if (digit < 0) {
    spoilt = true;
    return;
  }
  has_digits = true;
  // The magnitude stops growing once it is past every 32-bit number.
  magnitude = std::min(magnitude * 10 + digit, past_range);
}

// A sign alone has no digits and gives nothing. The sign is applied before the range check, so
// 2147483648 passes with a minus and fails without.
std::optional<std::int32_t> number_scan::value() const {
  if (spoilt || !has_digits) {
    return std::nullopt;
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<std::int32_t>::min() ||
      signed_value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(signed_value);
}

std::optional<std::int32_t> whole_number(std::string_view word) {
  number_scan scan;
  for (const char32_t character : decode_utf8(word)) {
    scan.take(character);
  }
  return scan.value();
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  utf8_decoder decoder;
  utf8_decoder::characters out{};
  constexpr std::size_t none = std::string_view::npos;
  std::size_t word_start = none;
  std::size_t character_start = 0;  // where the character being read began
  // Runs one step past the text so that finish can give back a sequence cut short at the end.
  for (std::size_t at = 0; at <= text.size(); ++at) {
    const int count = at < text.size() ? decoder.take(static_cast<unsigned char>(text[at]), out)
                                       : decoder.finish(out);
    if (count > 0) {
      // Stray bytes given back are never separators; a separator is a whole
      // character: the one begun at `character_start`, or this byte after
      // stray ones.
      const char32_t last = out[count - 1];
      // A lone result began at character_start, perhaps several bytes ago; after given-back bytes
      // the last one is the current byte. When U+3001 stands between 1 and 2, it ends at byte 3
      // but began at byte 1, so the word is cut at 1.
      const std::size_t last_start = count == 1 ? character_start : at;
      if (count > 1 && word_start == none) {
        word_start = character_start;
      }
      if (last < stray_byte_base && is_separator(last)) {
        // Without an open word a separator adds nothing, so runs of them yield no empty words.
        if (word_start != none) {
          words.push_back(text.substr(word_start, last_start - word_start));
          word_start = none;
        }
      } else if (word_start == none) {
        word_start = last_start;
      }
    }
    if (!decoder.inside()) {
      character_start = at + 1;
    } else if (count > 0) {
      character_start = at;  // stray bytes given back, and a new character begun here
    }
  }
  if (word_start != none) {
    words.push_back(text.substr(word_start));
  }
  return words;
}

bool is_blank(int character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\v' ||
         character == '\f' || character == '\n';
}

void show_next(std::string& text, std::size_t characters_before, char32_t character) {
  // Characters 0 to 23 are written, the next adds the dots and later ones nothing, so a word of
  // exactly 24 stays whole.
  if (characters_before > shown_characters) {
    return;
  }
  if (characters_before < shown_characters && character > ' ' && character < 0x7f &&
      character != '"' && character != '\\') {
    text += static_cast<char>(character);  // printable ASCII, as nearly every word is
    return;
  }
  if (characters_before == shown_characters) {
    text += "...";
  } else if (character >= stray_byte_base) {
    text += "\\x{";
    append_hex(text, character - stray_byte_base);
    text += '}';
  } else if (shown_as_code(character)) {
    text += "\\u{";
    append_hex(text, character);
    text += '}';
  } else {
    if (character == '"' || character == '\\') {
      text += '\\';
    }
    append_utf8(text, character);
  }
}

void show_next_byte(std::string& text, std::size_t characters_before, char character) {
  if (characters_before > shown_characters) {
    return;
  }
  if (characters_before == shown_characters) {
    text += "...";
    return;
  }
  const auto byte = static_cast<unsigned char>(character);
  // A space is escaped here as \x20, though show_next leaves it as it is. An escape has exactly
  // two digits, so it needs no braces to mark its end.
  if (byte > ' ' && byte < 0x7f && byte != '"' && byte != '\\') {
    text += character;
    return;
  }
  text += "\\x";
  text += hex_digits[byte >> 4U];
  text += hex_digits[byte & 0xfU];
}

std::string shown(std::string_view word) {
  std::string text;
  std::size_t index = 0;
  for (const char32_t character : decode_utf8(word)) {
    show_next(text, index++, character);
  }
  return text;
}

std::string shown_in_full(std::string_view word) {
  std::string text;
  for (const char32_t character : decode_utf8(word)) {
    // Passing 0 as the count keeps each character below the cut-off.
    show_next(text, 0, character);
  }
  return text;
}

std::string not_a_whole_number(std::size_t place, std::string_view word) {
  return "value " + std::to_string(place) + ", \"" + shown(word) +
         "\", is not a whole number from -2147483648 to 2147483647";
}

std::string too_many_values(std::string_view first_past_the_ring, std::size_t value_count) {
  // Places count from 1, so the first value past a full ring has place max_crystals + 1, however
  // many follow.
  const std::size_t place = static_cast<std::size_t>(max_crystals) + 1;
  return "value " + std::to_string(place) + ", \"" + shown(first_past_the_ring) +
         "\", is one more than a ring holds: a ring holds at most " + std::to_string(max_crystals) +
         " crystals, and " + std::to_string(value_count) + " values were given";
}

}  // namespace crystal
