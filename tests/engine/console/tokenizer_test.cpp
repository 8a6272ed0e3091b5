/*
 * Pins down how a console line is cut into tokens and how a token becomes a JSON value. The
 * tokenizer cases feed whole lines to tokenize and compare the pieces or the column named in the
 * CommandError. The value cases skip that step and hand single tokens to parseValue, and the last
 * test fixes how numbers are printed.
 */
#include "engine/console/tokenizer.h"

#include <gtest/gtest.h>

#include "engine/console/values.h"

namespace nn {
namespace {

// Wraps quoted tokens in <>, so one comparison checks both the text and the quoted flag.
std::vector<std::string> texts(const std::string& line) {
  std::vector<std::string> out;
  for (const Token& t : tokenize(line)) out.push_back(t.quoted ? "<" + t.text + ">" : t.text);
  return out;
}

// A bracketed group keeps its blanks, quotes and escapes as typed; a quoted token has them
// resolved, and may be empty.
TEST(ConsoleTokenizer, SplitsQuotesAndGroups) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;  // quoted ones in <>
  } cases[] = {
      {"get  Level/Item\t#horror", {"get", "Level/Item", "#horror"}},
      {R"(set "Canvas/Play Button" Text.text "say \"hi\" \\o/")",
       {"set", "<Canvas/Play Button>", "Text.text", R"(<say "hi" \o/>)"}},
      {R"(call T.f "")", {"call", "T.f", "<>"}},
      {"set A T.v [1, 2.5,  3]", {"set", "A", "T.v", "[1, 2.5,  3]"}},
      {R"(set A T.l ["a b", "c\"d"])", {"set", "A", "T.l", R"(["a b", "c\"d"])"}},
      {"get @LevelManager.levels[2]", {"get", "@LevelManager.levels[2]"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.line), c.tokens) << c.line;
}

// Columns count from 1: in `get "a"b` the closing quote is the seventh character.
TEST(ConsoleTokenizer, MalformedLinesNameTheColumn) {
  struct Case {
    std::string line, error;
  } cases[] = {
      {R"(get "Level)", "unclosed quote starting at column 5"},
      {R"(get "a\nb")", "unknown escape \\n at column 7"},
      {R"(get ab"c")", "stray quote at column 7"},
      {R"(get "a"b)", "a blank must follow the closing quote at column 7"},
      {"set A T.v [1, 2", "unclosed [ at column 11"},
  };
  for (const Case& c : cases) {
    try {
      tokenize(c.line);
      ADD_FAILURE() << "no error for " << c.line;
    } catch (const CommandError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(ConsoleTokenizer, BlankAndCommentLines) {
  EXPECT_TRUE(isBlankOrComment(""));
  EXPECT_TRUE(isBlankOrComment(" \t\r"));
  EXPECT_TRUE(isBlankOrComment("  # get #Player"));
  EXPECT_FALSE(isBlankOrComment("get #Player"));
}

TEST(ConsoleValues, ReadsEachKindOfValue) {
  auto value = [](const std::string& text, bool quoted = false) { return parseValue(Token{text, quoted, 1}); };
  EXPECT_EQ(value("true").value, json(true));
  EXPECT_EQ(value("false").value, json(false));
  EXPECT_EQ(value("null").value, json(nullptr));
  // JSON equality treats -42 and -42.0 as equal, so the integer kind needs its own check.
  EXPECT_TRUE(value("-42").value.is_number_integer());
  EXPECT_EQ(value("-42").value, json(-42));
  EXPECT_TRUE(value("2.5").value.is_number_float());
  EXPECT_EQ(value("1e3").value, json(1000.0));
  EXPECT_EQ(value("true", true).value, json("true"));  // quoted is always text
  EXPECT_EQ(value("[1, \"a\"]").value, json::parse("[1, \"a\"]"));
  // strtod would read inf, nan and 0x10 as numbers; here they stay words.
  for (const char* word : {"Baby", "inf", "nan", "0x10", "a/b"}) {
    ArgValue v = value(word);
    EXPECT_TRUE(v.word) << word;
    EXPECT_EQ(v.value, json(word));
  }
  // Twenty nines overflow 64 bits and must throw, not turn into a rounded float.
  EXPECT_THROW(value("99999999999999999999"), CommandError);
  EXPECT_THROW(value("[1, 2"), CommandError);
}

TEST(ConsoleValues, RepliesHoldStableNumbers) {
  EXPECT_EQ(json(roundSeconds(1.0 / 60 * 7)).dump(), "0.116667");
  EXPECT_EQ(floatJson(0.1f).dump(), "0.1");
  EXPECT_EQ(vectorJson({1.5f, -1e-8f, 1234.5678f}).dump(), "[1.5,0.0,1234.57]");
  // The float nearest 359.99999 is 360, and a full turn prints as 0.0.
  EXPECT_EQ(anglesJson({359.99999f, 90.0000001f, 0}).dump(), "[0.0,90.0,0.0]");
}

}  // namespace
}  // namespace nn
