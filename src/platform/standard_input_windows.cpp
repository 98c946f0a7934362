// Standard input on Windows: the C runtime's _read on descriptor 0, in the
// text mode the console and redirected files use, so that Ctrl-Z ends the
// input typed on a console.
#include <io.h>

#include <cerrno>
#include <cstring>

#include "standard_input.h"

namespace crystal {

long read_standard_input(char* into, unsigned size, std::string& failure) {
  const int count = _read(0, into, size);
  if (count >= 0) {
    return count;
  }
  const int reason = errno;
  failure = std::strerror(reason);  // NOLINT(concurrency-mt-unsafe): one thread
  return -1;
}

}  // namespace crystal
