// Standard input on POSIX systems: read(2) on descriptor 0.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "standard_input.h"

namespace crystal {

long read_standard_input(char* into, unsigned size, std::string& failure) {
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, into, size);
    if (count >= 0) {
      return static_cast<long>(count);
    }
    if (errno != EINTR) {
      const int reason = errno;
      failure = std::strerror(reason);  // NOLINT(concurrency-mt-unsafe): one thread
      return -1;
    }
  }
}

}  // namespace crystal
