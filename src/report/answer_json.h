// One ring's answer as a JSON object, built once for every front end that
// gives answers to a program: crystal-solve --json writes it, one object to
// a line, and the web page's script reads it from the binding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/crystal_ring.h"
#include "search/every_walk.h"

namespace crystal {

// A ring's first walk, when it has one.
struct walk_answer {
  bool found = false;
  crystal_table visit_sequence{};
  crystal_table direction_pattern{};
};

// Which fields go in besides the ring and its walk.
struct answer_fields {
  bool steps = false;                  // "steps": each turn in words
  bool why = false;                    // "why": why there is no walk, or null
  bool svg = false;                    // "svg": the ring as an SVG picture
  std::optional<walk_tally> tally;     // "walks" and "walks_capped"
  std::optional<std::string> message;  // "message": what is wrong with the text typed
  // "unfinished": the text ends in a sign alone, perhaps a word still being typed
  std::optional<bool> unfinished;
};

// {"values": [...], "walk": [positions] or null, "line": the walk as one
// line ("none" without a walk), then the fields asked for. Without a ring
// (crystal_count 0, as when the text typed is wrong), "values" is [],
// "walk" null and "line" "".
std::string answer_json(const crystal_ring& ring, const walk_answer& answer,
                        const answer_fields& fields);

// A JSON string: quotes, backslashes and control characters escaped.
std::string json_text(std::string_view text);

}  // namespace crystal
