// What the page's script calls: C functions over the web front end. Text
// comes with its length, so that a NUL typed or put in the address is part
// of a word like any other character. Each answer stays in this file's own
// string until the next call, which is how the script reads it.
#include <emscripten/emscripten.h>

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
