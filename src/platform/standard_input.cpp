#include "standard_input.h"

namespace crystal {

standard_input_buffer::int_type standard_input_buffer::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  // Once ended, stay ended: on a terminal the end is a Ctrl-D, and a read
  // after it would wait for more. Once failed, stay failed: the rest of the
  // input is not to be trusted.
  if (ended || !failure.empty()) {
    return traits_type::eof();
  }
  if (before_waiting) {
    before_waiting();
  }
  const long count = read_standard_input(bytes.data(), bytes.size(), failure);
  if (count <= 0) {
    ended = true;
    return traits_type::eof();
  }
  setg(bytes.data(), bytes.data(), bytes.data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace crystal
