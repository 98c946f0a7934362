// What crystal-solve reads: its arguments, and rings written as the dialogue
// takes them, one ring to a line or spread over lines. Numbers here are whole
// words: an optional sign and digits.
#pragma once

#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "report/whole_words.h"
#include "search/crystal_ring.h"

namespace crystal {

struct solve_request {
  bool show_help = false;
  bool show_version = false;
  bool draw = false;
  bool steps = false;                // each turn in words after the walk
  bool all = false;                  // every walk, not just the first
  bool why = false;                  // why there is none, after "none"
  bool svg = false;                  // the ring as an SVG picture
  std::vector<std::int32_t> values;  // empty: read rings from standard input
  std::string usage_error;           // set when the arguments are bad
};

// Reads the arguments after the program's name. Options may come anywhere
// before "--"; a word that starts with '-' and a digit is a value.
solve_request read_arguments(const std::vector<std::string>& arguments);

// Rings one after another from a stream: each is its count and then that
// many values, separated by any white space, and ends with its line. Blank
// lines and lines whose first word starts with '#' are skipped. Memory does
// not grow with the input, however long a word or a line.
class ring_reader {
 public:
  // `read_failure`, when given, holds the system's reason once reading the
  // stream has failed: the stream then ends, and the reader says why.
  explicit ring_reader(std::streambuf& input, const std::string* read_failure = nullptr)
      : input(input), read_failure(read_failure) {}

  enum class outcome { ring, end, bad };

  // Reads the next ring into `ring`. At `bad`, `error` says what was wrong
  // and on which line.
  outcome next(crystal_ring& ring, std::string& error);

  // The input ended part way through a line: on a terminal, the cursor still
  // stands after what was typed.
  [[nodiscard]] bool ended_mid_line() const {
    return last_taken != eof && last_taken != '\n';
  }

 private:
  static constexpr int eof = std::char_traits<char>::eof();

  struct word {
    std::string shown;                  // as a message shows it
    std::optional<std::int32_t> value;  // when it is a whole number
    std::uint64_t line = 0;
  };

  int take();
  bool next_word(word& into);
  [[nodiscard]] std::string ended_without(const std::string& where,
                                          const std::string& expected) const;
  std::string left_on_line();

  std::streambuf& input;
  const std::string* read_failure;
  std::uint64_t rings_read = 0;
  std::uint64_t line = 1;  // the line the next character stands on
  bool at_line_start = true;
  int last_taken = eof;
};

}  // namespace crystal
