// Every switch and number of the search, in one table. None of the
// switches can change which walk is found first: each drops only branches
// that hold no complete walk, so tests and benchmarks switch each off to
// see what it gains. The numbers say how far a step of the search goes
// before it gives up and lets another settle the question.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crystal {

enum class search_option : std::uint8_t {
  forced_steps,
  completion_check,
  starts_checked,
  closed_cycles,
  shared_start_forcing,
  cycle_parity,
  refuted_nodes,
  check_after_prefixes,
  closed_cycle_nodes,
};

struct search_option_entry {
  search_option option;
  std::string_view name;
  std::int64_t default_value;
  std::string_view what;
};

inline constexpr std::array search_option_table{
    search_option_entry{search_option::forced_steps, "forced_steps", 1,
                        "single ways in taken, loops and second dead ends cut, as the walk steps"},
    search_option_entry{search_option::completion_check, "completion_check", 1,
                        "states that no order of steps completes are asked about and dropped"},
    search_option_entry{search_option::starts_checked, "starts_checked", 1,
                        "each start forced as the completion check forces, before a step"},
    search_option_entry{search_option::closed_cycles, "closed_cycles", 1,
                        "closed alternating cycles searched before the last crystal is known"},
    search_option_entry{search_option::shared_start_forcing, "shared_start_forcing", 1,
                        "the starts' forcing worked out once for the ring, then for each start"},
    search_option_entry{search_option::cycle_parity, "cycle_parity", 1,
                        "the number of loops' parity settles odd cycles and the last even one"},
    search_option_entry{search_option::refuted_nodes, "refuted_nodes", 1,
                        "cycle-search nodes refuted once are refuted again at once"},
    search_option_entry{search_option::check_after_prefixes, "check_after_prefixes", 160,
                        "walk prefixes a state is walked plainly for before it is asked about"},
    search_option_entry{search_option::closed_cycle_nodes, "closed_cycle_nodes", 256,
                        "nodes a search over closed cycles may take before it gives up"},
};

// Called now and then during a long search, never in its inner loop, so that
// a front end can show how far it has come. The search itself prints nothing.
struct search_progress {
  void (*report)(void* context, std::int32_t start_crystal, std::int32_t crystal_count) = nullptr;
  void* context = nullptr;
};

// The values of the table's options, each its default until set, and who
// hears of the search's progress.
class search_options {
 public:
  search_progress progress{};

  constexpr search_options() {
    for (const search_option_entry& entry : search_option_table) {
      values_[index(entry.option)] = entry.default_value;
    }
  }
  [[nodiscard]] constexpr std::int64_t operator[](search_option option) const {
    return values_[index(option)];
  }
  constexpr std::int64_t& operator[](search_option option) {
    return values_[index(option)];
  }
  [[nodiscard]] constexpr bool uses(search_option option) const {
    return values_[index(option)] != 0;
  }
  // False when no option has that name.
  bool set(std::string_view name, std::int64_t value) {
    const auto entry =
        std::find_if(search_option_table.begin(), search_option_table.end(),
                     [name](const search_option_entry& known) { return known.name == name; });
    if (entry == search_option_table.end()) {
      return false;
    }
    values_[index(entry->option)] = value;
    return true;
  }

 private:
  static constexpr std::size_t index(search_option option) {
    return static_cast<std::size_t>(option);
  }
  std::array<std::int64_t, search_option_table.size()> values_{};
};

}  // namespace crystal
