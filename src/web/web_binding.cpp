// What the page's script calls: C functions over the web front end. Text
// comes with its length, so that a NUL typed or put in the address is part
// of a word like any other character. Each answer stays in this file's own
// string until the next call, which is how the script reads it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "web/web_answer.h"

namespace {

std::string& answer_text() {
  static std::string answer;
  return answer;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* crystal_answer(const char* field_text, int length) {
  answer_text() = crystal::answer_json(
      std::string_view(field_text, length > 0 ? static_cast<std::size_t>(length) : 0));
  return answer_text().c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* crystal_play(const char* field_text, int field_length,
                                                         const char* walk_text, int walk_length) {
  answer_text() = crystal::play_json(
      std::string_view(field_text, field_length > 0 ? static_cast<std::size_t>(field_length) : 0),
      std::string_view(walk_text, walk_length > 0 ? static_cast<std::size_t>(walk_length) : 0));
  return answer_text().c_str();
}

// The seed comes as two 32-bit halves: JavaScript numbers hold 53 bits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crystal_generate(int crystal_count, unsigned seed_high,
                                                             unsigned seed_low, int exactly_one) {
  const std::uint64_t seed = (std::uint64_t{seed_high} << 32U) | seed_low;
  answer_text() = crystal::generated_json(crystal_count, seed, exactly_one != 0);
  return answer_text().c_str();
}
