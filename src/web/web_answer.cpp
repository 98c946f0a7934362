#include "web_answer.h"

#include <vector>

#include "report/answer_json.h"
#include "report/whole_words.h"
#include "search/find_sequence.h"

namespace crystal {

std::string answer_json(std::string_view field_text) {
  const std::vector<std::string_view> words = split_words(field_text);
  std::string message;
  bool unfinished = false;
  crystal_ring ring;
  if (words.size() > static_cast<std::size_t>(max_crystals)) {
    message = too_many_values(words[max_crystals], words.size());
  }
  for (std::size_t place = 1; place <= words.size() && message.empty(); ++place) {
    const std::optional<std::int32_t> value = whole_number(words[place - 1]);
    if (!value) {
      message = not_a_whole_number(place, words[place - 1]);
      // A sign alone that ends the text: nothing after it has said it is done.
      const std::u32string characters = decode_utf8(words[place - 1]);
      unfinished =
          place == words.size() && characters.size() == 1 && sign_of(characters[0]) != 0 &&
          words.back().data() + words.back().size() == field_text.data() + field_text.size();
    } else {
      ring.crystal_values[place] = *value;
    }
  }
  walk_answer answer;
  if (message.empty() && !words.empty()) {
    ring.crystal_count = static_cast<std::int32_t>(words.size());
    search_state state;
    answer.found = find_sequence(ring, state);
    answer.visit_sequence = state.visit_sequence;
    answer.direction_pattern = state.direction_pattern;
  }
  answer_fields fields;
  fields.steps = true;
  fields.why = true;
  fields.svg = true;
  fields.message = message;
  fields.unfinished = unfinished;
  return answer_json(ring, answer, fields);
}

}  // namespace crystal
