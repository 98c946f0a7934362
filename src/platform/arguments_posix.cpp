// Arguments on POSIX systems: the bytes given, as they stand.
#include <algorithm>

#include "arguments.h"

namespace crystal {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace crystal
