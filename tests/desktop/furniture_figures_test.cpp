// Furniture and handheld figures are drawn from a few parts that stay inside the piece's box, whatever
// its size and turn, so that a piece never reaches into the wall behind it or the floor below it.
#include "engine/desktop/furniture_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/desktop/handheld_figures.h"
#include "engine/media/look.h"

namespace nn::gfx {
namespace {

// The corners of a part's box in the furniture box's own frame.
std::vector<Vec3> cornersIn(const Shape& s, const FurnitureBox& box) {
  std::vector<Vec3> out;
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) out.push_back(box.rot.inverse() * (s.model.transformPoint({x, y, z}) - box.centre));
  return out;
}

TEST(FurnitureFigures, EveryPieceStaysInsideItsBoxInAFewParts) {
  const Figure pieces[] = {Figure::BarredFrame,       Figure::OpenFrontBox,     Figure::HandledPanel,
                           Figure::CushionedSeat,     Figure::ScreenOnStand,    Figure::OpenTopBox,
                           Figure::CurtainedPanes,    Figure::FramedCanvas,     Figure::LayeredMat,
                           Figure::ShieldRingAndTeat, Figure::FoldedPadWithTabs};
  // Boxes as the house has them, from a thin door to a wide rug, turned every way a room turns them.
  const FurnitureBox boxes[] = {
      {{1, 0.475f, 9.45f}, Quat{}, {1.8f, 0.95f, 0.9f}},
      {{4, 1.5f, 11.9f}, Quat::euler({0, 180, 0}), {1.8f, 1.4f, 0.2f}},
      {{7.6f, 1.1f, 8.3f}, Quat::euler({0, -90, 0}), {1.1f, 2.0f, 0.05f}},
      {{4.2f, 0.003f, 1.7f}, Quat::euler({0, 37, 0}), {2.6f, 0.006f, 1.7f}},
      {{0, 0.3f, 0}, Quat::euler({0, 0, 180}), {0.45f, 0.55f, 0.45f}},
      {{7.45f, 1.025f, 10.2f}, Quat::euler({0, 30, 0}), {0.1f, 0.05f, 0.08f}},
      {{15.55f, 0.83f, 2.4f}, Quat::euler({0, 90, 0}), {0.26f, 0.06f, 0.2f}},
  };
  const SurfaceLook own{{0.6f, 0.42f, 0.28f, 1}, "wood", {0, 0, 0, 1}, 1};
  for (Figure f : pieces) {
    for (const FurnitureBox& box : boxes) {
      SCOPED_TRACE(std::string(EnumTraits<Figure>::info().nameOf(static_cast<int>(f))) + " in " +
                   std::to_string(box.size.x) + " x " + std::to_string(box.size.y) + " x " +
                   std::to_string(box.size.z));
      std::vector<Shape> parts;
      ASSERT_TRUE(buildInBox(f, box, own, parts));
      EXPECT_GE(parts.size(), 2u);
      EXPECT_LE(parts.size(), 40u) << "a piece of furniture is a few parts, not a model";
      const Vec3 h = box.size * 0.5f;
      const float slack = 1e-4f;
      for (size_t i = 0; i < parts.size(); ++i)
        for (const Vec3& c : cornersIn(parts[i], box)) {
          EXPECT_LE(std::fabs(c.x), h.x + slack) << "part " << i;
          EXPECT_LE(std::fabs(c.y), h.y + slack) << "part " << i;
          EXPECT_LE(std::fabs(c.z), h.z + slack) << "part " << i;
        }
    }
  }
}

TEST(FurnitureFigures, OnlyFurnitureFiguresAreBuiltHere) {
  for (Figure f : {Figure::None, Figure::Seated, Figure::Gem, Figure::FloorMark, Figure::Looming}) {
    EXPECT_FALSE(isFurniture(f));
    std::vector<Shape> parts;
    buildFurniture(f, {{0, 0, 0}, Quat{}, {1, 1, 1}}, SurfaceLook{}, parts);
    EXPECT_TRUE(parts.empty());
  }
}

}  // namespace
}  // namespace nn::gfx
