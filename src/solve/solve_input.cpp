// Whole-word numbers, crystal-solve's arguments, and rings from a stream.
#include "solve_input.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace crystal {
namespace {

// Decides on decoded characters rather than bytes, so a sign that takes several bytes still counts
// as one. "-5" is a value, since a digit follows the sign, while "-f" is not. An empty word has no
// character at index 0 and gives false.
bool starts_like_a_number(std::string_view word) {
  const std::u32string characters = decode_utf8(word);
  const std::size_t digit = characters.size() > 1 && sign_of(characters[0]) != 0 ? 1 : 0;
  return digit < characters.size() && digit_value(characters[digit]) >= 0;
}

// "the number on crystal 3 of 5", or "the number of crystals" for crystal 0.
std::string expected_number(std::int32_t crystal, std::int32_t crystal_count) {
  // next() asks with crystal 0 when the count itself was unreadable, before there is a ring size
  // to name.
  if (crystal == 0) {
    return "the number of crystals";
  }
  return "the number on crystal " + std::to_string(crystal) + " of " +
         std::to_string(crystal_count);
}

// The options that each turn one thing on.
struct switch_option {
  std::string_view name;
  // A pointer to member lets read_arguments set the flag through the table, so a new switch needs
  // a row here and no new branch.
  bool solve_request::*turns_on;
};
// "--count" stands here and among the options that take words. The bare argument matches this
// table; "--count=5" does not, and goes on to take_option_word.
constexpr switch_option switches[] = {
    {"--help", &solve_request::show_help},
    {"-h", &solve_request::show_help},
    {"--version", &solve_request::show_version},
    {"--draw", &solve_request::draw},
    {"--steps", &solve_request::steps},
    {"--all", &solve_request::all},
    {"--why", &solve_request::why},
    {"--svg", &solve_request::svg},
    {"--json", &solve_request::json},
    {"--count", &solve_request::count},
    {"--unique", &solve_request::unique},
};

// The options that take a word after them ("--file rings.txt") or joined
// by '=' ("--file=rings.txt").
constexpr std::string_view options_with_words[] = {"--file", "-f",      "--check", "--generate",
                                                   "--seed", "--rings", "--count"};

// Unlike ring values, these words may hold no sign, only ASCII digits. Both bounds are inclusive.
std::optional<std::uint64_t> whole_number_from(std::string_view word, std::uint64_t least,
                                               std::uint64_t most) {
  // The largest 64-bit value has 20 digits, so a longer word is refused, even one that is long
  // only through leading zeros.
  if (word.empty() || word.size() > 20 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char digit : word) {
    const auto next = value * 10 + static_cast<std::uint64_t>(digit - '0');
    // Dividing back shows whether the multiplication wrapped. For 18446744073709551616, value is
    // 1844674407370955161 before the last digit and next wraps to 0; 0 / 10 differs from value, so
    // the word is refused. With 5 as last digit it still fits.
    if (next / 10 != value) {
      return std::nullopt;
    }
    value = next;
  }
  if (value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// Takes an option's word into the request; returns the error, if any.
std::string take_option_word(solve_request& request, std::string_view name,
                             const std::string& word) {
  // `name` must be one of options_with_words. An empty result means success, which fail() in
  // read_arguments can take as it is.
  if (name == "--file" || name == "-f") {
    if (word.empty()) {
      return "the file name after " + std::string(name) + " is empty";
    }
    request.files.push_back(word);
  } else if (name == "--check") {
    // Kept unread at this point. The optional is set even by an empty word, so clash() still sees
    // that --check was given.
    request.check_walk = word;
  } else if (name == "--generate") {
    const auto size = whole_number_from(word, 2, static_cast<std::uint64_t>(max_crystals));
    if (!size) {
      return "--generate takes the number of crystals, 2 to 49, not \"" + shown(word) + "\"";
    }
    request.generate = static_cast<std::int32_t>(*size);
  } else if (name == "--seed") {
    const auto seed = whole_number_from(word, 0, UINT64_MAX);
    if (!seed) {
      return "--seed takes a whole number from 0 to 18446744073709551615, not \"" + shown(word) +
             "\"";
    }
    request.seed = *seed;
    // Tells an explicit "--seed 0" from the default seed, which is also 0.
    request.seed_given = true;
  } else if (name == "--rings") {
    const auto rings = whole_number_from(word, 1, 1'000'000);
    if (!rings) {
      return "--rings takes a number of rings from 1 to 1000000, not \"" + shown(word) + "\"";
    }
    request.rings = static_cast<std::int32_t>(*rings);
  } else if (name == "--count") {
    const auto cap = whole_number_from(word, 1, UINT64_MAX);
    if (!cap) {
      return "--count=N takes the most walks to count, 1 or more, not \"" + shown(word) + "\"";
    }
    // The capped form turns counting on too, so clash() needs to test only this flag.
    request.count = true;
    request.count_cap = *cap;
  }
  return {};
}

// What two options together would leave unclear.
std::string clash(const solve_request& request) {
  // The tests run in order and the first that applies gives the message, so a request with several
  // conflicts reports one.
  if (request.all && (request.steps || request.draw || request.svg)) {
    return "--all lists the walks alone; it goes with none of --steps, --draw and --svg";
  }
  if (request.count && (request.all || request.draw || (!request.json && request.steps))) {
    return "--count gives the number of walks alone; it goes with none of --all, --draw and "
           "--steps (but --steps with --json)";
  }
  if (request.json && (request.all || request.draw)) {
    return "--json goes with neither --all nor --draw";
  }
  if (request.generate && (!request.values.empty() || !request.files.empty() ||
                           request.check_walk || request.count || request.json || request.steps ||
                           request.all || request.why || request.draw || request.svg)) {
    return "--generate makes rings alone: pipe them into crystal-solve to answer them";
  }
  // rings is compared with its default, so "--rings 1" without --generate passes here.
  if (!request.generate && (request.unique || request.rings != 1)) {
    return "--unique and --rings go with --generate";
  }
  if (request.check_walk && (request.values.empty() || request.all || request.count ||
                             request.draw || request.svg || request.json)) {
    // One condition covers two complaints: missing ring values are reported first, even when a
    // conflicting option was given as well.
    return request.values.empty()
               ? "--check takes the ring's values as arguments: crystal-solve --check 1,4,5,3,2 "
                 "2 3 1 4 2"
               : "--check goes with none of --all, --count, --draw, --svg and --json";
  }
  if (!request.values.empty() && !request.files.empty()) {
    return "give the ring's values as arguments or rings in files, not both";
  }
  return {};
}

}  // namespace

// Goes through the arguments once from left to right, sending each to an option or to the ring's
// values. Errors do not stop the pass. The total of value words and the conflicts between options
// are judged after it, when everything is known.
solve_request read_arguments(const std::vector<std::string>& arguments) {
  solve_request request;
  bool options_ended = false;
  std::size_t value_words = 0;
  std::string first_past_the_ring;
  // Keeps the first error and ignores later ones. An empty string leaves usage_error empty, so
  // results can be passed in without testing them.
  const auto fail = [&request](std::string error) {
    if (request.usage_error.empty()) {
      request.usage_error = std::move(error);
    }
  };
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (!options_ended && !starts_like_a_number(argument) && argument.starts_with('-')) {
      if (argument == "--") {
        options_ended = true;
        continue;
      }
      // The first '=' splits the argument, so "--file=a=b" names the file "a=b". Without one,
      // equals is npos and substr gives the whole argument.
      const std::size_t equals = argument.find('=');
      const std::string_view name = std::string_view(argument).substr(0, equals);
      const bool takes_word =
          std::find(std::begin(options_with_words), std::end(options_with_words), name) !=
          std::end(options_with_words);
      const auto* const option =
          std::find_if(std::begin(switches), std::end(switches),
                       [&](const switch_option& known) { return argument == known.name; });
      // Switches are tried before options with words, so "--count 5" turns counting on and leaves
      // 5 to be a ring value. They must match the whole argument: "--draw=1" ends up as an unknown
      // option.
      if (option != std::end(switches)) {
        request.*(option->turns_on) = true;
      } else if (takes_word && equals != std::string::npos) {
        fail(take_option_word(request, name, argument.substr(equals + 1)));
      } else if (takes_word && index + 1 < arguments.size()) {
        // Stepping index uses up the next argument, whatever it looks like: in "--file -" the "-"
        // becomes the file name.
        fail(take_option_word(request, name, arguments[++index]));
      } else if (takes_word) {
        fail(std::string(name) + " needs a word after it");
      } else {
        fail("unknown option \"" + shown(argument) + "\"");
      }
      continue;
    }
    for (const std::string_view word : split_words(argument)) {
      // Counts past the limit instead of stopping, because the message after the loop gives the
      // total along with the first word too many.
      if (++value_words == static_cast<std::size_t>(max_crystals) + 1) {
        first_past_the_ring = std::string(word);
      }
      const std::optional<std::int32_t> value = whole_number(word);
      // bad_word is set only while there is no earlier error, so it always belongs to the message
      // in usage_error.
      if (!value && request.usage_error.empty()) {
        request.bad_word = std::string(word);
        fail(not_a_whole_number(value_words, word));
      }
      // At most max_crystals + 1 values are stored, however many are given. A bad word is stored
      // as 0 so that later values keep their positions.
      if (request.values.size() <= static_cast<std::size_t>(max_crystals)) {
        request.values.push_back(value.value_or(0));
      }
    }
  }
  if (value_words > static_cast<std::size_t>(max_crystals)) {
    fail(too_many_values(first_past_the_ring, value_words));
  }
  fail(clash(request));
  return request;
}

// Decodes the input's next bytes into characters. A byte-order mark at the
// very start of the input is passed over.
char32_t ring_reader::decode_more() {
  // Loops because a byte may complete no character, and because a byte-order mark may be all that
  // was decoded.
  while (decoded_next == decoded_count) {
    decoded_next = 0;
    const int byte = input.sbumpc();
    if (byte == std::char_traits<char>::eof()) {
      // A sequence cut off by the end of the input may still yield characters; the end is reported
      // only once there are none.
      decoded_count = decoder.finish(decoded);
      if (decoded_count == 0) {
        return no_character;
      }
    } else if (byte < 0x80 && !decoder.inside()) {
      decoded[0] = static_cast<char32_t>(byte);  // ASCII, as nearly all rings are
      decoded_count = 1;
    } else {
      // An ASCII byte that arrives inside a multi-byte sequence comes here too, so that the
      // decoder sees the sequence break off.
      decoded_count = decoder.take(static_cast<unsigned char>(byte), decoded);
    }
    if (at_text_start && decoded_count > 0) {
      at_text_start = false;
      if (decoded[0] == 0xfeff) {
        decoded_next = 1;
      }
    }
  }
  return decoded[decoded_next];
}

// next() raises rings_read before calling this, so the number is that of the ring being read. The
// line is passed in because `line` may have moved on.
std::string ring_reader::where(std::uint64_t on_line) const {
  return (source.empty() ? "" : source + ", ") + "line " + std::to_string(on_line) + ", ring " +
         std::to_string(rings_read) + ": ";
}

// Skips separators, blank lines and comment lines, then takes one word.
// False at the end of the input (or when reading it failed).
bool ring_reader::next_word(word& into) {
  for (;;) {
    char32_t character = peek();
    if (character == no_character) {
      return false;
    }
    if (is_separator(character)) {
      // take() stands first so that the separator is consumed even when at_line_start is already
      // true. Spaces leave the flag set, so an indented '#' still starts a comment line.
      at_line_start = take() == '\n' || at_line_start;
      continue;
    }
    // Also applies between the lines of one ring. After another word on the line, '#' is read as
    // part of a word.
    if (at_line_start && character == '#') {
      while (character != no_character && character != '\n') {
        character = take();
      }
      continue;
    }
    break;
  }
  at_line_start = false;
  into = word{};
  into.line = line;
  number_scan scan;
  std::size_t length = 0;
  for (char32_t character = peek(); character != no_character && !is_separator(character);
       character = peek()) {
    // Only characters of the word are taken; the separator after it is just peeked at. If a '\n'
    // were taken here, left_on_line() would swallow the following line, and with it the next ring.
    take();
    show_next(into.shown, length++, character);
    scan.take(character);
  }
  into.value = scan.value();
  return true;
}

// What was expected, and why it did not come: the input ended, or reading
// it failed.
std::string ring_reader::ended_without(const std::string& where,
                                       const std::string& expected) const {
  // Looked at only now, since the reason may be filled in while the stream is being read.
  if (read_failure != nullptr && !read_failure->empty()) {
    return where + "expected " + expected + ", but " +
           (source.empty() ? "standard input" : source) + " could not be read (" + *read_failure +
           ")";
  }
  return where + "expected " + expected + ", but the input ended";
}

// Takes the rest of the current line, line end included; returns the words
// found there, one space apart, as a message shows them (cut off after a
// line's worth), or nothing when it was blank or only a comment.
std::string ring_reader::left_on_line() {
  constexpr std::size_t shown_left = 40;
  std::string left;
  bool cut = false;
  bool blank_before = false;
  bool comment = false;
  for (char32_t character = take(); character != no_character && character != '\n';
       character = take()) {
    // Runs of separators become one space, and none is put before the first word.
    if (comment || is_separator(character)) {
      blank_before = !left.empty();
      continue;
    }
    if (left.empty() && character == '#') {
      comment = true;  // a note after the ring: "3 1 1 1  # the first example"
      continue;
    }
    std::string piece = blank_before ? " " : "";
    show_next(piece, 0, character);
    blank_before = false;
    // Once set, cut stays set, so no later short piece is added after a gap. The loop still runs
    // on to consume the whole line.
    cut = cut || left.size() + piece.size() > shown_left;
    if (!cut) {
      left += piece;
    }
  }
  if (cut) {
    left += "...";
  }
  at_line_start = true;
  return left;
}

// `ring` is filled as the words arrive, so it is complete only at outcome::ring. The input may end
// quietly only before a count; after one, a missing value is an error.
ring_reader::outcome ring_reader::next(crystal_ring& ring, std::string& error) {
  word count_word;
  if (!next_word(count_word)) {
    if (read_failure != nullptr && !read_failure->empty()) {
      // No ring has begun, so the message names the line alone and not a ring number.
      error = (source.empty() ? "" : source + ", ") + "line " + std::to_string(line) + ": " +
              (source.empty() ? "standard input" : source) + " could not be read (" +
              *read_failure + ")";
      return outcome::bad;
    }
    return outcome::end;
  }
  ++rings_read;
  const std::optional<std::int32_t> count = count_word.value;
  if (!count) {
    error = where(count_word.line) + "expected " + expected_number(0, 0) +
            " (a whole number from 1 to 49), found \"" + count_word.shown + "\"";
    return outcome::bad;
  }
  // Must come before the loop below, which uses the count as its bound for writing into
  // crystal_values.
  if (*count < 1 || *count > max_crystals) {
    error = where(count_word.line) + "the number of crystals is " + std::to_string(*count) +
            "; a ring holds 1 to " + std::to_string(max_crystals);
    return outcome::bad;
  }
  ring.crystal_count = *count;
  for (std::int32_t position = 1; position <= *count; ++position) {
    word value_word;
    if (!next_word(value_word)) {
      error = ended_without(where(line), expected_number(position, *count));
      return outcome::bad;
    }
    if (!value_word.value) {
      error = where(value_word.line) + "expected " + expected_number(position, *count) +
              " (a whole number from -2147483648 to 2147483647), found \"" + value_word.shown +
              "\"";
      return outcome::bad;
    }
    ring.crystal_values[position] = *value_word.value;
  }
  // A ring ends with its line: anything after its last value there means
  // the line was not written as count-then-values, and answering would
  // answer a ring nobody meant.
  const std::uint64_t last_line = line;
  // Consumes the line end and so moves `line` on, which is why the line number was saved first.
  // For "3 1 1 1 5" this returns "5" and the ring is refused.
  const std::string left = left_on_line();
  if (!left.empty()) {
    error = where(last_line) + "\"" + left + "\" is left after the " + std::to_string(*count) +
            (*count == 1 ? " value" : " values") +
            " its count asks for.\nA ring is its count and then that many values (\"3 1 1 1\" "
            "is the ring 1 1 1);\nor give the values alone as arguments";
    return outcome::bad;
  }
  return outcome::ring;
}

}  // namespace crystal
