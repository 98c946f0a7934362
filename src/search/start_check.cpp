/*
 * Weighs the cost of forcing against the walks it has spared, using the costs passed to
 * count_walk, and runs it on a start only while that pays or a periodic retry is due.
 */
#include "start_check.h"

namespace crystal {
namespace {

// A check costs about as much as this many walk prefixes (crystal_time_rings
// --fit); after this many checks their record decides.
constexpr std::uint64_t check_cost = 9;
constexpr std::int32_t checks_on_trial = 4;
constexpr std::int32_t paused_check_every = 4;

bool checks_pay(const start_checks& checks) {
  // The second test also keeps the division below from dividing by zero.
  if (checks.checks_made < checks_on_trial || checks.starts_walked == 0) {
    return true;
  }
  // Starts ruled out, priced at the average walk: 3 ruled out and 2 walked for 50 give 75, which
  // covers 8 checks at 9 each.
  const std::uint64_t walk_saved = static_cast<std::uint64_t>(checks.starts_ruled_out) *
                                   checks.walking_cost /
                                   static_cast<std::uint64_t>(checks.starts_walked);
  return walk_saved >= static_cast<std::uint64_t>(checks.checks_made) * check_cost;
}

}  // namespace

void count_walk(start_checks& checks, std::uint64_t cost) {
  ++checks.starts_walked;
  checks.walking_cost += cost;
}

bool rules_out(start_checks& checks, const step_graph& graph, std::int32_t start,
               completion_work& work) {
  ++checks.starts_seen;
  if (checks.starts_seen == 1 ||
      (!checks_pay(checks) && checks.starts_seen % paused_check_every != 0)) {
    return false;
  }
  ++checks.checks_made;
  const crystal_set unentered = first_crystals(graph.crystal_count) & ~bit_of(start);
  if (ruled_out_by_forcing(graph, start, unentered, work)) {
    ++checks.starts_ruled_out;
    return true;
  }
  return false;
}

}  // namespace crystal
