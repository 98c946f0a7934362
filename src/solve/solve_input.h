// What crystal-solve reads: its arguments, and rings written as the dialogue
// takes them. Numbers here are whole words: an optional sign and digits.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/crystal_ring.h"

namespace crystal {

// A whole word that is a signed 32-bit decimal number, or nothing.
std::optional<std::int32_t> whole_number(std::string_view word);

struct solve_request {
  bool show_help = false;
  bool show_version = false;
  bool draw = false;
  std::vector<std::int32_t> values;  // empty: read rings from standard input
  std::string usage_error;           // set when the arguments are bad
};

// Reads the arguments after the program's name. Options may come anywhere
// before "--"; a word that starts with '-' and a digit is a value.
solve_request read_arguments(const std::vector<std::string>& arguments);

// Rings one after another from a stream of white-space separated words.
class ring_reader {
 public:
  explicit ring_reader(std::istream& input) : input(input) {}

  enum class outcome { ring, end, bad };

  // Reads the next ring into `ring`. At `bad`, `error` says what was wrong
  // and where.
  outcome next(crystal_ring& ring, std::string& error);

 private:
  std::istream& input;
  std::int32_t rings_read = 0;
};

}  // namespace crystal
