/*
 * Splits the text into words, fills a ring from them, searches it for a walk and writes the
 * outcome as one JSON object. The first problem found becomes the message, and a non-empty message
 * stops the later stages, so the search runs only when every word was a number. The object has the
 * same fields in every case: those not reached stay empty strings, or an empty array for the
 * turns.
 */
#include "web_answer.h"

#include <vector>

#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "report/whole_words.h"
#include "search/find_sequence.h"
#include "search/no_walk_reason.h"

namespace crystal {
namespace {

bool separates(char character) {
  return character == ',' || is_blank(static_cast<unsigned char>(character));
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string json_text(std::string_view text) {
  std::string json = "\"";
  for (const char character : text) {
    // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and be escaped as a
    // control character; unsigned, it is copied unchanged.
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      json += '\\';
      json += character;
    } else if (byte < 0x20) {
      constexpr const char* hex_digits = "0123456789abcdef";
      json += "\\u00";
      json += hex_digits[byte >> 4U];
      json += hex_digits[byte & 0xfU];
    } else {
      json += character;
    }
  }
  return json + "\"";
}

// Neither argument is escaped here: `json_value` must already be JSON.
std::string json_field(const char* name, const std::string& json_value) {
  return std::string("\"") + name + "\":" + json_value;
}

}  // namespace

std::string answer_json(std::string_view field_text) {
  std::vector<std::string_view> words;
  // A run of separators makes no empty word: "3, 1,,1" gives 3, 1 and 1.
  for (std::size_t at = 0; at < field_text.size();) {
    if (separates(field_text[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < field_text.size() && !separates(field_text[at])) {
      ++at;
    }
    words.push_back(field_text.substr(start, at - start));
  }

  std::string message;
  crystal_ring ring;
  // Comes before the loop below, which this message keeps from storing more values than a ring
  // holds.
  if (words.size() > static_cast<std::size_t>(max_crystals)) {
    message = too_many_values(words.size());
  }
  for (std::size_t place = 1; place <= words.size() && message.empty(); ++place) {
    const std::optional<std::int32_t> value = whole_number(words[place - 1]);
    if (!value) {
      message = not_a_whole_number(place, words[place - 1]);
    } else {
      ring.crystal_values[place] = *value;
    }
  }

  std::string walk;
  std::string turns = "[";
  std::string why;
  std::string svg;
  if (message.empty() && !words.empty()) {
    ring.crystal_count = static_cast<std::int32_t>(words.size());
    search_state state;
    const bool found = find_sequence(ring, state);
    if (found) {
      walk = walk_line(state.visit_sequence, ring.crystal_count);
      for (std::int32_t turn = 1; turn <= ring.crystal_count; ++turn) {
        turns += (turn > 1 ? "," : "") +
                 json_text(turn_words(ring, state.visit_sequence, state.direction_pattern, turn));
      }
    } else {
      walk = "none";
      why = no_walk_words(explain_no_walk(ring));
    }
    // Drawn with or without a walk; `found` tells which.
    svg = ring_svg(ring, found, state.visit_sequence);
  }
  turns += "]";
  return "{" + json_field("count", std::to_string(words.size())) + "," +
         json_field("message", json_text(message)) + "," + json_field("walk", json_text(walk)) +
         "," + json_field("turns", turns) + "," + json_field("why", json_text(why)) + "," +
         json_field("svg", json_text(svg)) + "}";
}

}  // namespace crystal
