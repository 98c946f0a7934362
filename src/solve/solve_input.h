// What crystal-solve reads: its arguments, and rings written as the dialogue
// takes them, one ring to a line or spread over lines. Numbers here are whole
// words: an optional sign and digits.
#pragma once

#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/whole_words.h"
#include "search/crystal_ring.h"

namespace crystal {

struct solve_request {
  bool show_help = false;
  bool show_version = false;
  bool draw = false;
  bool steps = false;  // each turn in words after the walk
  bool all = false;    // every walk, not just the first
  bool why = false;    // why there is none, after "none"
  bool svg = false;    // the ring as an SVG picture
  bool json = false;   // one JSON object per ring instead of words
  bool count = false;  // how many walks, instead of the first
  std::uint64_t count_cap = 1'000'000;
  std::optional<std::string> check_walk;  // a walk of the player's own, to check
  std::optional<std::int32_t> generate;   // make rings of this many crystals
  std::uint64_t seed = 0;
  bool seed_given = false;
  bool unique = false;               // generated rings with exactly one walk
  std::int32_t rings = 1;            // how many rings to generate
  std::vector<std::string> files;    // rings read from these, in order ("-": standard input)
  std::vector<std::int32_t> values;  // empty: read rings from files or standard input
  std::string bad_word;              // the argument that was no number, when one was not
  std::string usage_error;           // set when the arguments are bad
};

// Reads the arguments after the program's name. Options may come anywhere
// before "--"; a word that starts with a sign and a digit is a value. An
// argument may hold several values, separated as on standard input
// ("2,3,1,4,2").
solve_request read_arguments(const std::vector<std::string>& arguments);

// Rings one after another from a stream: each is its count and then that
// many values, separated by any white space, and ends with its line. Blank
// lines and lines whose first word starts with '#' are skipped. Memory does
// not grow with the input, however long a word or a line.
class ring_reader {
 public:
  // `read_failure`, when given, holds the system's reason once reading the
  // stream has failed: the stream then ends, and the reader says why.
  // `source`, when not empty, names the input in messages ("rings.txt, line
  // 3, ring 2: ..."); rings are still counted from 1 in each source.
  explicit ring_reader(std::streambuf& input, const std::string* read_failure = nullptr,
                       std::string source = {})
      : input(input), read_failure(read_failure), source(std::move(source)) {}

  enum class outcome { ring, end, bad };

  // Reads the next ring into `ring`. At `bad`, `error` says what was wrong
  // and on which line.
  outcome next(crystal_ring& ring, std::string& error);

  // The input ended part way through a line: on a terminal, the cursor still
  // stands after what was typed.
  [[nodiscard]] bool ended_mid_line() const {
    return last_taken != no_character && last_taken != '\n';
  }

 private:
  // What take() and peek() give at the end of the input.
  static constexpr char32_t no_character = 0xffffffff;

  struct word {
    std::string shown;                  // as a message shows it
    std::optional<std::int32_t> value;  // when it is a whole number
    std::uint64_t line = 0;
  };

  // The next character, without taking it; decodes more of the input
  // only when what was decoded has all been taken.
  char32_t peek() {
    return decoded_next < decoded_count ? decoded[decoded_next] : decode_more();
  }
  char32_t decode_more();
  char32_t take() {
    const char32_t character = peek();
    if (character != no_character) {
      ++decoded_next;
      last_taken = character;
      line += character == '\n' ? 1 : 0;
    }
    return character;
  }
  bool next_word(word& into);
  [[nodiscard]] std::string where(std::uint64_t on_line) const;
  [[nodiscard]] std::string ended_without(const std::string& where,
                                          const std::string& expected) const;
  std::string left_on_line();

  std::streambuf& input;
  const std::string* read_failure;
  std::string source;
  utf8_decoder decoder;
  utf8_decoder::characters decoded{};
  int decoded_count = 0;  // characters decoded and not yet taken
  int decoded_next = 0;
  bool at_text_start = true;
  std::uint64_t rings_read = 0;
  std::uint64_t line = 1;  // the line the next character stands on
  bool at_line_start = true;
  char32_t last_taken = no_character;
};

}  // namespace crystal
