// TrueType layout of coloured runs.
#include <gtest/gtest.h>

#include "engine/desktop/font.h"

namespace nn::gfx {
namespace {

class FontLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    auto file = findSystemFont(false);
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
  const Rect r{100, 100, 300, 100};
  struct Case {
    TextAlignment a;
    float expectCentreX, expectCentreY;
  } cases[] = {{TextAlignment::MiddleCenter, 250, 150}, {TextAlignment::LowerRight, 390, 110}, {TextAlignment::UpperLeft, 110, 190}};
  for (const Case& c : cases) {
    auto q = font->layout(runs, r, 20, c.a);
    ASSERT_EQ(q.size(), 2u);
    float cx = (q[0].screen.xMin() + q[1].screen.xMax()) / 2, cy = q[0].screen.center().y;
    EXPECT_NEAR(cx, c.expectCentreX, 12) << static_cast<int>(c.a);
    EXPECT_NEAR(cy, c.expectCentreY, 14) << static_cast<int>(c.a);
  }
}

TEST_F(FontLayout, WrapsAtWordsAndScalesWithTheSize) {
  auto runs = parseRichText("one two three four", {1, 1, 1, 1});
  const float w = font->measure("one two", 20) + 2;
  auto quads = font->layout(runs, {0, 0, w, 300}, 20, TextAlignment::UpperLeft);
  ASSERT_EQ(quads.size(), 15u);
  EXPECT_NEAR(quads[3].screen.center().y, quads[0].screen.center().y, 4);  // "two" stays on line 1
  EXPECT_LT(quads[6].screen.center().y, quads[0].screen.center().y - 10);  // "three" wraps
  for (const GlyphQuad& q : quads) EXPECT_LE(q.screen.xMax(), w + 1);
  EXPECT_NEAR(font->measure("abc", 40), 2 * font->measure("abc", 20), 0.01f);
}

TEST_F(FontLayout, DecodesUtf8AndReplacesMissingGlyphs) {
  EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe2\x82\xac"), (std::u32string{U'a', U'\u00e9', U'\u20ac'}));
  EXPECT_EQ(decodeUtf8("\xff"), std::u32string{U'\uFFFD'});
  EXPECT_EQ(decodeUtf8("\xc3"), std::u32string{U'\uFFFD'});
  // The euro sign is outside the baked range: it takes the place of a question mark.
  auto q = font->layout(parseRichText("\xe2\x82\xac", {1, 1, 1, 1}), {0, 0, 100, 100}, 20, TextAlignment::UpperLeft);
  auto m = font->layout(parseRichText("?", {1, 1, 1, 1}), {0, 0, 100, 100}, 20, TextAlignment::UpperLeft);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].u0, m[0].u0);
}

TEST_F(FontLayout, AtlasIsCutToItsGlyphsAndQuadsPointAtThem) {
  const PixelImage atlas = font->atlas();
  EXPECT_EQ(atlas.width, 1024);
  EXPECT_LT(atlas.height, atlas.width);  // the glyphs fill only the top of a square
  // Each glyph's rectangle of the atlas holds ink, wherever in the atlas it went.
  auto quads = font->layout(parseRichText("Ag\xc3\xa9~_", {1, 1, 1, 1}), {0, 0, 400, 100}, 20, TextAlignment::UpperLeft);
  ASSERT_EQ(quads.size(), 5u);
  for (const GlyphQuad& q : quads) {
    SCOPED_TRACE(static_cast<int>(q.codepoint));
    ASSERT_GE(q.v0, 0.0f);
    ASSERT_LE(q.v1, 1.0f);
    int ink = 0;
    for (int y = static_cast<int>(q.v0 * atlas.height); y < static_cast<int>(q.v1 * atlas.height); ++y)
      for (int x = static_cast<int>(q.u0 * atlas.width); x < static_cast<int>(q.u1 * atlas.width); ++x) ink += atlas.at(x, y)[3] > 128;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(atlas.at(static_cast<int>(q.u0 * atlas.width), static_cast<int>(q.v0 * atlas.height))[0], 255);  // white, tinted when drawn
  }
}

TEST(FontFiles, MissingOrBadFileIsNamed) {
  std::string error;
  EXPECT_FALSE(FontAtlas::load("/nonexistent/font.ttf", 32, error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(FontAtlas::load(NN_FIXTURES_DIR "/scenes/loader_small.json", 32, error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace
}  // namespace nn::gfx
