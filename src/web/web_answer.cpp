/*
 * Turns text from the page into JSON answers: it solves the ring typed in the field, replays a
 * walk played on it by hand, or generates a new ring. The first two parse the field the same way
 * and take a crystal count of 0 to mean there is no ring to search. No state is kept between
 * calls, so a played walk is read and checked from its start each time. Tables of the ring and its
 * walks count from index 1, while the vectors here count from 0, which is why indexes shift by one
 * between them.
 */
#include "web_answer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "report/answer_json.h"
#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "report/whole_words.h"
#include "search/find_sequence.h"
#include "search/ring_generator.h"
#include "search/walk_prefix.h"

namespace crystal {
namespace {

// The ring the field's text makes, or what is wrong with the text.
struct field_ring {
  crystal_ring ring;
  std::string message;
  bool unfinished = false;  // the only fault: a sign alone that ends the text
};

// Stops at the first fault, so the message names the earliest bad word. Empty text is no fault: it
// gives no message and a count of 0.
field_ring read_field(std::string_view field_text) {
  const std::vector<std::string_view> words = split_words(field_text);
  field_ring read;
  // The word at index max_crystals is the first one too many. Setting the message here also keeps
  // the loop below from running, so no value is written past the limit.
  if (words.size() > static_cast<std::size_t>(max_crystals)) {
    read.message = too_many_values(words[max_crystals], words.size());
  }
  for (std::size_t place = 1; place <= words.size() && read.message.empty(); ++place) {
    const std::optional<std::int32_t> value = whole_number(words[place - 1]);
    if (!value) {
      read.message = not_a_whole_number(place, words[place - 1]);
      // A sign alone that ends the text: nothing after it has said it is done.
      const std::u32string characters = decode_utf8(words[place - 1]);
      // The words are views into field_text, so comparing end pointers shows whether anything
      // follows the last word. "5 -" is unfinished; "5 - " is not, because the space ends the
      // word, and neither is "- 5", where the sign is not the last word.
      read.unfinished =
          place == words.size() && characters.size() == 1 && sign_of(characters[0]) != 0 &&
          words.back().data() + words.back().size() == field_text.data() + field_text.size();
    } else {
      read.ring.crystal_values[place] = *value;
    }
  }
  // The count is set last: after a fault, values already stored stay in the table, but callers see
  // no ring.
  if (read.message.empty()) {
    read.ring.crystal_count = static_cast<std::int32_t>(words.size());
  }
  return read;
}

// {"name":value,...}, each value already JSON.
std::string json_object(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  std::string json(1, '{');
  for (const auto& [name, value] : fields) {
    // A length over 1 means a field already follows the opening brace, so a comma is due.
    if (json.size() > 1) {
      json += ',';
    }
    json += json_text(name);
    json += ':';
    json += value;
  }
  return json + '}';
}

std::string json_bool(bool value) {
  return value ? "true" : "false";
}

// With a count of 0 the pointer is not read, so data() of an empty vector will do. Positions 3 and
// 1 give [3,1].
std::string json_positions(const std::int32_t* positions, std::int32_t count) {
  std::string json = "[";
  for (std::int32_t index = 0; index < count; ++index) {
    json += (index > 0 ? "," : "") + std::to_string(positions[index]);
  }
  return json + "]";
}

// Where the player stands, in words: what to do next.
std::string play_status(const crystal_ring& ring, const std::vector<std::int32_t>& played,
                        const std::vector<std::int32_t>& targets) {
  const auto count = static_cast<std::int32_t>(played.size());
  if (count == 0) {
    return "Tap the crystal to start on.";
  }
  const std::int32_t current = played.back();
  const std::int32_t value = ring.crystal_values[current];
  const std::string where = "Turn " + std::to_string(count) + ": on position " +
                            std::to_string(current) + ", which shows " + std::to_string(value);
  // Tested before the targets, because a complete walk has none either and would be reported as
  // stuck.
  if (count == ring.crystal_count) {
    return "Every crystal entered: a complete walk, " + walk_line_of(played) + ".";
  }
  if (targets.empty()) {
    return where + ". Both its jumps land on crystals already entered: undo, or ask for a hint.";
  }
  std::string to = std::to_string(targets[0]);
  if (targets.size() > 1) {
    to += " or " + std::to_string(targets[1]);
  }
  return where + ". Jump to " + to + ".";
}

}  // namespace

std::string answer_json(std::string_view field_text) {
  const field_ring read = read_field(field_text);
  walk_answer answer;
  // Without a ring the search is skipped, and the message and unfinished flag still go out with an
  // empty answer.
  if (read.ring.crystal_count > 0) {
    search_state state;
    answer.found = find_sequence(read.ring, state);
    answer.visit_sequence = state.visit_sequence;
    answer.direction_pattern = state.direction_pattern;
  }
  answer_fields fields;
  fields.steps = true;
  fields.why = true;
  fields.svg = true;
  fields.message = read.message;
  fields.unfinished = read.unfinished;
  return answer_json(read.ring, answer, fields);
}

std::string play_json(std::string_view field_text, std::string_view walk_text) {
  const field_ring read = read_field(field_text);
  const crystal_ring& ring = read.ring;
  const std::int32_t count = ring.crystal_count;
  if (count == 0) {
    return json_object({{"message", json_text(read.message)}, {"played", "[]"}});
  }
  // The positions played, as far as they obey the rule: an address edited
  // by hand keeps its good beginning.
  std::vector<std::int32_t> played;
  for (const std::string_view word : split_words(walk_text)) {
    const std::optional<std::int32_t> position = whole_number(word);
    // Testing the size before adding keeps the walk within the ring's count; further words are
    // dropped.
    if (!position || static_cast<std::int32_t>(played.size()) >= count) {
      break;
    }
    played.push_back(*position);
    // The check takes the walk with the new position in it, so the position is added first and
    // taken back if it breaks the rule. Later lines index the ring by these positions and rely on
    // this verdict.
    const prefix_answer checked =
        walk_from_prefix(ring, played.data(), static_cast<std::int32_t>(played.size()));
    if (checked.verdict == prefix_verdict::broken) {
      played.pop_back();
      break;
    }
  }
  const auto length = static_cast<std::int32_t>(played.size());
  crystal_table visit_sequence{};
  std::copy(played.begin(), played.end(), visit_sequence.begin() + 1);

  std::vector<std::int32_t> targets;
  if (length == 0) {
    for (std::int32_t position = 1; position <= count; ++position) {
      targets.push_back(position);
    }
  } else if (length < count) {
    const std::int32_t current = played.back();
    for (const std::int32_t direction : {-1, +1}) {
      const std::int32_t target =
          next_position(current, direction, ring.crystal_values[current], count);
      // The second test drops a repeated target: on 4 crystals, a value of 2 on position 1 leads
      // to position 3 both ways, and it is offered once.
      if (std::find(played.begin(), played.end(), target) == played.end() &&
          std::find(targets.begin(), targets.end(), target) == targets.end()) {
        targets.push_back(target);
      }
    }
  }

  // The hint: whether the walk so far can be completed; if not, the latest
  // turn from which it can; and the next jump of the first walk that does.
  std::string hint;
  // Turns and positions count from 1, which leaves 0 free to mean none in both back_to and next.
  std::int32_t back_to = 0;
  std::int32_t next = 0;
  bool can_complete = false;
  if (length == 0) {
    search_state state;
    can_complete = find_sequence(ring, state);
    hint = can_complete ? "This ring has a walk. Tap a crystal to start."
                        : "This ring has no walk at all.";
    next = can_complete ? state.visit_sequence[1] : 0;
  } else {
    const prefix_answer checked = walk_from_prefix(ring, played.data(), length);
    can_complete = checked.verdict == prefix_verdict::completes;
    if (can_complete && length == count) {
      hint = "The walk is complete.";
    } else if (can_complete) {
      hint = "The walk so far can still be completed.";
      // Turns 1 to length hold the walk so far, so after 3 turns the next jump is at index 4. The
      // complete walk is handled above because it has no such entry.
      next = checked.visit_sequence[length + 1];
    } else {
      prefix_answer completion;
      back_to = latest_turn_that_completes(ring, played.data(), length, completion);
      if (back_to > 0) {
        hint = "The walk so far cannot be completed. Go back to turn " + std::to_string(back_to) +
               " (position " + std::to_string(played[back_to - 1]) + "): from there it can.";
        // With back_to 2, the player returns to played[1], the second position, and the jump from
        // there is entry 3 of the completed walk.
        next = completion.visit_sequence[back_to + 1];
      } else {
        hint = "No walk starts on position " + std::to_string(played[0]) +
               ": restart on another crystal.";
      }
    }
  }
  // The order of cases matters: next is 0 for a complete walk and when no walk can be offered, and
  // a turn to go back to must be named before the plain wording for a walk under way.
  const std::string next_words =
      next == 0     ? std::string()
      : back_to > 0 ? "From turn " + std::to_string(back_to) +
                          ", the first walk jumps to position " + std::to_string(next) + "."
      : length == 0 ? "The first walk starts on position " + std::to_string(next) + "."
                    : "Next, the first walk jumps to position " + std::to_string(next) + ".";

  return json_object({
      {"message", json_text("")},
      {"values", json_positions(&ring.crystal_values[1], count)},
      {"played", json_positions(played.data(), length)},
      {"complete", json_bool(length == count)},
      {"targets", json_positions(targets.data(), static_cast<std::int32_t>(targets.size()))},
      {"status", json_text(play_status(ring, played, targets))},
      {"can_complete", json_bool(can_complete)},
      {"back_to", std::to_string(back_to)},
      {"next", std::to_string(next)},
      {"hint", json_text(hint)},
      {"next_words", json_text(next_words)},
      {"svg", json_text(ring_svg(ring, visit_sequence, length))},
  });
}

std::string generated_json(std::int32_t crystal_count, std::uint64_t seed, bool exactly_one_walk) {
  // Sizes out of range never reach the generator; this shorter object has no seed, tries or exist.
  if (crystal_count < 2 || crystal_count > max_crystals) {
    return json_object({{"found", json_bool(false)}, {"values", "[]"}});
  }
  const generated_ring made = generate_ring(crystal_count, seed, exactly_one_walk);
  // The seed goes out as text because a script's number would round large ones: 9007199254740993
  // would become 9007199254740992.
  return json_object({
      {"found", json_bool(made.found)},
      {"values", json_positions(&made.ring.crystal_values[1], crystal_count)},
      {"seed", json_text(std::to_string(seed))},
      {"tries", std::to_string(made.tries)},
      {"exist", json_bool(rings_with_one_walk_exist(crystal_count))},
  });
}

}  // namespace crystal
