// What the page's script calls: one C function over answer_json. The
// answer stays in this function's own string until the next call, which is
// how the script reads it.
#include <emscripten/emscripten.h>

#include <string>

#include "web/web_answer.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* crystal_answer(const char* field_text) {
  static std::string answer;
  answer = crystal::answer_json(field_text);
  return answer.c_str();
}
