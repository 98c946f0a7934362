/*
 * Turns walks and the search's answers about them into English sentences. check_words takes the
 * longest path: by the verdict it hands a broken walk to broken_walk_words, reports a complete or
 * completable one, or searches again for the latest turn that can still be completed. Two layouts
 * of a walk meet here: a crystal_table holds turn t at index t, while a player's walk, as a vector
 * or pointer, holds it at t - 1. Nothing is kept between calls.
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
    // Clears the lowest set bit, the crystal just read, so the loop ends when the set is empty.
    crystals &= crystals - 1;
    words += std::to_string(crystal);
    if (crystals != 0) {
      // Chosen by what is left: for 3, 5 and 9, two remain after 3 and give a comma, one remains
      // after 5 and gives the word "and".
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

std::string walk_line_of(const std::vector<std::int32_t>& positions) {
  std::string line;
  for (const std::int32_t position : positions) {
    line += (line.empty() ? "" : " ") + std::to_string(position);
  }
  return line;
}

std::string turn_words(const crystal_ring& ring, const crystal_table& visit_sequence,
                       const crystal_table& direction_pattern, std::int32_t turn) {
  const std::int32_t position = visit_sequence[turn];
  const std::int32_t value = ring.crystal_values[position];
  std::string words = "position " + std::to_string(position) + " shows " + std::to_string(value);
  // The last turn has no jump, so this returns before anything reads entry turn + 1 of
  // visit_sequence.
  if (turn >= ring.crystal_count) {
    return words + ": every crystal has been entered";
  }
  // A negative value turns the chosen direction round: say where the jump
  // really goes, as the player counts it.
  const std::int64_t places = std::int64_t{direction_pattern[turn]} * value;
  // Direction -1 with value -2 gives +2, told as 2 forward. The product is 64-bit because -1 times
  // -2147483648 does not fit in 32 bits.
  return words + ": jump " + std::to_string(std::llabs(places)) +
         (places < 0 ? " backward" : " forward") + " to position " +
         std::to_string(visit_sequence[turn + 1]);
}

std::string no_walk_words(const no_walk_reason& reason) {
  const std::string named = crystals_named(reason.crystals);
  switch (reason.kind) {
    case no_walk_kind::single_crystal:
      return "a single crystal makes no walk: there is no step to take";
    case no_walk_kind::none_joined:
      return "no step joins any crystal to another: " + named + " each step only onto themselves";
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
    case no_walk_kind::every_start_tried:
      break;
  }
  return "every start crystal was tried, and no walk enters every crystal once";
}

std::string broken_walk_words(const crystal_ring& ring, const std::int32_t* prefix,
                              const prefix_answer& answer) {
  const std::int32_t turn = answer.broken_turn;
  const std::string on_turn = "turn " + std::to_string(turn) + ": ";
  switch (answer.fault) {
    case prefix_fault::none:
    case prefix_fault::empty:
      break;
    case prefix_fault::off_the_ring:
      return on_turn + std::to_string(prefix[turn - 1]) +
             " is no position: the ring has positions 1 to " + std::to_string(ring.crystal_count);
    // Here the broken turn is the one the jump leaves from, so prefix[turn] is the wrong target;
    // for the other two faults prefix[turn - 1] is itself the position at fault.
    case prefix_fault::not_a_step: {
      const std::int32_t from = prefix[turn - 1];
      const std::int32_t value = ring.crystal_values[from];
      const std::int32_t backward = next_position(from, -1, value, ring.crystal_count);
      const std::int32_t forward = next_position(from, +1, value, ring.crystal_count);
      // The two directions can meet: on 6 crystals a value of 3 leads from position 1 to 4 either
      // way, and a value of 6 leads back to 1. The wording then names one target or none.
      std::string targets = backward == from && forward == from ? "back onto itself"
                            : backward == forward               ? "to " + std::to_string(backward)
                                                  : "to " + std::to_string(backward) + " or " +
                                                        std::to_string(forward);
      return on_turn + "position " + std::to_string(from) + " shows " + std::to_string(value) +
             ": it jumps " + targets + ", not " + std::to_string(prefix[turn]);
    }
    case prefix_fault::entered_twice:
      return on_turn + "position " + std::to_string(prefix[turn - 1]) +
             " was entered already, on turn " + std::to_string(answer.first_entered_turn);
  }
  return "the walk is empty: give its start and the positions after it";
}

std::string check_words(const crystal_ring& ring, const std::vector<std::int32_t>& walk,
                        const prefix_answer& checked) {
  const auto length = static_cast<std::int32_t>(walk.size());
  const std::string given = walk_line_of(walk);
  switch (checked.verdict) {
    case prefix_verdict::broken:
      return broken_walk_words(ring, walk.data(), checked);
    case prefix_verdict::completes:
      // The same verdict covers a finished walk and a shorter one; a walk as long as the ring
      // needs no completion shown.
      if (length == ring.crystal_count) {
        return given + ": a complete walk";
      }
      return given + ": can be completed; the first walk that does: " +
             walk_line(checked.visit_sequence, ring.crystal_count);
    case prefix_verdict::dead_end:
      break;
  }
  // Receives the walk found by the search below, apart from checked, which holds the answer for
  // the whole walk given. It is read only when back_to is not 0; 0 means that even the start alone
  // leads to no walk.
  prefix_answer completion;
  const std::int32_t back_to = latest_turn_that_completes(ring, walk.data(), length, completion);
  if (back_to == 0) {
    return given + ": cannot be completed, and no walk starts on position " +
           std::to_string(walk[0]);
  }
  return given + ": cannot be completed; back to turn " + std::to_string(back_to) +
         " (position " + std::to_string(walk[back_to - 1]) + ") it can, first by " +
         walk_line(completion.visit_sequence, ring.crystal_count);
}

}  // namespace crystal
