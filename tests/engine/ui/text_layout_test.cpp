// Line breaking and the lines a text shows in its rectangle, decided without a font.
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace nn {
namespace {

// Every character half the font height wide, lines one font height apart: widths easy to count.
class FixedMetrics : public TextMetrics {
 public:
  float advance(char32_t, float fontPx) const override { return fontPx / 2; }
  float lineHeight(float fontPx) const override { return fontPx; }
};
const FixedMetrics kFixed;
const Color kWhite{1, 1, 1, 1};

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& l : lines) out.push_back(lineText(l));
  return out;
}

TEST(TextLayout, BreaksAtLineBreaksAndWrapsAtTheLastSpace) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 100, {""}},
      {"one\ntwo\n", 100, {"one", "two", ""}},
      {"one two three", 75, {"one two", "three"}},
      {"one two three", 70, {"one two", "three"}},
      {"one two three", 65, {"one", "two", "three"}},
      // A word wider than the rectangle stays whole rather than being cut.
      {"unbreakable word", 40, {"unbreakable", "word"}},
      {"one two three", 0, {"one two three"}},
      {"caf\xc3\xa9 ol\xc3\xa9", 45, {"caf\xc3\xa9", "ol\xc3\xa9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(texts(breakLines(parseRichText(c.text, kWhite), c.width, 20, kFixed)), c.lines);
  }
}

TEST(TextLayout, DecodesUtf8AndWritesItBack) {
  EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe2\x82\xac"), (std::u32string{U'a', U'\u00e9', U'\u20ac'}));
  EXPECT_EQ(decodeUtf8("\xff"), std::u32string{U'\uFFFD'});
  EXPECT_EQ(decodeUtf8("\xc3"), std::u32string{U'\uFFFD'});
  const std::string mixed = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  TextLine line;
  for (char32_t cp : decodeUtf8(mixed)) line.push_back({cp, kWhite});
  EXPECT_EQ(lineText(line), mixed);
}

TEST(TextLayout, WrappedWordsKeepTheirColours) {
  const Color grey = *namedColor("grey");
  auto lines = breakLines(parseRichText("<color=grey>old one</color> new", kWhite), 75, 20, kFixed);
  ASSERT_EQ(texts(lines), (std::vector<std::string>{"old one", "new"}));
  for (const TextGlyph& g : lines[0]) EXPECT_EQ(g.color, grey);
  for (const TextGlyph& g : lines[1]) EXPECT_EQ(g.color, kWhite);
}

TEST(TextLayout, KeepLastShowsTheNewestLinesThatFit) {
  struct Case {
    TextOverflow overflow;
    float height;
    std::vector<std::string> shown;
  } cases[] = {
      {TextOverflow::KeepLast, 100, {"a", "b", "c", "d"}},
      {TextOverflow::KeepLast, 60, {"b", "c", "d"}},
      {TextOverflow::KeepLast, 59.99995f, {"b", "c", "d"}},
      {TextOverflow::KeepLast, 59, {"c", "d"}},
      // Too low for a single line: the newest still shows.
      {TextOverflow::KeepLast, 5, {"d"}},
      {TextOverflow::Overflow, 5, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumTraits<TextOverflow>::info().nameOf(static_cast<int>(c.overflow))) + " in " +
                 std::to_string(c.height));
    auto lines = breakLines(parseRichText("a\nb\nc\nd", kWhite), 100, 20, kFixed);
    EXPECT_EQ(texts(shownLines(lines, c.height, 20, kFixed, c.overflow)), c.shown);
  }
}

TEST(TextLayout, EstimatesGiveBoldTheWiderLines) {
  const TextMetrics& regular = estimatedTextMetrics(false);
  const TextMetrics& bold = estimatedTextMetrics(true);
  EXPECT_GT(bold.advance('a', 20), regular.advance('a', 20));
  EXPECT_LT(regular.advance('i', 20), regular.advance('m', 20));
  EXPECT_FLOAT_EQ(regular.advance('a', 40), 2 * regular.advance('a', 20));
  EXPECT_GT(regular.lineHeight(20), 0);
}

class TextShownLines : public uitest::UiWorldTest {};

// A growing list in a box that holds three lines: the content keeps every line and its markup,
// the draw list shows the newest three with their colours.
TEST_F(TextShownLines, AListThatOutgrowsItsBoxShowsItsNewestLines) {
  GameObject* root = canvas("Canvas");
  RectTransform* box = element("List", root, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 60});
  Text* list = box->object().addComponent<Text>();
  list->fontSize = 20;
  list->verticalOverflow = TextOverflow::KeepLast;
  world.ui().setTextMetrics(&kFixed, &kFixed);
  std::string text = "first";
  for (const char* next : {"second", "third", "fourth", "fifth"}) text = "<color=grey>" + text + "</color>\n" + next;
  list->setText(text);

  auto item = [&] {
    for (const UiDrawItem& i : world.ui().drawList())
      if (i.object == &box->object()) return i;
    ADD_FAILURE() << "the list is not drawn";
    return UiDrawItem{};
  };
  UiDrawItem shown = item();
  EXPECT_EQ(texts(shown.lines), (std::vector<std::string>{"third", "fourth", "fifth"}));
  EXPECT_EQ(shown.lines[0][0].color, *namedColor("grey"));
  EXPECT_EQ(shown.lines[2][0].color, kWhite);
  EXPECT_EQ(list->text, text);

  // Left to run on, every line is handed to the renderer.
  list->verticalOverflow = TextOverflow::Overflow;
  EXPECT_EQ(item().lines.size(), 5u);
}

}  // namespace
}  // namespace nn
