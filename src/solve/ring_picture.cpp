// One row per mirror pair, one line apart, from position 1 at the top to
// the bottom of the ring. A character cell is about twice as tall as it is
// wide, so with k rows the ring is about 2k columns wide and looks round on
// a terminal. Each pair stands at the sine of its angle from the centre
// line, pushed apart where their labels would touch.
#include "ring_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace crystal {
namespace {

constexpr const char* legend =
    "each crystal: position(value)#turn; 1 at the top, clockwise; #1 starts";

struct row_labels {
  std::string left;     // the crystal on the left half (positions above N/2+1)
  std::string right;    // on the right half, or the only one of the row
  double distance = 0;  // from the centre to each label's middle
};

// The column of a label's first character when its middle stands at
// `middle`, rounded toward `centre`, so that mirror labels round alike.
long start_column(double middle, std::size_t width, double centre) {
  const double start = middle - (static_cast<double>(width) - 1) / 2;
  return static_cast<long>(middle < centre ? std::ceil(start) : std::floor(start));
}

}  // namespace

std::string draw_ring(const crystal_ring& ring, const crystal_table& visit_sequence) {
  const std::int32_t count = ring.crystal_count;
  crystal_table turn_of{};
  for (std::int32_t turn = 1; turn <= count; ++turn) {
    turn_of[visit_sequence[turn]] = turn;
  }
  const auto label = [&](std::int32_t position) {
    return std::to_string(position) + "(" + std::to_string(ring.crystal_values[position]) + ")#" +
           std::to_string(turn_of[position]);
  };
  const std::int32_t pairs = (count - 1) / 2;
  const bool bottom_alone = count % 2 == 0;
  const std::int32_t row_count = 1 + pairs + (bottom_alone ? 1 : 0);
  const double half_width = std::min(1.5 * (row_count - 1) + 2, 28.0);

  std::vector<row_labels> rows(static_cast<std::size_t>(row_count));
  rows.front().right = label(1);
  for (std::int32_t pair = 1; pair <= pairs; ++pair) {
    row_labels& row = rows[static_cast<std::size_t>(pair)];
    row.right = label(1 + pair);
    row.left = label(count + 1 - pair);
    const double angle = 2 * std::numbers::pi * pair / count;
    const double apart = static_cast<double>(row.left.size() + row.right.size()) / 4 + 1;
    row.distance = std::max(half_width * std::sin(angle), apart);
  }
  if (bottom_alone) {
    rows.back().right = label(count / 2 + 1);
  }

  // The centre column: far enough right for the widest left half.
  double centre = 0;
  for (const row_labels& row : rows) {
    const double reach = row.left.empty() ? static_cast<double>(row.right.size()) / 2
                                          : row.distance + static_cast<double>(row.left.size()) / 2;
    centre = std::max(centre, std::ceil(reach) + 1);
  }

  std::string picture;
  for (const row_labels& row : rows) {
    std::string line;
    if (row.left.empty()) {
      line.assign(static_cast<std::size_t>(start_column(centre, row.right.size(), centre + 1)),
                  ' ');
      line += row.right;
    } else {
      line.assign(
          static_cast<std::size_t>(start_column(centre - row.distance, row.left.size(), centre)),
          ' ');
      line += row.left;
      const long right_start = start_column(centre + row.distance, row.right.size(), centre);
      line.resize(std::max(static_cast<std::size_t>(right_start), line.size() + 1), ' ');
      line += row.right;
    }
    picture += line;
    picture += '\n';
  }
  picture += legend;
  picture += '\n';
  return picture;
}

}  // namespace crystal
