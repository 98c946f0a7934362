// Terminal detection on POSIX systems.
#include <unistd.h>

#include "terminal.h"

namespace crystal {

bool standard_error_is_terminal() {
  return isatty(STDERR_FILENO) != 0;
}

bool standard_input_is_terminal() {
  return isatty(STDIN_FILENO) != 0;
}

bool standard_output_is_terminal() {
  return isatty(STDOUT_FILENO) != 0;
}

}  // namespace crystal
