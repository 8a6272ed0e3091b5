#include "engine/ui/edge_pointer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui_test_support.h"

namespace nn::uitest {
namespace {

struct EdgeCase {
  const char* name;
  Vec2 indicatorCentre;  // reference pixels from the bottom-left of a 1280x720 screen
  float angle;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class UiEdgePointer : public UiWorldTest, public testing::WithParamInterface<EdgeCase> {
 protected:
  UiEdgePointer() {
    GameObject* root = canvas("Hud");
    frame = element("Arrow", root, {0, 0}, {0, 0}, {.5f, .5f}, {640, 360}, {200, 200});
    RectTransform* icon = element("Icon", &frame->object(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {64, 64});
    icon->object().addComponent<Image>()->sprite = "arrow";
    pointer = icon->object().addComponent<EdgePointer>();
  }
  float drawnAngle() {
    for (const UiDrawItem& item : world.ui().drawList())
      if (item.object == &pointer->object()) return item.rotation;
    ADD_FAILURE() << "the icon is not drawn";
    return NAN;
  }
  RectTransform* frame;
  EdgePointer* pointer;
};

// Degrees between two directions, whichever way they are written (-90 and 270 are one).
float gap(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

TEST_P(UiEdgePointer, RestsFreeAndPointsOutwardFromAnEdge) {
  const EdgeCase& c = GetParam();
  pointer->turnSpeed = 0;
  frame->anchoredPosition = c.indicatorCentre;
  world.frame(1 / 60.0);
  EXPECT_NEAR(gap(pointer->wantedAngle(), c.angle), 0, 0.01f);
  EXPECT_NEAR(gap(drawnAngle(), c.angle), 0, 0.01f);
  // The same place on a screen twice as big: the reference layout scales with it.
  world.app().setScreenSize(2560, 1440);
  world.frame(1 / 60.0);
  EXPECT_NEAR(gap(drawnAngle(), c.angle), 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(UiAnchors, UiEdgePointer,
                         testing::Values(EdgeCase{"Centre", {640, 360}, -90},
                                         EdgeCase{"NearButOffTheEdge", {1060, 360}, -90},
                                         EdgeCase{"RightEdge", {1180, 360}, 0}, EdgeCase{"LeftEdge", {100, 360}, 180},
                                         EdgeCase{"TopEdge", {640, 620}, 90}, EdgeCase{"BottomEdge", {640, 100}, -90},
                                         // From the screen centre (640, 360) out through (1180, 620).
                                         EdgeCase{"TopRightCorner", {1180, 620}, 25.71f}),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(UiEdgePointer, TurnsAtItsSpeedTheShorterWayRound) {
  pointer->turnSpeed = 90;
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) world.frame(0.1);
  };
  frame->anchoredPosition = {1180, 360};  // wants 0, where it starts
  run(1);
  EXPECT_NEAR(gap(drawnAngle(), 0), 0, 0.01f);
  frame->anchoredPosition = {640, 100};  // wants -90: a quarter turn clockwise, not three quarters
  run(5);
  EXPECT_NEAR(gap(drawnAngle(), -45), 0, 0.5f);
  run(5);
  EXPECT_NEAR(gap(drawnAngle(), -90), 0, 0.5f);
  run(3);
  EXPECT_NEAR(gap(drawnAngle(), -90), 0, 0.01f);
}

}  // namespace
}  // namespace nn::uitest
