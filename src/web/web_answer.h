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

// The ring played by hand: `walk_text` is the positions entered so far, the
// start first (kept as far as they obey the rule). The object holds
// "played", "complete", "targets" (the crystals the player may tap next),
// "status" (where the player stands, in words), "can_complete", "back_to"
// (for a walk that cannot be completed, the latest turn from which it can,
// or 0), "next" (the next jump of the first walk that completes it, or 0),
// "hint" and "next_words" (both in words) and "svg" (the walk so far); or
// only "message" when the field holds no ring.
std::string play_json(std::string_view field_text, std::string_view walk_text);

// A new ring from the library's generator, as crystal-solve --generate
// makes it: {"found", "values", "seed", "tries", "exist"}, the last false
// at a size where no ring has exactly one walk.
std::string generated_json(std::int32_t crystal_count, std::uint64_t seed, bool exactly_one_walk);

}  // namespace crystal
