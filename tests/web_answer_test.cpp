// The web page's answers, as its script receives them.
#include "web/web_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "search/ring_generator.h"

namespace crystal {
namespace {

// The text of one JSON string field, its escapes left as they stand.
std::string field_of(const std::string& json, const std::string& name) {
  // The key includes the colon and the opening quote, so only a string field written without
  // spaces matches; a number or an array such as "turns":[ gives the "<no ...>" text, which can't
  // pass for an empty field.
  const std::string key = "\"" + name + "\":\"";
  const std::size_t start = json.find(key);
  if (start == std::string::npos) {
    return "<no " + name + ">";
  }
  std::size_t end = start + key.size();
  while (end < json.size() && json[end] != '"') {
    // A backslash takes the character after it along, so the quote in \" doesn't end the field.
    // For a\"b" the scan steps over a, then \", then b, and stops at the last quote.
    end += json[end] == '\\' ? 2 : 1;
  }
  return json.substr(start + key.size(), end - start - key.size());
}

TEST(answer_json, answers_the_field_as_crystal_solve_answers_its_arguments) {
  struct row {
    const char* field;
    const char* walk;
    const char* message;
  };
  const row rows[] = {
      {"2 3 1 4 2", "1 4 5 3 2", ""},
      {"2,3,1,4,2", "1 4 5 3 2", ""},
      {" 2 , 3,\t1\n4 ,, 2 ", "1 4 5 3 2", ""},
      {"-1 -1 +1", "1 2 3", ""},
      {"2 2 2 2", "none", ""},
      {"7", "none", ""},
      {"", "", ""},
      {" , ", "", ""},
      {"2 x 3", "", "value 2, \\\"x\\\", is not a whole number from -2147483648 to 2147483647"},
      {"1 2.5", "", "value 2, \\\"2.5\\\", is not a whole number"},
      {"1 2147483648", "", "value 2, \\\"2147483648\\\""},
      // Phone keyboards: full-width digits, a minus sign, an ideographic
      // comma and space, a no-break space, Arabic-Indic digits.
      {"\xef\xbc\x92\xe3\x80\x81\xef\xbc\x93\xe3\x80\x80"
       "1\xc2\xa0\xd9\xa4 2",
       "1 4 5 3 2", ""},
      {"\xe2\x88\x92"
       "1 \xe2\x88\x92"
       "1 \xe2\x88\x92"
       "1",
       "1 2 3", ""},
      {"1 \xef\xbc\x92x", "", "value 2, \\\"\xef\xbc\x92x\\\""},  // shown as typed, not as bytes
  };
  for (const row& r : rows) {
    const std::string json = answer_json(r.field);
    EXPECT_EQ(field_of(json, "line"), r.walk) << r.field;
    EXPECT_EQ(field_of(json, "message").rfind(r.message, 0), 0U) << r.field << "\n" << json;
    if (*r.message != '\0' || *r.walk == '\0') {
      EXPECT_NE(json.find("\"svg\":null"), std::string::npos) << r.field;
    }
  }
}

TEST(answer_json, gives_turns_reasons_and_the_picture) {
  const std::string walk = answer_json("2 3 1 4 2");
  EXPECT_NE(walk.find("\"steps\":[\"position 1 shows 2: jump 2 backward to position 4\","),
            std::string::npos)
      << walk;
  EXPECT_NE(walk.find("\"position 2 shows 3: every crystal has been entered\"]"),
            std::string::npos);
  EXPECT_NE(walk.find("\"values\":[2,3,1,4,2],\"walk\":[1,4,5,3,2]"), std::string::npos) << walk;
  EXPECT_EQ(field_of(walk, "svg").rfind("<svg ", 0), 0U);

  const std::string none = answer_json("2 2 2 2");
  EXPECT_EQ(field_of(none, "why"), "no step joins crystals 2 and 4 to the other crystals");
  EXPECT_NE(none.find("\"steps\":[]"), std::string::npos);
  EXPECT_NE(none.find("\"walk\":null"), std::string::npos);

  std::string fifty;
  for (int value = 0; value < 50; ++value) {
    fifty += "1 ";
  }
  EXPECT_EQ(field_of(answer_json(fifty + "-3"), "message"),
            "value 50, \\\"1\\\", is one more than a ring holds: a ring holds at most 49 "
            "crystals, and 51 values were given");
}

TEST(answer_json, keeps_any_text_inside_its_strings) {
  // Quotes and backslashes are shown after a backslash, control characters
  // as codes, and all escaped again for JSON: nothing ends a string early.
  // A NUL is a character of the word like any other.
  const std::string json = answer_json(std::string("1 \"\\\x01\x7f\0x", 8));
  EXPECT_EQ(field_of(json, "message"),
            "value 2, \\\"\\\\\\\"\\\\\\\\\\\\u{1}\\\\u{7f}\\\\u{0}x\\\", is not a whole "
            "number from -2147483648 to 2147483647");
  EXPECT_EQ(json.back(), '}');
}

TEST(answer_json, a_sign_at_the_very_end_is_a_word_still_being_typed) {
  EXPECT_NE(answer_json("2 3 -").find("\"unfinished\":true"), std::string::npos);
  EXPECT_NE(answer_json("2 3 \xe2\x88\x92").find("\"unfinished\":true"), std::string::npos);
  EXPECT_NE(answer_json("2 3 - ").find("\"unfinished\":false"), std::string::npos);
  EXPECT_NE(answer_json("2 - 3").find("\"unfinished\":false"), std::string::npos);
  EXPECT_NE(answer_json("2 3 x").find("\"unfinished\":false"), std::string::npos);
}

}  // namespace
}  // namespace crystal

namespace crystal {
namespace {

TEST(play_json, offers_only_the_jumps_the_rule_allows_and_hints_the_way_back) {
  struct row {
    const char* field;
    const char* walk;
    const char* holds;  // a piece of the object
  };
  const row rows[] = {
      {"2 3 1 4 2", "", "\"played\":[],\"complete\":false,\"targets\":[1,2,3,4,5]"},
      {"2 3 1 4 2", "1", "\"targets\":[4,3]"},
      {"2 3 1 4 2", "1,4,5,3", "\"targets\":[2]"},
      {"2 3 1 4 2", "1 4 5 3 2", "\"complete\":true,\"targets\":[]"},
      // A walk from an address kept as far as it obeys the rule.
      {"2 3 1 4 2", "1,2,3", "\"played\":[1]"},
      {"2 3 1 4 2", "1,4,x", "\"played\":[1,4]"},
      // A dead end: back to turn 1, whose first walk goes on to 4.
      {"1 2 3 4 5", "2,5", "\"can_complete\":false,\"back_to\":1,\"next\":4"},
      {"1 2 3 4 5", "2,5", "Go back to turn 1 (position 2)"},
      {"0 1 1", "1", "No walk starts on position 1"},
      {"2 x", "", "{\"message\":\"value 2"},
  };
  for (const row& r : rows) {
    const std::string json = play_json(r.field, r.walk);
    EXPECT_NE(json.find(r.holds), std::string::npos) << r.field << " / " << r.walk << "\n" << json;
  }
}

TEST(generated_json, gives_the_ring_crystal_solve_generates) {
  EXPECT_EQ(generated_json(8, 7, true),
            "{\"found\":true,\"values\":[-1,-4,6,-3,6,-7,-3,8],\"seed\":\"7\",\"tries\":" +
                std::to_string(generate_ring(8, 7, true).tries) + ",\"exist\":true}");
  EXPECT_NE(generated_json(5, 1, true).find("\"found\":false"), std::string::npos);
  EXPECT_NE(generated_json(5, 1, true).find("\"exist\":false"), std::string::npos);
}

}  // namespace
}  // namespace crystal
