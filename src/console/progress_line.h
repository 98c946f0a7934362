// A one-line progress note for long searches, for a person at a terminal:
// shown once a search has run for a while, rewritten a few times a second
// at most, and erased before the answer is written.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "search/find_sequence.h"

namespace crystal {

class progress_line {
 public:
  using clock = std::chrono::steady_clock;

  static constexpr clock::duration quiet_time = std::chrono::seconds(1);
  static constexpr clock::duration update_interval = std::chrono::milliseconds(250);

  // `on_report` runs on every report from the search, shown or not; tests
  // use it to make a search slow.
  explicit progress_line(std::ostream& terminal, std::function<void()> on_report = {});

  // The callback to hand to the search.
  search_progress reporter();

  // Takes the line off the screen, if it is there.
  void erase();

 private:
  static void report(void* context, std::int32_t start_crystal, std::int32_t crystal_count);
  void show(std::int32_t start_crystal, std::int32_t crystal_count);

  std::ostream& terminal;
  std::function<void()> on_report;
  clock::time_point search_began;
  clock::time_point last_shown;
  std::size_t shown_length = 0;
};

}  // namespace crystal
