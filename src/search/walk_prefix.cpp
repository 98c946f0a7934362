// The prefix is checked against the step rule as a player would check it,
// turn by turn. From its last crystal the completion check says whether any
// order of steps enters every crystal left; when it does, the walk goes on
// backward when the check says a walk still exists that way, else forward,
// which must then hold one. So the walk found is the first, in pattern
// order, of those that begin with the prefix, and it never backs up.
#include "walk_prefix.h"

#include "completion_check.h"
#include "crystal_set.h"
#include "step_graph.h"

namespace crystal {

std::int32_t step_direction(const crystal_ring& ring, std::int32_t from, std::int32_t to) {
  const std::int32_t value = ring.crystal_values[from];
  if (next_position(from, -1, value, ring.crystal_count) == to) {
    return -1;
  }
  return next_position(from, +1, value, ring.crystal_count) == to ? +1 : 0;
}

prefix_answer walk_from_prefix(const crystal_ring& ring, const std::int32_t* prefix,
                               std::int32_t prefix_length) {
  prefix_answer answer;
  const std::int32_t count = ring.crystal_count;
  if (prefix_length < 1) {
    answer.fault = prefix_fault::empty;
    return answer;
  }
  crystal_table entered_on{};
  for (std::int32_t turn = 1; turn <= prefix_length; ++turn) {
    const std::int32_t position = prefix[turn - 1];
    if (position < 1 || position > count) {
      answer.fault = prefix_fault::off_the_ring;
      answer.broken_turn = turn;
      return answer;
    }
    if (turn > 1) {
      const std::int32_t direction = step_direction(ring, prefix[turn - 2], position);
      if (direction == 0) {
        answer.fault = prefix_fault::not_a_step;
        answer.broken_turn = turn - 1;
        return answer;
      }
      answer.direction_pattern[turn - 1] = direction;
    }
    if (entered_on[position] != 0) {
      answer.fault = prefix_fault::entered_twice;
      answer.broken_turn = turn;
      answer.first_entered_turn = entered_on[position];
      return answer;
    }
    entered_on[position] = turn;
    answer.visit_sequence[turn] = position;
  }

  step_graph graph;
  build_step_graph(ring, graph);
  crystal_set unentered = first_crystals(count);
  for (std::int32_t turn = 1; turn <= prefix_length; ++turn) {
    unentered &= ~bit_of(prefix[turn - 1]);
  }
  std::int32_t current = prefix[prefix_length - 1];
  completion_work work;
  if (count < 2 || (unentered != 0 && !can_complete(graph, current, unentered, work))) {
    answer.verdict = prefix_verdict::dead_end;
    return answer;
  }
  for (std::int32_t turn = prefix_length; unentered != 0; ++turn) {
    const std::int32_t backward = graph.backward_target[current];
    const std::int32_t forward = graph.forward_target[current];
    const crystal_set after_backward = unentered & ~bit_of(backward);
    // From a state that can be completed, backward holds a walk when the
    // check says so (or nothing is left after it); otherwise forward does.
    const bool go_backward =
        (unentered & bit_of(backward)) != 0 &&
        (after_backward == 0 || can_complete(graph, backward, after_backward, work));
    const std::int32_t next = go_backward ? backward : forward;
    answer.direction_pattern[turn] = go_backward ? -1 : +1;
    answer.visit_sequence[turn + 1] = next;
    unentered &= ~bit_of(next);
    current = next;
  }
  answer.verdict = prefix_verdict::completes;
  return answer;
}

std::int32_t latest_turn_that_completes(const crystal_ring& ring, const std::int32_t* prefix,
                                        std::int32_t prefix_length, prefix_answer& completion) {
  for (std::int32_t turn = prefix_length - 1; turn >= 1; --turn) {
    completion = walk_from_prefix(ring, prefix, turn);
    if (completion.verdict == prefix_verdict::completes) {
      return turn;
    }
  }
  return 0;
}

}  // namespace crystal
