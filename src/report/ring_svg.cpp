// Drawn in a 400 by 400 box, which the picture scales from. Sizes follow the
// room each crystal has on the circle, so that 49 crystals stay apart and a
// few stay large.
#include "ring_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace crystal {
namespace {

// Serves as both x and y of the middle. The track circle in the SVG text spells the same point as
// the literal 200, and the view box is twice it, so a change here must reach those strings too.
constexpr double centre = 200;
// The circle the crystals would stand on with no labels round it; the real
// one is drawn in from it far enough for the labels to fit the box.
constexpr double outer_radius = 196;
// Stands in for the real radius when the room per crystal is measured. The real one is computed
// from the crystal size, which comes from that room, so using it there would be circular.
constexpr double nominal_radius = 158;

struct point {
  double x = 0;
  double y = 0;
};

// Angles start at the top and run clockwise: the sine goes to x, and the cosine is subtracted
// because y grows downward in SVG. With 4 crystals, position 2 has the angle pi/2 and lands at
// (200 + radius, 200), the right-hand side. crystal_count must not be 0.
point on_circle(std::int32_t position, std::int32_t crystal_count, double radius) {
  const double angle = 2 * std::numbers::pi * (position - 1) / crystal_count;
  return {centre + radius * std::sin(angle), centre - radius * std::cos(angle)};
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

// A complete walk has as many turns as crystals; without one the length is 0, and visit_sequence
// is then not read.
std::string ring_svg(const crystal_ring& ring, bool has_walk, const crystal_table& visit_sequence) {
  return ring_svg(ring, visit_sequence, has_walk ? ring.crystal_count : 0);
}

std::string ring_svg(const crystal_ring& ring, const crystal_table& visit_sequence,
                     std::int32_t walk_length) {
  const std::int32_t count = ring.crystal_count;
  // A negative length becomes 0 and one past the ring becomes the crystal count, so the loops
  // below stay on turns the ring can have.
  const std::int32_t turns = std::clamp(walk_length, 0, count);
  const double room = 2 * std::numbers::pi * nominal_radius / count;
  // For 49 crystals room is about 20.3, so the radius 8.9 is raised to 9, the label size to 9, and
  // the ring is drawn at 196 - 9 - 13.5 = 173.5. For 4 crystals the upper limits hold: 26, 15 and
  // a ring at 147.5.
  const double crystal_radius = std::clamp(0.44 * room, 9.0, 26.0);
  const double value_size = std::clamp(crystal_radius * 1.05, 10.0, 20.0);
  const double position_size = std::clamp(crystal_radius * 0.85, 9.0, 15.0);
  const double ring_radius = outer_radius - crystal_radius - 1.5 * position_size;
  const double label_radius = ring_radius + crystal_radius + position_size * 0.8;
  // Turn numbers stand inside the ring, toward the centre from each crystal.
  const double turn_size = position_size;
  const double turn_radius = ring_radius - crystal_radius - turn_size * 0.8;
  const std::string arrow_size = number(std::clamp(crystal_radius * 0.7, 7.0, 12.0));
  // The inverse of visit_sequence, from position to turn. Zero-filled, so 0 marks a crystal the
  // walk has not entered, which the checks on turn below depend on.
  crystal_table turn_of{};
  for (std::int32_t turn = 1; turn <= turns; ++turn) {
    turn_of[visit_sequence[turn]] = turn;
  }

  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"ring\" viewBox=\"0 0 400 400\" "
      "role=\"img\" aria-label=\"" +
      std::to_string(count) + (count == 1 ? " crystal" : " crystals") +
      (turns == count ? " and the walk through them"
       : turns > 0    ? " and a walk begun through " + std::to_string(turns) + " of them"
                      : ", no walk") +
      "\">\n"
      "<defs><marker id=\"arrow-head\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" "
      "markerUnits=\"userSpaceOnUse\" markerWidth=\"" +
      arrow_size + "\" markerHeight=\"" + arrow_size +
      "\" orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#2f6fde\"/>"
      "</marker><marker id=\"arrow-head-now\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" "
      "markerUnits=\"userSpaceOnUse\" markerWidth=\"" +
      arrow_size + "\" markerHeight=\"" + arrow_size +
      "\" orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#d9480f\"/>"
      "</marker></defs>\n"
      "<circle class=\"track\" cx=\"200\" cy=\"200\" r=\"" +
      number(ring_radius) + "\" fill=\"none\" stroke=\"#c8ccd4\" stroke-width=\"1\"/>\n";

  // A walk of n turns has n - 1 jumps, so a single turn draws no arrow. The group comes before the
  // crystals because SVG paints later elements on top.
  if (turns > 1) {
    svg += "<g class=\"jumps\" fill=\"none\" stroke=\"#2f6fde\" stroke-width=\"2\">\n";
    for (std::int32_t turn = 1; turn < turns; ++turn) {
      const point from = on_circle(visit_sequence[turn], count, ring_radius);
      const point to = on_circle(visit_sequence[turn + 1], count, ring_radius);
      const double length = std::hypot(to.x - from.x, to.y - from.y);
      // The share of the line cut off at either end, so that the arrow runs between the crystals'
      // rims with 2 units to spare. Neighbours among 49 crystals are about 22.2 apart and give 11
      // / 22.2, just under half; above half the line would point backward. Consecutive positions
      // must differ, or length is 0.
      const double gap = (crystal_radius + 2) / length;
      svg += R"(<line class="jump" data-turn=")" + std::to_string(turn) + "\" x1=\"" +
             number(from.x + (to.x - from.x) * gap) + "\" y1=\"" +
             number(from.y + (to.y - from.y) * gap) + "\" x2=\"" +
             number(to.x - (to.x - from.x) * gap) + "\" y2=\"" +
             number(to.y - (to.y - from.y) * gap) + "\" marker-end=\"url(#arrow-head)\"/>\n";
    }
    svg += "</g>\n";
  }

  for (std::int32_t position = 1; position <= count; ++position) {
    const point at = on_circle(position, count, ring_radius);
    const point label = on_circle(position, count, label_radius);
    const std::int32_t turn = turn_of[position];
    const std::string value = std::to_string(ring.crystal_values[position]);
    svg += "<g class=\"crystal" + std::string(turn == 1 ? " start" : "") + "\" data-position=\"" +
           std::to_string(position) + "\"" +
           (turn > 0 ? " data-turn=\"" + std::to_string(turn) + "\"" : "") + ">";
    svg += "<title>position " + std::to_string(position) + " shows " + value +
           (turn > 0 ? ", turn " + std::to_string(turn) : "") + (turn == 1 ? ": the start" : "") +
           "</title>";
    if (turn == 1) {
      svg += R"(<circle class="start-mark" cx=")" + number(at.x) + "\" cy=\"" + number(at.y) +
             "\" r=\"" + number(crystal_radius + 4) +
             R"(" fill="none" stroke="#2b8a3e" stroke-width="3"/>)";
    }
    svg += R"(<circle class="stone" cx=")" + number(at.x) + "\" cy=\"" + number(at.y) + "\" r=\"" +
           number(crystal_radius) + R"(" fill="#eef3ff" stroke="#1d2a44" stroke-width="1.5"/>)";
    // Text longer than three characters shrinks in proportion to its length, to keep about the
    // same width: -2147483648 has 11 characters, so size 20 becomes 20 * 3.2 / 11 = 5.8.
    svg += R"(<text class="value" x=")" + number(at.x) + "\" y=\"" + number(at.y) +
           "\" text-anchor=\"middle\" dominant-baseline=\"central\" font-family=\"sans-serif\" "
           "font-weight=\"bold\" font-size=\"" +
           number(value.size() > 3 ? value_size * 3.2 / static_cast<double>(value.size())
                                   : value_size) +
           R"(" fill="#1d2a44">)" + value + "</text>";
    if (turn > 0) {
      const point turn_at = on_circle(position, count, turn_radius);
      svg += R"(<text class="turn-label" x=")" + number(turn_at.x) + "\" y=\"" + number(turn_at.y) +
             "\" text-anchor=\"middle\" dominant-baseline=\"central\" font-family=\"sans-serif\" "
             "font-size=\"" +
             number(turn_size) + R"(" fill="#5b6478">)" + std::to_string(turn) + "</text>";
    }
    svg += R"(<text class="position" x=")" + number(label.x) + "\" y=\"" + number(label.y) +
           "\" text-anchor=\"middle\" dominant-baseline=\"central\" font-family=\"sans-serif\" "
           "font-size=\"" +
           number(position_size) + R"(" fill="#5b6478">)" + std::to_string(position) + "</text>";
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace crystal
