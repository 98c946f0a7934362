// The pause step on Windows: the command interpreter's own `pause`.
#include <cstdlib>

#include "pause_step.h"

namespace crystal {

int run_pause_step() {
  if (std::system(nullptr) == 0) {
    return -1;
  }
  return std::system("pause");
}

}  // namespace crystal
