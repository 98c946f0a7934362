// crystal-solve's reading: whole-word numbers, its arguments, and rings from
// a stream.
#include "solve/solve_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/failing_input.h"

namespace crystal {
namespace {

// Checks the path from raw text to rings at three levels: a single word turned into a number, a
// command line turned into a request, and a stream turned into one ring after another. Most cases
// are rows of a table that a loop feeds to the code under test, with the input printed when a row
// fails. Error texts are matched by a fragment or by their beginning, so the rest of a message can
// be reworded freely. The stream cases go through `read_all`, which collects crystal counts until
// the reader stops.
TEST(whole_number, takes_only_a_sign_and_digits_within_32_bits) {
  struct row {
    const char* word;
    std::optional<std::int32_t> value;
  };
  // The lowest 32-bit value is written -2147483647 - 1 because 2147483648 alone does not fit an
  // int before the minus applies. The ASCII digits after some byte escapes are escapes too, or
  // stand in a string of their own: a hex escape takes in every hex digit that follows, so \x92
  // and a plain 7 would run together.
  const row rows[] = {
      {"0", 0},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},  // one past the range
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},  // far past it, without overflow
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"2.5", std::nullopt},
      {"2x", std::nullopt},
      {"0x3", std::nullopt},
      {" 3", std::nullopt},  // white space is not part of a word
      // Digits and signs as phone keyboards type them.
      {"\xef\xbc\x92\xef\xbc\x93", 23},  // full-width 2 3
      {"\xe2\x88\x92\x37", -7},          // U+2212 minus sign
      {"\xef\xbc\x8d\x37", -7},          // full-width hyphen-minus
      {"\xd9\xa3\xd9\xa0", 30},          // Arabic-Indic 3 0
      {"\xe0\xa5\xaa\x32", 42},          // Devanagari 4, then ASCII 2
      {"\xef\xbc\x92\xef\xbc\x8e"
       "5",
       std::nullopt},              // a full-width full stop
      {"\xc2\xb2", std::nullopt},  // a superscript two is no decimal digit
      {"\xff", std::nullopt},      // a stray byte
  };
  for (const row& r : rows) {
    // The quotes in the message make an empty word or a leading space visible.
    EXPECT_EQ(whole_number(r.word), r.value) << '"' << r.word << '"';
  }
}

TEST(read_arguments, tells_options_from_values) {
  // A minus before a digit makes a value, not an option, and an option between values does not end
  // them.
  const solve_request negatives = read_arguments({"-1", "--draw", "-2", "+3"});
  EXPECT_TRUE(negatives.usage_error.empty()) << negatives.usage_error;
  EXPECT_TRUE(negatives.draw);
  EXPECT_EQ(negatives.values, (std::vector<std::int32_t>{-1, -2, 3}));

  // After "--" even "--draw" is read as a value, so the flag stays off and the word is refused as
  // a number.
  const solve_request after_end = read_arguments({"--", "--draw", "1"});
  EXPECT_FALSE(after_end.draw);
  EXPECT_NE(after_end.usage_error.find("\"--draw\", is not a whole number"), std::string::npos)
      << after_end.usage_error;

  EXPECT_TRUE(read_arguments({"5", "--help"}).show_help);
  EXPECT_TRUE(read_arguments({"-h"}).show_help);
  EXPECT_TRUE(read_arguments({"--version"}).show_version);
  EXPECT_NE(read_arguments({"-x"}).usage_error.find("unknown option \"-x\""), std::string::npos);
  std::vector<std::string> fifty(50, "1");
  // The last word differs from the others so that the message can be seen to quote value 50
  // itself, the first past the limit of 49.
  fifty[49] = "7";
  EXPECT_NE(
      read_arguments(fifty).usage_error.find("value 50, \"7\", is one more than a ring holds"),
      std::string::npos)
      << read_arguments(fifty).usage_error;
  EXPECT_TRUE(read_arguments(std::vector<std::string>(49, "1")).usage_error.empty());
}

TEST(read_arguments, takes_several_values_to_an_argument_and_options_with_words) {
  // "4, 2" is one argument with a comma and a space in it; together they separate once and leave
  // no empty value between 4 and 2.
  const solve_request commas = read_arguments({"2,3,1", "4, 2", "--json"});
  EXPECT_EQ(commas.values, (std::vector<std::int32_t>{2, 3, 1, 4, 2}));
  EXPECT_TRUE(commas.json);
  // The message counts values, not arguments: x is value 2 though it stands in the first argument.
  const solve_request bad = read_arguments({"1,x,3"});
  EXPECT_NE(bad.usage_error.find("value 2, \"x\""), std::string::npos) << bad.usage_error;
  EXPECT_EQ(bad.bad_word, "x");

  // All three spellings add to one list in the order given, and "-" after --file is taken as a
  // name, not as an option.
  const solve_request files = read_arguments({"-f", "a.txt", "--file=b.txt", "--file", "-"});
  EXPECT_EQ(files.files, (std::vector<std::string>{"a.txt", "b.txt", "-"}));
  EXPECT_TRUE(files.usage_error.empty()) << files.usage_error;

  // The words after --generate and --rings belong to those options and do not become ring values.
  const solve_request generate =
      read_arguments({"--generate", "12", "--seed=7", "--unique", "--rings", "3"});
  EXPECT_EQ(generate.generate, 12);
  EXPECT_EQ(generate.seed, 7U);
  EXPECT_TRUE(generate.seed_given && generate.unique);
  EXPECT_EQ(generate.rings, 3);
  const solve_request capped = read_arguments({"--count=5", "1", "1"});
  EXPECT_TRUE(capped.count);
  EXPECT_EQ(capped.count_cap, 5U);

  struct row {
    std::vector<std::string> arguments;
    const char* error;  // what the message holds
  };
  // The sizes 1 and 50 lie just outside the accepted 2 to 49. In the --seed row, -1 is taken as
  // the option's word and then refused.
  const row rows[] = {
      {{"--file"}, "--file needs a word after it"},
      {{"--generate", "1"}, "--generate takes the number of crystals, 2 to 49"},
      {{"--generate", "50"}, "2 to 49"},
      {{"--seed", "-1", "--generate", "5"}, "--seed takes a whole number"},
      {{"--count=0", "1"}, "--count=N takes"},
      {{"--unique", "1", "1"}, "go with --generate"},
      {{"--generate", "5", "1", "1"}, "--generate makes rings alone"},
      {{"--check", "1"}, "--check takes the ring's values"},
      {{"--all", "--count", "1"}, "--count gives the number of walks alone"},
  };
  for (const row& r : rows) {
    const std::string error = read_arguments(r.arguments).usage_error;
    EXPECT_NE(error.find(r.error), std::string::npos) << r.arguments.front() << ": " << error;
  }
}

using testing::failing_input;

struct reading {
  std::vector<std::int32_t> counts;  // the rings read, by their counts
  std::string error;                 // empty when the input ended cleanly
};

// The outcome that ends the loop is not kept, so a caller tells a clean end from a fault only by
// whether `error` is empty. `failure` is handed on to the reader as a pointer because its text may
// be filled in while reading.
reading read_all(std::streambuf& input, const std::string* failure = nullptr) {
  ring_reader reader(input, failure);
  reading result;
  crystal_ring ring;
  for (;;) {
    const ring_reader::outcome outcome = reader.next(ring, result.error);
    if (outcome != ring_reader::outcome::ring) {
      return result;
    }
    // Only a ring the reader accepted is counted; one with a fault adds nothing, even if all its
    // values were read.
    result.counts.push_back(ring.crystal_count);
  }
}

TEST(ring_reader, reads_rings_over_lines_and_names_the_line_of_every_fault) {
  struct row {
    const char* input;
    std::vector<std::int32_t> counts;
    const char* error;  // what the message starts with, "" for a clean end
  };
  // In "2 3 1 4 2" the first 2 is taken as the count and 3 1 as the values, so "4 2" is left over
  // and the ring is refused, which leaves no counts. In "3 1 1 1#" the mark is joined to a word
  // and starts no comment, so "1#" is a bad third value. A byte-order mark past the start of the
  // input is likewise part of a word.
  const row rows[] = {
      {"2 1 1\n3\n-1 -1\n-1\n1 7\n", {2, 3, 1}, ""},
      {"# rings\n\n   # indented comment 1 2\n2 1 1\n\n3 1 1 1", {2, 3}, ""},
      {"3\n# a comment between values\n1 1\n1\n", {3}, ""},
      {"2 1 1\r\n3 1 1 1\r\n", {2, 3}, ""},
      {" \n\t", {}, ""},
      // Rings written without their count, or two to a line.
      {"2 3 1 4 2\n", {}, "line 1, ring 1: \"4 2\" is left after the 2 values"},
      {"2 1 1\n2\n1 1 5 \n", {2}, "line 3, ring 2: \"5\" is left after"},
      {"2 1 1 3 1 1 1\n", {}, "line 1, ring 1: \"3 1 1 1\" is left"},
      {"2 1 1 # a note after the ring\n3 1 1 1#\n",
       {2},
       "line 2, ring 2: expected the number on crystal 3"},
      // Commas and any Unicode space separate; a byte-order mark opens a file.
      {"\xef\xbb\xbf"
       "5, 2, 3, 1, 4, 2\n3\xe3\x80\x80"
       "1\xe3\x80\x81"
       "1\xc2\xa0"
       "1\n",
       {5, 3},
       ""},
      {"2 1 \xef\xbb\xbf"
       "1\n",
       {},
       "line 1, ring 1: expected the number on crystal 2 of 2"},
      // Bad words and counts, on the line where they stand.
      {"\n\n3 1 x 1\n", {}, "line 3, ring 1: expected the number on crystal 2 of 3"},
      {"2 1 1\n3\n1\n\n1 2x 1\n", {2}, "line 5, ring 2: expected the number on crystal 3 of 3"},
      {"0\n", {}, "line 1, ring 1: the number of crystals is 0"},
      {"50 1\n", {}, "line 1, ring 1: the number of crystals is 50"},
      {"1 1\nthree\n", {1}, "line 2, ring 2: expected the number of crystals"},
      {"3 1 1", {}, "line 1, ring 1: expected the number on crystal 3 of 3, but the input ended"},
  };
  for (const row& r : rows) {
    std::stringbuf input(r.input);
    const reading result = read_all(input);
    EXPECT_EQ(result.counts, r.counts) << r.input;
    // `rfind` with position 0 tests only the beginning of the message.
    EXPECT_EQ(result.error.rfind(r.error, 0), 0U) << r.input << "\n" << result.error;
    // Every message begins with the empty string, so the check above passes for any error here; a
    // clean end needs this one as well.
    if (*r.error == '\0') {
      EXPECT_TRUE(result.error.empty()) << r.input << "\n" << result.error;
    }
  }
}

TEST(ring_reader, a_message_says_how_rings_are_written_and_shows_long_words_cut_short) {
  // 5 is the count and 2 3 1 4 2 fill the ring, so the run of ones is what is left over.
  std::stringbuf left_over("5 2 3 1 4 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
  const reading leftover = read_all(left_over);
  EXPECT_NE(leftover.error.find("its count and then that many values"), std::string::npos)
      << leftover.error;
  EXPECT_NE(leftover.error.find("as arguments"), std::string::npos) << leftover.error;
  EXPECT_NE(leftover.error.find("\"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1...\""),
            std::string::npos)
      << leftover.error;

  // A word of a million digits is read in fixed memory and shown cut short.
  std::stringbuf long_word("2 1 1\n" + std::string(1000000, '7') + " 1\n");
  const reading long_reading = read_all(long_word);
  EXPECT_EQ(long_reading.counts, std::vector<std::int32_t>{2});
  EXPECT_NE(long_reading.error.find("found \"" + std::string(24, '7') + "...\""), std::string::npos)
      << long_reading.error;
}

TEST(ring_reader, names_the_file_it_reads_and_shows_words_as_typed) {
  // The second value is a full-width 2 followed by x. Full-width digits count as digits, but the
  // message must show the bytes typed, not an ASCII "2x".
  std::stringbuf input("1 1\n2 1 \xef\xbc\x92x\n");
  ring_reader reader(input, nullptr, "rings.txt");
  crystal_ring ring;
  std::string error;
  EXPECT_EQ(reader.next(ring, error), ring_reader::outcome::ring);
  EXPECT_EQ(reader.next(ring, error), ring_reader::outcome::bad);
  // Line and ring numbers carry on from one call of `next` to the next on the same reader.
  EXPECT_EQ(error.rfind("rings.txt, line 2, ring 2: expected the number on crystal 2 of 2", 0), 0U)
      << error;
  EXPECT_NE(error.find("found \"\xef\xbc\x92x\""), std::string::npos) << error;
}

TEST(ring_reader, a_failed_read_is_an_error_not_the_end_of_the_input) {
  struct row {
    const char* input;
    std::vector<std::int32_t> counts;
    const char* error;
  };
  // Where the failure falls decides the message: between rings it names only the line, inside a
  // ring also the ring and the crystal awaited. After "3 1" the 3 is the count and 1 the first
  // value, so crystal 2 is missing.
  const row rows[] = {
      {"", {}, "line 1: standard input could not be read (Input/output error)"},
      {"2 1 1\n3 1 1 1\n", {2, 3}, "line 3: standard input could not be read"},
      {"2 1 1\n3 1",
       {2},
       "line 2, ring 2: expected the number on crystal 2 of 3, but standard input could not be "
       "read (Input/output error)"},
  };
  for (const row& r : rows) {
    failing_input input(r.input);
    // `failure` is still empty at this point and is set when the text runs out, so the reader gets
    // its address rather than a copy.
    const reading result = read_all(input, &input.failure);
    EXPECT_EQ(result.counts, r.counts) << r.input;
    EXPECT_EQ(result.error.rfind(r.error, 0), 0U) << r.input << "\n" << result.error;
  }
}

}  // namespace
}  // namespace crystal
