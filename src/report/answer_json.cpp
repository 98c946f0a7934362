/*
 * Builds one JSON object, as text, from a ring and the answer to its search. "values", "walk" and
 * "line" are written for every ring, and the other members only when the caller's fields ask for
 * them. Strings go through json_text for quoting, and field then joins each finished value to the
 * object.
 */
#include "answer_json.h"

#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "search/no_walk_reason.h"

namespace crystal {
namespace {

// Starts with a comma, so a member must already stand before it; `json_value` goes in as it is and
// must already be valid JSON.
std::string field(const char* name, const std::string& json_value) {
  return std::string(",\"") + name + "\":" + json_value;
}

}  // namespace

std::string json_text(std::string_view text) {
  std::string json = "\"";
  for (const char character : text) {
    // Unsigned, since a negative char would pass the test below 0x20; bytes from 0x80 up are
    // copied unchanged, which keeps UTF-8 whole.
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      json += '\\';
      json += character;
    } else if (byte < 0x20 || byte == 0x7f) {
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

std::string answer_json(const crystal_ring& ring, const walk_answer& answer,
                        const answer_fields& fields) {
  const std::int32_t count = ring.crystal_count;
  const bool has_ring = count >= 1 && count <= max_crystals;
  // A count out of range overrules `answer.found`, so the loops below never index the arrays by
  // it.
  const bool found = has_ring && answer.found;
  std::string values = "[";
  std::string walk = found ? "[" : "null";
  for (std::int32_t position = 1; has_ring && position <= count; ++position) {
    values += (position > 1 ? "," : "") + std::to_string(ring.crystal_values[position]);
    if (found) {
      walk += (position > 1 ? "," : "") + std::to_string(answer.visit_sequence[position]);
    }
  }
  values += "]";
  walk += found ? "]" : "";
  std::string json = "{";
  if (fields.message) {
    json += "\"message\":" + json_text(*fields.message) + ",";
  }
  if (fields.unfinished) {
    json += std::string("\"unfinished\":") + (*fields.unfinished ? "true" : "false") + ",";
  }
  // With a count of 0 this gives "values":[], "walk":null and "line":"".
  json += "\"values\":" + values + field("walk", walk) +
          field("line", json_text(found      ? walk_line(answer.visit_sequence, count)
                                  : has_ring ? "none"
                                             : ""));
  if (fields.steps) {
    std::string steps = "[";
    for (std::int32_t turn = 1; found && turn <= count; ++turn) {
      steps += (turn > 1 ? "," : "") +
               json_text(turn_words(ring, answer.visit_sequence, answer.direction_pattern, turn));
    }
    json += field("steps", steps + "]");
  }
  // The reason is worked out only when asked for and no walk was found; otherwise it is null.
  if (fields.why) {
    json +=
        field("why", has_ring && !found ? json_text(no_walk_words(explain_no_walk(ring))) : "null");
  }
  if (fields.tally) {
    json += field("walks", std::to_string(fields.tally->walks)) +
            field("walks_capped", fields.tally->capped ? "true" : "false");
  }
  if (fields.svg) {
    json +=
        field("svg", has_ring ? json_text(ring_svg(ring, found, answer.visit_sequence)) : "null");
  }
  return json + "}";
}

}  // namespace crystal
