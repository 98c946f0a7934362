// Standard input read straight from the system, so that a read that fails
// (a directory, a closed descriptor, an I/O error) is told apart from the end
// of the input: a stream reading it sees both as its end, and the buffer
// keeps the system's reason for the first.
#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string>

namespace crystal {

class standard_input_buffer : public std::streambuf {
 public:
  // `before_waiting` runs before each read from the system, which may wait
  // for the writer: the moment to pass on output held in a buffer.
  explicit standard_input_buffer(std::function<void()> before_waiting = {})
      : before_waiting(std::move(before_waiting)) {}

  // Empty while no read has failed; then the system's reason.
  [[nodiscard]] const std::string& read_failure() const {
    return failure;
  }

 protected:
  int_type underflow() override;

 private:
  std::function<void()> before_waiting;
  std::array<char, 1U << 16U> bytes{};
  std::string failure;
  bool ended = false;
};

// Reads up to `size` bytes of standard input. Returns how many were read, 0
// at its end, or -1 when the read failed, with the system's reason in
// `failure`. One source file per platform.
long read_standard_input(char* into, unsigned size, std::string& failure);

}  // namespace crystal
