// What the front ends say about a walk, worded once: the walk as one line,
// each turn in words, and why a ring has no walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/crystal_ring.h"
#include "search/no_walk_reason.h"
#include "search/walk_prefix.h"

namespace crystal {

// The positions in the order entered, separated by single spaces.
std::string walk_line(const crystal_table& visit_sequence, std::int32_t crystal_count);
std::string walk_line_of(const std::vector<std::int32_t>& positions);

// Turn `turn` (1..N) of a complete walk: where the walk stands, what that
// crystal shows, and where it jumps ("position 5 shows 2: jump 2 backward to
// position 3"); the last turn says that every crystal has been entered.
std::string turn_words(const crystal_ring& ring, const crystal_table& visit_sequence,
                       const crystal_table& direction_pattern, std::int32_t turn);

// A sentence on why a ring has no walk, for a player: the crystals it names
// are positions.
std::string no_walk_words(const no_walk_reason& reason);

// Why a player's walk breaks the step rule, in the words of the turns
// ("turn 2: position 4 shows 4: it jumps to 5 or 3, not 2"). Requires a
// broken answer for `prefix`.
std::string broken_walk_words(const crystal_ring& ring, const std::int32_t* prefix,
                              const prefix_answer& answer);

// The verdict on a player's walk (crystal-solve --check): complete, can be
// completed (and the first walk that does), cannot (and the latest turn
// from which it can), or where it breaks the rule. `walk` holds at most
// table_cells positions.
std::string check_words(const crystal_ring& ring, const std::vector<std::int32_t>& walk,
                        const prefix_answer& checked);

}  // namespace crystal
