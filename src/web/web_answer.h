// The web page's front end in C++: the text of the values field in, the
// whole answer out as one JSON object for the page's script to show.
#pragma once

#include <string>
#include <string_view>

namespace crystal {

// Reads the values in ring order, separated as crystal-solve separates them
// (any white space, commas), as whole words, and answers the ring they make:
// the object crystal-solve --json --steps --why --svg writes (answer_json.h),
// with "message", what is wrong with the text (naming the word and its
// place) or "", and "unfinished", true when the only fault is a last word
// that is a sign alone at the very end of the text (a number still being
// typed).
std::string answer_json(std::string_view field_text);

}  // namespace crystal
