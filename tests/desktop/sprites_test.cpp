// The interface's generated sprites and how they cover a rectangle.
#include "engine/desktop/sprites.h"

#include <gtest/gtest.h>

namespace nn::gfx {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

int alpha(const PixelImage& img, float u, float v) {
  return img.at(static_cast<int>(u * static_cast<float>(img.width)),
                static_cast<int>(v * static_cast<float>(img.height)))[3];
}

// Opaque pixels in one column of the image.
int columnHeight(const PixelImage& img, float u) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    n += alpha(img, u, (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height)) > 128;
  return n;
}

TEST(InterfaceSprites, EveryIconHasAShapeInsideAClearBorder) {
  for (const std::string& name : generatedSpriteNames()) {
    SCOPED_TRACE(name);
    auto s = generateSprite(name, 64);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->image.width, 64);
    size_t solid = 0;
    for (size_t i = 3; i < s->image.rgba.size(); i += 4) solid += s->image.rgba[i] > 200;
    EXPECT_GT(solid, 40u);
    if (name == "white") continue;
    // Nothing touches the image's edge, or filtering would smear it into the neighbouring slice.
    for (int i = 0; i < 64; ++i)
      for (auto [x, y] : {std::pair{i, 0}, {i, 63}, {0, i}, {63, i}})
        ASSERT_EQ(s->image.at(x, y)[3], 0) << x << "," << y;
  }
  EXPECT_FALSE(generateSprite("no_such_sprite"));
  EXPECT_FALSE(generateSprite("arrow", 4));
}

TEST(InterfaceSprites, ArrowPointsAlongPlusXAndIsOutlined) {
  auto arrow = generateSprite("arrow", 128);
  ASSERT_TRUE(arrow);
  const PixelImage& img = arrow->image;
  // A narrow shaft on the left, the wide base of the head in the middle, the tip at the right.
  EXPECT_LT(columnHeight(img, 0.2f), columnHeight(img, 0.47f) / 2);
  EXPECT_LT(columnHeight(img, 0.9f), columnHeight(img, 0.47f) / 2);
  EXPECT_GT(columnHeight(img, 0.9f), 0);
  EXPECT_EQ(columnHeight(img, 0.05f), 0);
  // Symmetric about the middle row.
  EXPECT_EQ(alpha(img, 0.7f, 0.3f), alpha(img, 0.7f, 0.7f));
  // White face, dark rim.
  EXPECT_GT(img.at(76, 64)[0], 240);
  int darkest = 255;
  for (int x = 100; x < 128; ++x)
    if (img.at(x, 64)[3] > 200) darkest = std::min<int>(darkest, img.at(x, 64)[0]);
  EXPECT_LT(darkest, 40);
}

TEST(InterfaceSprites, LockIsClosedAndUnlockOpen) {
  auto lock = generateSprite("lock", 128), unlock = generateSprite("unlock", 128);
  ASSERT_TRUE(lock && unlock);
  // The shackle's right leg meets the body when closed and stands clear of it when open.
  EXPECT_GT(alpha(lock->image, 0.65f, 0.43f), 200);
  EXPECT_EQ(alpha(unlock->image, 0.65f, 0.43f), 0);
  // The keyhole is dark, inside the white body.
  EXPECT_GT(lock->image.at(40, 100)[0], 240);
  EXPECT_LT(lock->image.at(64, 79)[0], 60);
  EXPECT_GT(lock->image.at(64, 79)[3], 200);
}

struct SliceCase {
  const char* name;
  const char* sprite;
  Rect rect;
  float scale;
  size_t pieces;
  Rect firstPiece;  // top-left corner (or the whole quad)
};

void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class SpriteSlices : public testing::TestWithParam<SliceCase> {};

TEST_P(SpriteSlices, CornersKeepTheirSize) {
  const SliceCase& c = GetParam();
  auto s = generateSprite(c.sprite, 32);
  ASSERT_TRUE(s);
  std::vector<SpriteQuad> quads = spriteQuads(*s, c.rect, c.scale);
  ASSERT_EQ(quads.size(), c.pieces);
  EXPECT_EQ(quads[0].screen, c.firstPiece);
  EXPECT_FLOAT_EQ(quads[0].u0, 0);
  EXPECT_FLOAT_EQ(quads[0].v0, 0);
  // The pieces tile the rectangle exactly.
  float area = 0;
  for (const SpriteQuad& q : quads) area += q.screen.width * q.screen.height;
  EXPECT_FLOAT_EQ(area, c.rect.width * c.rect.height);
  EXPECT_FLOAT_EQ(quads.back().u1, 1);
  EXPECT_FLOAT_EQ(quads.back().v1, 1);
}

TEST(InterfaceSprites, ARimLeavesOutItsClearMiddleAndAPanelMarksItsFlatOne) {
  auto rim = generateSprite("panel_rim", 128), panel = generateSprite("panel", 128);
  ASSERT_TRUE(rim && panel);
  const Rect r{0, 0, 400, 200};
  const std::vector<SpriteQuad> rimQuads = spriteQuads(*rim, r, 1), panelQuads = spriteQuads(*panel, r, 1);
  ASSERT_EQ(rimQuads.size(), 8u);
  for (const SpriteQuad& q : rimQuads) EXPECT_FALSE(q.middle);
  ASSERT_EQ(panelQuads.size(), 9u);
  EXPECT_TRUE(panelQuads[4].middle);
  EXPECT_TRUE(panel->flatMiddle);
  // What the renderer leaves out or draws flat must really be clear, or plain opaque white.
  const SpriteQuad& m = panelQuads[4];
  for (int y = static_cast<int>(m.v0 * 128); y < static_cast<int>(m.v1 * 128); ++y)
    for (int x = static_cast<int>(m.u0 * 128); x < static_cast<int>(m.u1 * 128); ++x) {
      ASSERT_EQ(rim->image.at(x, y)[3], 0) << x << "," << y;
      const std::uint8_t* p = panel->image.at(x, y);
      ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) << x << "," << y;
    }
  auto button = generateSprite("button", 128);
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->flatMiddle);  // shaded top to bottom
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, SpriteSlices,
    testing::Values(SliceCase{"IconStretches", "arrow", {10, 20, 64, 32}, 1, 1, {10, 20, 64, 32}},
                    SliceCase{"PanelAtReferenceScale", "panel", {100, 100, 400, 200}, 1, 9, {100, 286, 14, 14}},
                    SliceCase{"PanelOnABigScreen", "panel", {100, 100, 400, 200}, 1.5f, 9, {100, 279, 21, 21}},
                    SliceCase{"FlatPanelLosesItsMiddleRow", "panel", {0, 0, 100, 20}, 2, 6, {0, 10, 10, 10}},
                    SliceCase{"PillHasRoundEnds", "pill", {0, 0, 800, 24}, 1, 6, {0, 12, 12, 12}}),
    [](const testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nn::gfx
