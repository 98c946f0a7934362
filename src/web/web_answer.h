// The web page's front end in C++: the text of the values field in, the
// whole answer out as one JSON object for the page's script to show.
#pragma once

#include <string>
#include <string_view>

namespace crystal {

// Reads the values in ring order, separated by white space or commas, as
// whole words, and answers the ring they make. The object holds:
// - "count": how many values were read;
// - "message": what is wrong with the text (naming the word and its place),
//   or "" when nothing is;
// - "walk": the walk's positions as crystal-solve prints them, "none", or ""
//   when there is no ring to answer;
// - "turns": each turn in words; "why": why there is no walk, or "";
// - "svg": the ring and its walk as an SVG picture, or "".
std::string answer_json(std::string_view field_text);

}  // namespace crystal
