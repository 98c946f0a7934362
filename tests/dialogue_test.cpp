// The dialogue in-process: exact output, errors, exit status and what the
// input keeps after the puzzle has been read.
#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "support/failing_input.h"

namespace crystal {
namespace {

// These texts are written out in full, so a changed word or a lost newline fails the exact
// comparisons below.
const std::string count_prompt = "Please input numbers of crystals:\n";
const std::string values_prompt = "Please input each number(separated by space):\n";
const std::string no_answer =
    "Fucking Korva, there is no answers! Or you may give the wrong numbers!\n";
// Not 0, so a dialogue that returned plain success in place of the pause step's result would fail
// the status checks.
constexpr int pause_result = 7;

// Drains the stream, so it must be the last read of it. A stream already at its end or in a failed
// state also gives an empty string, because get() then returns eof without reading.
std::string rest_of(std::istream& input) {
  std::string rest;
  // Kept as an int so that a byte 0xff stays distinct from eof; it is narrowed to char only after
  // the check.
  for (int character = input.get(); character != std::char_traits<char>::eof();
       character = input.get()) {
    rest += static_cast<char>(character);
  }
  return rest;
}

TEST(read_number, reads_like_percent_d_and_leaves_the_next_character) {
  struct row {
    std::string input;
    number_status status;
    std::int32_t value;
    std::string found;  // what an error message repeats
    std::string rest;   // what stays unread
  };
  // A repeated text has at most 24 characters before the dots: the 26-letter word gives a to x and
  // leaves yz unread, while the 24-letter word gets no dots. The three bytes of the last row each
  // come back as a backslash, an x and two hex digits, the double quote as \x22.
  const row rows[] = {
      {"  \n\t 42x", number_status::read, 42, "", "x"},
      {"+7 8", number_status::read, 7, "", " 8"},
      {"007", number_status::read, 7, "", ""},
      {"1-1", number_status::read, 1, "", "-1"},
      {"-2147483648 ", number_status::read, INT_MIN, "", " "},
      {"2147483647", number_status::read, INT_MAX, "", ""},
      {"2147483648", number_status::out_of_range, 0, "2147483648", ""},
      {"-2147483649 5", number_status::out_of_range, 0, "-2147483649", " 5"},
      // The whole number is consumed; the message repeats only its start.
      {"123456789012345678901234567890 5", number_status::out_of_range, 0,
       "123456789012345678901234...", " 5"},
      {"", number_status::missing, 0, "", ""},  // end of input
      {"  \n", number_status::missing, 0, "", ""},
      {"abc def", number_status::missing, 0, "abc", " def"},
      // A long word is cut off with "...", as a long number is.
      {"abcdefghijklmnopqrstuvwxyz 5", number_status::missing, 0, "abcdefghijklmnopqrstuvwx...",
       "yz 5"},
      {"abcdefghijklmnopqrstuvwx 5", number_status::missing, 0, "abcdefghijklmnopqrstuvwx", " 5"},
      {"- 3", number_status::missing, 0, "-", " 3"},
      {"+x", number_status::missing, 0, "+x", ""},
      {std::string("\x01\xff\"", 3), number_status::missing, 0, "\\x01\\xff\\x22", ""},
  };
  for (const row& r : rows) {
    std::istringstream input(r.input);
    const number_reading reading = read_number(input);
    EXPECT_EQ(reading.status, r.status) << '"' << r.input << '"';
    // The value counts only after a successful read; the 0 in the other rows is a filler that is
    // not compared.
    if (r.status == number_status::read) {
      EXPECT_EQ(reading.value, r.value) << '"' << r.input << '"';
    }
    EXPECT_EQ(reading.found, r.found) << '"' << r.input << '"';
    EXPECT_EQ(rest_of(input), r.rest) << '"' << r.input << '"';
  }
}

// What one run of the dialogue left behind, copied out so that it outlives the streams, which are
// local to run().
struct dialogue_run {
  std::string output;
  std::string errors;
  std::string unread;
  int status = 0;
  int pauses = 0;
  // A copy taken inside the pause step; it stays empty if that step is not reached.
  std::string output_before_pause;
};

// Runs the dialogue once on the typed text, with fresh streams and a fresh search state, so no row
// of a table depends on the one before.
dialogue_run run(const std::string& typed, int pause_status = pause_result,
                 bool output_broken = false) {
  std::istringstream input(typed);
  std::ostringstream output;
  std::ostringstream errors;
  if (output_broken) {
    // With badbit set beforehand every write fails quietly, since a string stream throws nothing
    // by default.
    output.setstate(std::ios::badbit);
  }
  dialogue_run result;
  // The pause step captures locals by reference, which holds because it is called only while this
  // function is running.
  const dialogue_io io{input, output, errors, [&]() {
                         ++result.pauses;
                         result.output_before_pause = output.str();
                         return pause_status;
                       }};
  search_state state;
  result.status = run_dialogue(io, state);
  result.output = output.str();
  result.errors = errors.str();
  result.unread = rest_of(input);
  return result;
}

// The positions must bring their own trailing space: "1 2 " gives the line "1 2 " and then a
// newline.
std::string report(const std::string& positions) {
  return count_prompt + values_prompt + "Sequence:\n" + positions + "\n";
}

// A count of 3 gives "3 1 1 1". Nothing follows the last value, so it is ended by the end of the
// input.
std::string all_ones(int count) {
  std::string typed = std::to_string(count);
  for (int crystal = 0; crystal < count; ++crystal) {
    typed += " 1";
  }
  return typed;
}

TEST(dialogue, answers_each_puzzle_and_pauses_once_after_the_answer) {
  struct row {
    std::string typed;
    std::string output;
    std::string unread;
  };
  const std::string no_walk = count_prompt + values_prompt + no_answer;
  // With 3 1 1 1, one step back from crystal 1 wraps to 3, and the next leads to 2. With 3 -4 1 1,
  // going back by -4 from crystal 1 means 1 + 4 = 5, which is crystal 2 on a ring of three; from
  // there only the forward step to 3 is new.
  const row rows[] = {
      {"2 1 1", report("1 2 "), ""},
      {"3 1 1 1", report("1 3 2 "), ""},
      {"3\n1\n 1\n\t1\n", report("1 3 2 "), "\n"},    // values over several lines
      {"3 1 1 1 9 9\n", report("1 3 2 "), " 9 9\n"},  // extra values stay unread
      {"+3\r\n1 1 +1", report("1 3 2 "), ""},
      {"3 -4 1 1", report("1 2 3 "), ""},  // a value beyond -N..N
      {"0", no_walk, ""},                  // second prompt, no value read
      {"-3 1 1", no_walk, " 1 1"},
      {"-2147483648", no_walk, ""},
      {"1 5", no_walk, ""},  // one crystal is not a sequence
      {"4 2 2 2 2", no_walk, ""},
      {all_ones(32),
       report("1 32 31 30 29 28 27 26 25 24 23 22 21 20 19 18 17 16 15 14 13 12 "
              "11 10 9 8 7 6 5 4 3 2 "),
       ""},
  };
  for (const row& r : rows) {
    const dialogue_run result = run(r.typed);
    EXPECT_EQ(result.output, r.output) << '"' << r.typed << '"';
    // Equal to the whole output, so the answer was complete before the pause and nothing was
    // written after it.
    EXPECT_EQ(result.output_before_pause, r.output) << '"' << r.typed << '"';
    EXPECT_EQ(result.errors, "") << '"' << r.typed << '"';
    EXPECT_EQ(result.unread, r.unread) << '"' << r.typed << '"';
    EXPECT_EQ(result.status, pause_result) << '"' << r.typed << '"';
    EXPECT_EQ(result.pauses, 1) << '"' << r.typed << '"';
  }
}

// Both streams are compared in full, so a progress line in either one would fail the test.
TEST(dialogue, quick_search_shows_no_progress_line) {
  std::istringstream input("6 1 1 1 1 1 1");
  std::ostringstream output;
  std::ostringstream errors;
  dialogue_io io{input, output, errors, [] { return 0; }};
  io.show_progress = true;
  search_state state;
  EXPECT_EQ(run_dialogue(io, state), 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(output.str(), report("1 6 5 4 3 2 "));
}

// The result passes through unchanged, even when negative. A puzzle without an answer is no error:
// its status is still the pause step's.
TEST(dialogue, exits_with_the_pause_steps_result) {
  EXPECT_EQ(run("2 1 1", -1).status, -1);
  EXPECT_EQ(run("0", 0).status, 0);
}

TEST(dialogue, names_bad_input_then_pauses_and_exits_with_1) {
  struct row {
    std::string typed;
    std::string output;  // the prompts written before the error
    std::string error;
  };
  const std::string both_prompts = count_prompt + values_prompt;
  // In 3 1 1.5 1 the second value is read as 1 and stops at the point, so the complaint is about
  // crystal 3 and repeats ".5".
  const row rows[] = {
      {"", count_prompt, "expected the number of crystals, but the input ended."},
      {"three", count_prompt, "expected the number of crystals, found \"three\"."},
      {"2147483648 1", count_prompt,
       "the number of crystals, 2147483648, is out of range (-2147483648 to 2147483647)."},
      // Too many crystals: said in place of the second prompt, nothing more read.
      {"50 1 1", count_prompt, "50 crystals are too many; a ring holds at most 49."},
      {"2147483647", count_prompt, "2147483647 crystals are too many; a ring holds at most 49."},
      {"3 1 1", both_prompts, "expected the number on crystal 3 of 3, but the input ended."},
      {"3 1 x 1", both_prompts, "expected the number on crystal 2 of 3, found \"x\"."},
      {"3 1 1.5 1", both_prompts, "expected the number on crystal 3 of 3, found \".5\"."},
      {"2 -2147483649 1", both_prompts,
       "the number on crystal 1 of 2, -2147483649, is out of range (-2147483648 to "
       "2147483647)."},
  };
  for (const row& r : rows) {
    const dialogue_run result = run(r.typed);
    EXPECT_EQ(result.output, r.output) << '"' << r.typed << '"';
    EXPECT_EQ(result.errors, "crystal-ring: " + r.error + "\n") << '"' << r.typed << '"';
    // The pause step returned 7 here, so the error status must take precedence over its result.
    EXPECT_EQ(result.status, bad_input_status) << '"' << r.typed << '"';
    EXPECT_EQ(result.pauses, 1) << '"' << r.typed << '"';
  }
  // The count is refused before any value is read, so both values are still in the input.
  EXPECT_EQ(run("50 1 1").unread, " 1 1");
}

using testing::failing_input;

// The text 3 1 1 is also a row of the test above, where the same crystal is reported as the input
// having ended; only the failing buffer makes the difference.
TEST(dialogue, a_failed_read_is_named_and_not_taken_for_the_end_of_the_input) {
  struct row {
    std::string typed;
    std::string error;
  };
  const row rows[] = {
      {"",
       "expected the number of crystals, but standard input could not be read "
       "(Input/output error)."},
      {"3 1 1",
       "expected the number on crystal 3 of 3, but standard input could not be read "
       "(Input/output error)."},
  };
  for (const row& r : rows) {
    // Declared before the stream, which keeps a pointer to it and must be destroyed first.
    failing_input buffer(r.typed);
    std::istream input(&buffer);
    std::ostringstream output;
    std::ostringstream errors;
    int pauses = 0;
    dialogue_io io{input, output, errors, [&pauses] {
                     ++pauses;
                     return 0;
                   }};
    // Gives the dialogue access to the buffer's failure, from which a broken read can be told from
    // a plain end.
    io.input_failure = &buffer.failure;
    search_state state;
    EXPECT_EQ(run_dialogue(io, state), bad_input_status) << r.typed;
    EXPECT_EQ(errors.str(), "crystal-ring: " + r.error + "\n");
    EXPECT_EQ(pauses, 1);
  }
}

// The puzzle is valid and the pause step returns 0, so the error and the status can come only from
// the broken output. The pause still takes place once.
TEST(dialogue, reports_output_that_cannot_be_written) {
  const dialogue_run result = run("2 1 1", 0, true);
  EXPECT_EQ(result.errors, "crystal-ring: cannot write to standard output.\n");
  EXPECT_EQ(result.status, output_failed_status);
  EXPECT_EQ(result.pauses, 1);
}

}  // namespace
}  // namespace crystal
