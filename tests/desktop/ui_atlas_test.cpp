// Packing the interface's images into one texture and the smaller sizes of a sprite.
#include "engine/desktop/ui_atlas.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nn::gfx {
namespace {

PixelImage filled(int w, int h, std::uint8_t shade) {
  PixelImage img(w, h);
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = img.rgba[i + 3] = shade;
  return img;
}

// The atlas pixel a slot coordinate 0..1 falls on.
const std::uint8_t* pixelAt(const PixelImage& atlas, const AtlasSlot& s, float u, float v) {
  return atlas.at(static_cast<int>(s.u(u) * static_cast<float>(atlas.width)),
                  static_cast<int>(s.v(v) * static_cast<float>(atlas.height)));
}

TEST(InterfaceAtlas, EveryImageLandsWholeAndApartFromTheOthers) {
  AtlasBuilder b;
  // A wide image as wide as the atlas, and many small ones that must wrap onto further rows.
  std::vector<PixelImage> images{filled(64, 20, 10)};
  for (int i = 0; i < 12; ++i) images.push_back(filled(10 + i, 8 + i % 3, static_cast<std::uint8_t>(20 + 10 * i)));
  for (const PixelImage& img : images) b.add(img);
  std::vector<AtlasSlot> slots;
  const PixelImage atlas = b.pack(48, slots);
  ASSERT_EQ(slots.size(), images.size());
  EXPECT_GE(atlas.width, 64);
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    const AtlasSlot& s = slots[i];
    EXPECT_NEAR((s.u1 - s.u0) * static_cast<float>(atlas.width), static_cast<float>(images[i].width), 1e-3);
    EXPECT_NEAR((s.v1 - s.v0) * static_cast<float>(atlas.height), static_cast<float>(images[i].height), 1e-3);
    // Its own colour from corner to corner, and clear just outside it (filtering reads one pixel beyond).
    const std::uint8_t shade = images[i].rgba[0];
    for (auto [u, v] : {std::pair{0.01f, 0.01f}, {0.99f, 0.99f}, {0.5f, 0.5f}})
      EXPECT_EQ(pixelAt(atlas, s, u, v)[3], shade);
    const int x0 = static_cast<int>(s.u0 * static_cast<float>(atlas.width)),
              y0 = static_cast<int>(s.v0 * static_cast<float>(atlas.height));
    ASSERT_GE(x0, 1);
    ASSERT_GE(y0, 1);
    EXPECT_EQ(atlas.at(x0 - 1, y0)[3], 0);
    EXPECT_EQ(atlas.at(x0, y0 - 1)[3], 0);
    // Transparent white, so a filtered edge fades without darkening.
    EXPECT_EQ(atlas.at(x0 - 1, y0)[0], 255);
  }
}

TEST(InterfaceAtlas, RejectsAnEmptyImage) {
  AtlasBuilder b;
  EXPECT_THROW(b.add(PixelImage()), std::invalid_argument);
}

TEST(InterfaceAtlas, HalvingsAverageEachTwoByTwo) {
  PixelImage img(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      img.at(x, y)[0] = static_cast<std::uint8_t>((x + y) % 2 ? 200 : 0), img.at(x, y)[3] = 255;
  const std::vector<PixelImage> levels = halvings(img, 3);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1].width, 2);
  EXPECT_EQ(levels[2].width, 1);
  // A checkerboard becomes its mean grey, opacity kept.
  EXPECT_EQ(levels[1].at(1, 0)[0], 100);
  EXPECT_EQ(levels[2].at(0, 0)[0], 100);
  EXPECT_EQ(levels[2].at(0, 0)[3], 255);
}

}  // namespace
}  // namespace nn::gfx
