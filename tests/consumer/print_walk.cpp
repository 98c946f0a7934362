// Prints the first walk of the ring 2 3 1 4 2 with the installed search:
// "1 4 5 3 2".
#include <crystal_ring/find_sequence.h>

#include <cstdio>

int main() {
  crystal::crystal_ring ring;
  ring.crystal_count = 5;
  const int values[] = {2, 3, 1, 4, 2};
  for (int position = 1; position <= 5; ++position) {
    // Ring cells count from 1, so position 1 takes values[0].
    ring.crystal_values[position] = values[position - 1];
  }
  crystal::search_state state;
  // Each step of this walk goes backward: 1-2 wraps to 4, 4-4 to 5, 5-2 gives 3, 3-1 gives 2.
  if (!crystal::find_sequence(ring, state)) {
    std::puts("none");
    return 1;
  }
  for (int turn = 1; turn <= ring.crystal_count; ++turn) {
    // The space comes before every crystal but the first, so none trails the line.
    std::printf(turn > 1 ? " %d" : "%d", state.visit_sequence[turn]);
  }
  std::puts("");
  return 0;
}
