/*
 * Puts a walk, one of its turns, or the reason there is none into plain English. The functions
 * keep no state and write to no stream; each builds and returns a string without a line break.
 * Turns and positions count from 1, and the tables are read as given, so the caller must pass a
 * complete walk.
 */
#include "walk_words.h"

#include <cstdlib>

namespace crystal {
namespace {

// "crystal 3", "crystals 3 and 5", "crystals 3, 5 and 9".
std::string crystals_named(crystal_set crystals) {
  std::string words = holds_several(crystals) ? "crystals " : "crystal ";
  while (crystals != 0) {
    const std::int32_t crystal = lowest_crystal(crystals);
    // Clears the lowest set bit, the crystal just taken, so the loop ends once the set is empty.
    // The separator depends on what remains: of 3, 5 and 9, a comma follows 3 and "and" follows 5.
    crystals &= crystals - 1;
    words += std::to_string(crystal);
    if (crystals != 0) {
      words += holds_several(crystals) ? ", " : " and ";
    }
  }
  return words;
}

}  // namespace

std::string walk_line(const crystal_table& visit_sequence, std::int32_t crystal_count) {
  std::string line;
  for (std::int32_t turn = 1; turn <= crystal_count; ++turn) {
    if (turn > 1) {
      line += ' ';
    }
    line += std::to_string(visit_sequence[turn]);
  }
  return line;
}

std::string turn_words(const crystal_ring& ring, const crystal_table& visit_sequence,
                       const crystal_table& direction_pattern, std::int32_t turn) {
  const std::int32_t position = visit_sequence[turn];
  const std::int32_t value = ring.crystal_values[position];
  std::string words = "position " + std::to_string(position) + " shows " + std::to_string(value);
  // The last turn has no jump, so this returns before the next entry of the walk is read.
  if (turn >= ring.crystal_count) {
    return words + ": every crystal has been entered";
  }
  // A negative value turns the chosen direction round: say where the jump
  // really goes, as the player counts it.
  const std::int64_t places = std::int64_t{direction_pattern[turn]} * value;
  // Direction -1 with value -3 gives 3 places, told as "jump 3 forward". The 64-bit product also
  // holds the negated lowest 32-bit value.
  return words + ": jump " + std::to_string(std::llabs(places)) +
         (places < 0 ? " backward" : " forward") + " to position " +
         std::to_string(visit_sequence[turn + 1]);
}

std::string no_walk_words(const no_walk_reason& reason) {
  const std::string named = crystals_named(reason.crystals);
  switch (reason.kind) {
    case no_walk_kind::single_crystal:
      return "a single crystal makes no walk: there is no step to take";
    case no_walk_kind::apart:
      return "no step joins " + named + " to the other crystals";
    case no_walk_kind::no_way_in:
      return "no other crystal steps into " + named +
             ", so each could only start a walk, and a walk has one start";
    case no_walk_kind::no_way_out:
      return named +
             " step only onto themselves: a walk could enter them but never leave again, "
             "and only its last crystal needs no way out";
    case no_walk_kind::one_way_groups:
      return "the crystals fall into groups that a walk can leave but never come back to, "
             "and no one line of steps passes through every group";
    // Leaves the switch for the general sentence below, which names no crystals.
    case no_walk_kind::every_start_tried:
      break;
  }
  return "every start crystal was tried, and no walk enters every crystal once";
}

}  // namespace crystal
