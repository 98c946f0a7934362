// A stream buffer that serves its text and then fails as a read from the
// system can (EIO) instead of ending, for the readers that must tell the two
// apart.
#pragma once

#include <sstream>
#include <string>

namespace crystal::testing {

class failing_input : public std::stringbuf {
 public:
  explicit failing_input(const std::string& text) : std::stringbuf(text) {}
  // Empty until the text has run out; then the system's reason.
  std::string failure;

 protected:
  int_type underflow() override {
    const int_type next = std::stringbuf::underflow();
    if (next == traits_type::eof()) {
      failure = "Input/output error";
    }
    return next;
  }
};

}  // namespace crystal::testing
