// The search's answers on every ring of bench/hard_puzzles.txt and
// bench/climbed_puzzles.txt, against answers checked in (tests/golden/):
// the same walk or the same "none", byte for byte, whatever the search
// does inside. Each walk checked in is also checked by the walk checker.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "report/walk_words.h"
#include "search/find_sequence.h"
#include "support/puzzles.h"
#include "support/walk_check.h"

namespace crystal {
namespace {

void expect_golden_answers(const std::string& rings_file, const std::string& answers_file) {
  std::ifstream rings_text(rings_file);
  std::ifstream answers_text(answers_file);
  ASSERT_TRUE(rings_text.is_open()) << rings_file;
  ASSERT_TRUE(answers_text.is_open()) << answers_file;
  const std::vector<crystal_ring> rings = testing::read_puzzles(rings_text);
  std::vector<std::string> answers;
  for (std::string line; std::getline(answers_text, line);) {
    answers.push_back(line);
  }
  ASSERT_EQ(rings.size(), answers.size()) << answers_file;
  search_state state;
  for (std::size_t index = 0; index < rings.size(); ++index) {
    const crystal_ring& ring = rings[index];
    const bool found = find_sequence(ring, state);
    const std::string answer = found ? walk_line(state.visit_sequence, ring.crystal_count) : "none";
    ASSERT_EQ(answer, answers[index]) << "ring " << index + 1 << ": " << testing::puzzle_text(ring);
    if (found) {
      ASSERT_EQ(testing::walk_fault(ring, state.visit_sequence), "") << testing::puzzle_text(ring);
    }
  }
}

TEST(golden_answers, the_hard_set) {
  expect_golden_answers(BENCH_DIR "/hard_puzzles.txt", GOLDEN_DIR "/hard_answers.txt");
}

TEST(golden_answers, every_climbed_ring) {
  expect_golden_answers(BENCH_DIR "/climbed_puzzles.txt", GOLDEN_DIR "/climbed_answers.txt");
}

}  // namespace
}  // namespace crystal
