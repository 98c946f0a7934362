// Terminal detection on Windows: a console, not a file or a pipe.
#include <io.h>

#include <cstdio>

#include "terminal.h"

namespace crystal {

bool standard_error_is_terminal() {
  return _isatty(_fileno(stderr)) != 0;
}

bool standard_input_is_terminal() {
  return _isatty(_fileno(stdin)) != 0;
}

bool standard_output_is_terminal() {
  return _isatty(_fileno(stdout)) != 0;
}

}  // namespace crystal
