// Rotations and mirrors of the ring that keep every crystal's pair of steps.
// Rings whose values repeat a short block are among the hardest to search,
// and for them this skips most starts.
#include "ring_symmetry.h"

#include <algorithm>
#include <array>

namespace crystal {

crystal_set starts_like_earlier(const crystal_ring& ring) {
  const std::int32_t count = ring.crystal_count;
  // Two crystals step alike when their values are equal or opposite round the
  // ring: the distance 0..count/2 says which pair of steps a crystal has.
  // Offsets here are 0-based positions.
  std::array<std::int32_t, table_cells> step_distance{};
  for (std::int32_t offset = 0; offset < count; ++offset) {
    const std::int32_t reach = reach_round(ring.crystal_values[offset + 1], count);
    step_distance[offset] = std::min(reach, count - reach);
  }
  // The rotations that keep the steps are the turns by multiples of the
  // smallest such turn, which divides the count. Most turns fail on their
  // first crystals, so the steps are compared before the count is divided.
  std::int32_t turn = 1;
  for (; turn < count; ++turn) {
    bool keeps_steps = true;
    for (std::int32_t offset = 0; offset + turn < count && keeps_steps; ++offset) {
      keeps_steps = step_distance[offset + turn] == step_distance[offset];
    }
    if (keeps_steps && count % turn == 0) {
      break;
    }
  }
  // A mirror takes offset q to axis - q round the ring; with the turns, the
  // mirrors that keep the steps have their axes in one class modulo the turn.
  std::int32_t axis = -1;
  for (std::int32_t candidate = 0; candidate < turn && axis < 0; ++candidate) {
    bool keeps_steps = true;
    std::int32_t image = candidate;
    for (std::int32_t offset = 0; offset < count && keeps_steps; ++offset) {
      keeps_steps = step_distance[image] == step_distance[offset];
      image = image == 0 ? count - 1 : image - 1;
    }
    if (keeps_steps) {
      axis = candidate;
    }
  }
  crystal_set like_earlier = 0;
  if (turn == count && axis < 0) {
    return like_earlier;  // no turn or mirror but the identity keeps the steps
  }
  for (std::int32_t offset = 0; offset < count; ++offset) {
    // The least offset in this one's class under the rotations and mirrors.
    std::int32_t least = offset % turn;
    if (axis >= 0) {
      least = std::min(least, (((axis - offset) % turn) + turn) % turn);
    }
    if (least < offset) {
      like_earlier |= bit_of(offset + 1);
    }
  }
  return like_earlier;
}

}  // namespace crystal
