// TrueType layout of coloured runs.
#include "engine/desktop/font.h"

#include <gtest/gtest.h>

namespace nn::gfx {
namespace {

// Lays out short texts with the system's interface font and checks the resulting quads: their
// number, colour, place and the part of the atlas they point to. SetUp loads the font anew for
// each test. Text goes through parseRichText into runs, and layout turns the runs into one quad
// per visible glyph inside a rectangle whose y axis points up. The last fixture test compares the
// font's line breaks with those of the estimated widths.
class FontLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    auto file = findSystemFont(false);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the font
    // without checking it.
    ASSERT_TRUE(file) << "the interface font is missing (fonts-dejavu-core)";
    std::string error;
    font = FontAtlas::load(*file, 32, error);
    ASSERT_TRUE(font) << error;
  }
  std::unique_ptr<FontAtlas> font;
};

TEST_F(FontLayout, RunsKeepTheirColoursAndLinesStackDownwards) {
  const Color grey = *namedColor("grey"), white{1, 1, 1, 1};
  auto runs = parseRichText("<color=grey>Old</color>\nNew", white);
  auto quads = font->layout(runs, {0, 0, 400, 200}, 20, TextAlignment::UpperLeft);
  // Three letters on each line: neither the colour tags nor the line break makes a quad, so quads
  // 0 to 2 are "Old" and 3 to 5 are "New".
  ASSERT_EQ(quads.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(quads[static_cast<size_t>(i)].color, grey);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(quads[static_cast<size_t>(i)].color, white);
  // Origin bottom-left: the second line sits lower, and both near the rectangle's top.
  EXPECT_LT(quads[3].screen.yMax(), quads[0].screen.yMin() + 2);
  EXPECT_GT(quads[0].screen.yMax(), 200 - font->lineHeight(20));
  EXPECT_NEAR(quads[3].screen.x, quads[0].screen.x, 3);
}

TEST_F(FontLayout, AlignsInsideTheRectangle) {
  auto runs = parseRichText("Hi", {1, 1, 1, 1});
  // Given as x, y, width and height, so it spans 100 to 400 across and 100 to 200 up, with its
  // centre at 250, 150. The corner cases expect a point 10 inside the corner, and the tolerances
  // below allow for the size of the text.
  const Rect r{100, 100, 300, 100};
  struct Case {
    TextAlignment a;
    float expectCentreX, expectCentreY;
  } cases[] = {{TextAlignment::MiddleCenter, 250, 150},
               {TextAlignment::LowerRight, 390, 110},
               {TextAlignment::UpperLeft, 110, 190}};
  for (const Case& c : cases) {
    auto q = font->layout(runs, r, 20, c.a);
    ASSERT_EQ(q.size(), 2u);
    // Across, the middle is taken between the outer edges of both glyphs; upwards, the "H" alone
    // is enough.
    float cx = (q[0].screen.xMin() + q[1].screen.xMax()) / 2, cy = q[0].screen.center().y;
    EXPECT_NEAR(cx, c.expectCentreX, 12) << static_cast<int>(c.a);
    EXPECT_NEAR(cy, c.expectCentreY, 14) << static_cast<int>(c.a);
  }
}

TEST_F(FontLayout, WrapsAtWordsAndScalesWithTheSize) {
  auto runs = parseRichText("one two three four", {1, 1, 1, 1});
  // Just wide enough for the first two words, so "three" cannot fit on the first line.
  const float w = font->measure("one two", 20) + 2;
  auto quads = font->layout(runs, {0, 0, w, 300}, 20, TextAlignment::UpperLeft);
  // 3 + 3 + 5 + 4 letters, as spaces make no quads. Index 3 is therefore the "t" of "two" and
  // index 6 the "t" of "three".
  ASSERT_EQ(quads.size(), 15u);
  EXPECT_NEAR(quads[3].screen.center().y, quads[0].screen.center().y, 4);  // "two" stays on line 1
  EXPECT_LT(quads[6].screen.center().y, quads[0].screen.center().y - 10);  // "three" wraps
  for (const GlyphQuad& q : quads) EXPECT_LE(q.screen.xMax(), w + 1);
  EXPECT_NEAR(font->measure("abc", 40), 2 * font->measure("abc", 20), 0.01f);
}

TEST_F(FontLayout, ReplacesMissingGlyphs) {
  // The euro sign is outside the baked range: it takes the place of a question mark.
  auto q = font->layout(parseRichText("\xe2\x82\xac", {1, 1, 1, 1}), {0, 0, 100, 100}, 20, TextAlignment::UpperLeft);
  auto m = font->layout(parseRichText("?", {1, 1, 1, 1}), {0, 0, 100, 100}, 20, TextAlignment::UpperLeft);
  // The three bytes of the euro sign are one character and must give one quad, not one for each
  // byte.
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].u0, m[0].u0);
}

TEST_F(FontLayout, AtlasIsCutToItsGlyphsAndQuadsPointAtThem) {
  const PixelImage atlas = font->atlas();
  EXPECT_EQ(atlas.width, 1024);
  EXPECT_LT(atlas.height, atlas.width);  // the glyphs fill only the top of a square
  // Each glyph's rectangle of the atlas holds ink, wherever in the atlas it went.
  auto quads =
      font->layout(parseRichText("Ag\xc3\xa9~_", {1, 1, 1, 1}), {0, 0, 400, 100}, 20, TextAlignment::UpperLeft);
  // Five quads from six bytes, because the accented letter takes two bytes in UTF-8.
  ASSERT_EQ(quads.size(), 5u);
  for (const GlyphQuad& q : quads) {
    SCOPED_TRACE(static_cast<int>(q.codepoint));
    ASSERT_GE(q.v0, 0.0f);
    ASSERT_LE(q.v1, 1.0f);
    int ink = 0;
    // The texture coordinates run from 0 to 1, so they are scaled by the atlas size to walk the
    // glyph's pixels. A pixel counts as ink when its alpha is above 128.
    for (int y = static_cast<int>(q.v0 * atlas.height); y < static_cast<int>(q.v1 * atlas.height); ++y)
      for (int x = static_cast<int>(q.u0 * atlas.width); x < static_cast<int>(q.u1 * atlas.width); ++x)
        ink += atlas.at(x, y)[3] > 128;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(atlas.at(static_cast<int>(q.u0 * atlas.width), static_cast<int>(q.v0 * atlas.height))[0],
              255);  // white, tinted when drawn
  }
}

TEST(FontFiles, MissingOrBadFileIsNamed) {
  std::string error;
  EXPECT_FALSE(FontAtlas::load("/nonexistent/font.ttf", 32, error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  // This file exists but holds JSON, so it must give a different message from the path that cannot
  // be opened.
  EXPECT_FALSE(FontAtlas::load(NN_FIXTURES_DIR "/scenes/loader_small.json", 32, error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

// The headless game decides a text's lines with estimated widths; for the game's objectives in the
// objective list's box, at the reference size and on a larger screen, they break as the font does.
TEST_F(FontLayout, EstimatedWidthsBreakTheObjectivesWhereTheFontDoes) {
  const std::vector<std::string> objectives = {"Baby is Hungry! Find & Give Milk Bottle to Baby!",
                                               "Baby is Hungry!Find & Give Milk Bottle to Baby!",
                                               "Baby is Angry! Find Magic Calming Axe!",
                                               "Baby is Sleepy! PickUp and Drop in Bed!",
                                               "Now Pick Baby Up and Calm Him Down!",
                                               "Use Magic Axe to Calm Baby Down!",
                                               "Door is Locked! Find The Key!",
                                               "Now Change the Babies Dirty Diaper!",
                                               "Baby is Dirty! Take Baby to Bath Room!"};
  // Reduces the lines to their text, because only the places of the breaks have to agree, not the
  // measured widths.
  auto texts = [](const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines) out.push_back(lineText(l));
    return out;
  };
  for (float scale : {1.0f, 1.5f})
    for (const std::string& o : objectives) {
      SCOPED_TRACE(o + " at scale " + std::to_string(scale));
      const auto runs = parseRichText(o, {1, 1, 1, 1});
      // The box and the letters grow together, 532 by 26 at scale 1 and 798 by 39 at 1.5, so the
      // breaks should stay the same.
      const float width = 532 * scale, px = 26 * scale;
      EXPECT_EQ(texts(breakLines(runs, width, px, estimatedTextMetrics(false))),
                texts(breakLines(runs, width, px, *font)));
      EXPECT_NEAR(estimatedTextMetrics(false).lineHeight(px), font->lineHeight(px), 0.05f * px);
      float estimated = 0;
      for (char32_t cp : decodeUtf8(o)) estimated += estimatedTextMetrics(false).advance(cp, px);
      // The whole text's estimated width may be off by 6 percent, as long as the breaks compared
      // above are still equal.
      EXPECT_NEAR(estimated, font->measure(o, px), 0.06f * font->measure(o, px));
    }
}

}  // namespace
}  // namespace nn::gfx
