// Lays the crystals out on an ellipse of text rows: a character cell is about
// twice as tall as it is wide, so the ellipse is twice as wide as it is tall,
// which looks round on a terminal. Labels that would overlap on a row are
// pushed apart along it.
#include "ring_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace crystal {
namespace {

constexpr int picture_columns = 80;
constexpr const char* legend =
    "each crystal: position(turn); position 1 at the top, clockwise; turn 1 starts";

struct placed_label {
  double centre = 0;
  std::string text;
};

}  // namespace

std::string draw_ring(std::int32_t crystal_count, const crystal_table& visit_sequence) {
  crystal_table turn_of{};
  for (std::int32_t turn = 1; turn <= crystal_count; ++turn) {
    turn_of[visit_sequence[turn]] = turn;
  }
  // More crystals, a larger ring; the largest still fits in 80 columns.
  const int row_radius = std::clamp(crystal_count / 3 + 1, 2, 12);
  const double column_radius = std::min(2.3 * row_radius + 2, 29.0);
  const double centre_column = column_radius + 6;
  std::vector<std::vector<placed_label>> rows(static_cast<std::size_t>(2 * row_radius + 1));
  for (std::int32_t position = 1; position <= crystal_count; ++position) {
    const double angle = 2 * std::numbers::pi * (position - 1) / crystal_count;
    const auto row = static_cast<std::size_t>(std::lround(row_radius * (1 - std::cos(angle))));
    rows[row].push_back({centre_column + column_radius * std::sin(angle),
                         std::to_string(position) + "(" + std::to_string(turn_of[position]) + ")"});
  }
  std::string picture;
  for (std::vector<placed_label>& row : rows) {
    std::sort(row.begin(), row.end(), [](const placed_label& one, const placed_label& other) {
      return one.centre < other.centre;
    });
    std::string line;
    for (const placed_label& label : row) {
      auto start = static_cast<std::size_t>(
          std::max(0L, std::lround(label.centre - static_cast<double>(label.text.size()) / 2)));
      if (!line.empty()) {
        start = std::max(start, line.size() + 1);
      }
      line.resize(start, ' ');
      line += label.text;
    }
    // Never wider than the screen: pull a crowded row back to the left.
    if (line.size() > picture_columns) {
      const std::size_t blanks = line.find_first_not_of(' ');
      line.erase(0, std::min(blanks, line.size() - picture_columns));
    }
    picture += line;
    picture += '\n';
  }
  picture += legend;
  picture += '\n';
  return picture;
}

}  // namespace crystal
