#include "start_check.h"

namespace crystal {
namespace {

// Checks that rule nothing out this many times in a row are paused.
constexpr std::int32_t misses_before_pause = 3;
constexpr std::int32_t paused_check_every = 4;

}  // namespace

bool rules_out(start_checks& checks, const step_graph& graph, std::int32_t start,
               completion_work& work) {
  ++checks.starts_seen;
  if (checks.starts_seen == 1 || (checks.missed_in_a_row >= misses_before_pause &&
                                  checks.starts_seen % paused_check_every != 0)) {
    return false;
  }
  const crystal_set unentered = first_crystals(graph.crystal_count) & ~bit_of(start);
  if (ruled_out_at_once(graph, start, unentered, work)) {
    checks.missed_in_a_row = 0;
    return true;
  }
  ++checks.missed_in_a_row;
  return false;
}

}  // namespace crystal
