// The progress line: written with a carriage return and no line break, so
// each update overwrites the last and erasing it leaves the screen as it was.
#include "progress_line.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace crystal {

progress_line::progress_line(std::ostream& terminal, std::function<void()> on_report)
    : terminal(terminal), on_report(std::move(on_report)), search_began(clock::now()) {}

search_progress progress_line::reporter() {
  return {&progress_line::report, this};
}

void progress_line::report(void* context, std::int32_t start_crystal, std::int32_t crystal_count) {
  auto& line = *static_cast<progress_line*>(context);
  line.show(start_crystal, crystal_count);
  if (line.on_report) {
    line.on_report();
  }
}

void progress_line::show(std::int32_t start_crystal, std::int32_t crystal_count) {
  const clock::time_point now = clock::now();
  if (now - search_began < quiet_time ||
      (shown_length != 0 && now - last_shown < update_interval)) {
    return;
  }
  last_shown = now;
  std::string text = "searching: start crystal ";
  text += std::to_string(start_crystal);
  text += " of ";
  text += std::to_string(crystal_count);
  // Pad over a longer line shown before.
  const std::size_t length = text.size();
  if (length < shown_length) {
    text.append(shown_length - length, ' ');
  }
  terminal << '\r' << text << std::flush;
  shown_length = std::max(shown_length, length);
}

void progress_line::erase() {
  if (shown_length == 0) {
    return;
  }
  terminal << '\r' << std::string(shown_length, ' ') << '\r' << std::flush;
  shown_length = 0;
}

}  // namespace crystal
