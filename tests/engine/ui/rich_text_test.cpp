/*
 * Checks how marked-up text splits into runs of one colour each, and how colour names and hex
 * values are read. A table of RichCase rows feeds one parameterised test, which passes kBase to
 * parseRichText and compares the resulting runs with the expected ones. Two separate tests cover
 * plainText, which returns the text without its recognised tags, and the colour lookups by name
 * and by markup value.
 */
#include "engine/ui/rich_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nn {

// GoogleTest finds this by argument-dependent lookup, which ignores using-directives, so it has to
// stand in nn itself and not in the unnamed namespace below.
void PrintTo(const TextRun& run, std::ostream* os) {
  *os << '"' << run.text << "\" (" << run.color.r << ", " << run.color.g << ", " << run.color.b << ", " << run.color.a
      << ")";
}

namespace {

// Differs from the colours the table's tags name, so a run that falls back to the base cannot pass
// for a tagged one.
const Color kBase{0.1f, 0.2f, 0.3f, 1};
const Color kRed{1, 0, 0, 1};
const Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
const Color kYellow{1, 1, 0, 1};

struct RichCase {
  const char* name;
  std::string text;
  std::vector<TextRun> runs;
};

void PrintTo(const RichCase& c, std::ostream* os) { *os << c.name; }

class UiRichText : public testing::TestWithParam<RichCase> {};

TEST_P(UiRichText, SplitsIntoColouredRuns) { EXPECT_EQ(parseRichText(GetParam().text, kBase), GetParam().runs); }

// The lambda at the end turns each name into a test name suffix, so names must be unique and hold
// only letters, digits or underscores. Malformed tags stay in the text as written. In
// CloseBeyondOpen the first close ends red, and the second has nothing left to close, so it
// becomes literal text in kBase.
INSTANTIATE_TEST_SUITE_P(
    UiMarkup, UiRichText,
    testing::Values(RichCase{"Plain", "Pick Up the Baby!", {{"Pick Up the Baby!", kBase}}}, RichCase{"Empty", "", {}},
                    RichCase{"OneColour", "a<color=red>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
                    RichCase{"Nested",
                             "<color=grey>old<color=red>x</color>y</color>\nnew",
                             {{"old", kGrey}, {"x", kRed}, {"y", kGrey}, {"\nnew", kBase}}},
                    RichCase{"HexWithAlpha", "<color=#00FF0080>g</color>", {{"g", Color{0, 1, 0, 128 / 255.0f}}}},
                    RichCase{"HexWithoutAlpha", "<color=#ff0000>r</color>", {{"r", kRed}}},
                    RichCase{"QuotedAnyCase", "<COLOR=\"Yellow\">y</Color>", {{"y", kYellow}}},
                    RichCase{"SameColourRunsMerge", "<color=red>a</color><color=#FF0000>b</color>", {{"ab", kRed}}},
                    RichCase{"UnknownName", "<color=nosuch>x</color>", {{"<color=nosuch>x</color>", kBase}}},
                    RichCase{"UnknownTag", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
                    RichCase{"ShortHex", "<color=#12>x", {{"<color=#12>x", kBase}}},
                    RichCase{"BadHexDigit", "<color=#12345G>x", {{"<color=#12345G>x", kBase}}},
                    RichCase{"TagNeverEnds", "a<color=red", {{"a<color=red", kBase}}},
                    RichCase{"LoneAngle", "1 < 2 > 0", {{"1 < 2 > 0", kBase}}},
                    RichCase{"Unclosed", "a<color=red>b<color=grey>c", {{"a", kBase}, {"b", kRed}, {"c", kGrey}}},
                    RichCase{"StrayClose", "a</color>b", {{"a</color>b", kBase}}},
                    RichCase{"CloseBeyondOpen", "<color=red>a</color></color>", {{"a", kRed}, {"</color>", kBase}}}),
    [](const testing::TestParamInfo<RichCase>& info) { return std::string(info.param.name); });

TEST(UiRichTextPlain, StripsOnlyRecognisedMarkup) {
  EXPECT_EQ(plainText("<color=grey>old<color=red>x</color>y</color>\nnew"), "oldxy\nnew");
  // The closing tag survives as well, since the unknown colour opened nothing for it to close.
  EXPECT_EQ(plainText("<color=nosuch>x</color> <b>y</b>"), "<color=nosuch>x</color> <b>y</b>");
  EXPECT_EQ(plainText("a<color=#ffffff>b"), "ab");
}

TEST(UiRichTextColours, NamesAndHexValues) {
  EXPECT_EQ(namedColor("gray"), namedColor("grey"));
  EXPECT_EQ(namedColor("LIME"), (Color{0, 1, 0, 1}));
  EXPECT_EQ(namedColor("orange"), (Color{1, 165 / 255.0f, 0, 1}));
  EXPECT_EQ(namedColor("black"), (Color{0, 0, 0, 1}));
  EXPECT_EQ(namedColor("nosuch"), std::nullopt);
  EXPECT_EQ(parseMarkupColor("#000000ff"), (Color{0, 0, 0, 1}));
  EXPECT_EQ(parseMarkupColor("#"), std::nullopt);
  EXPECT_EQ(parseMarkupColor(""), std::nullopt);
}

}  // namespace
}  // namespace nn
