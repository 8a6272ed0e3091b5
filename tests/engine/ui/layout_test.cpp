/*
 * Checks how anchors, pivot, offset and size become a rectangle in screen pixels, counted from the
 * bottom-left corner. A table of single elements is resolved at two screen sizes; further tests
 * nest elements, apply a local scale, vary the canvas scaler and place an element by screen
 * position. Rectangles are read straight after a change, without stepping a frame, so they must
 * follow the current screen size and scale.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui_test_support.h"

namespace nn {

// Lets gtest show a failed rectangle as numbers. It must stay in the namespace of Rect, since
// gtest finds it by argument-dependent lookup.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace uitest {
namespace {

struct LayoutCase {
  // Becomes part of the test's name, so it may hold only letters and digits and must be unique in
  // the table.
  const char* name;
  // size is added to the span between the anchors, so it is the full size where they coincide and
  // a margin, often negative, where they stretch.
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  Rect at720p;   // 1280x720: one reference pixel is one screen pixel
  Rect at1440p;  // 2560x1440: two screen pixels per reference pixel
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class UiLayout : public UiWorldTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayout, ResolvesAtTwoScreenSizes) {
  const LayoutCase& c = GetParam();
  GameObject* root = canvas("Canvas");
  RectTransform* t = element("E", root, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
  EXPECT_EQ(t->screenRect(), c.at720p);
  world.app().setScreenSize(2560, 1440);
  EXPECT_EQ(rectOf(t->object()), c.at1440p);
}

// ShiftedStretch traced: the width is 1280 - 100 = 1180, the pivot sits at 640 + 30 = 670, and the
// left edge at 670 - 590 = 80. In OffCentrePivot the pivot is the top-left corner, so the box
// hangs below the centre: y = 360 - 100 = 260.
INSTANTIATE_TEST_SUITE_P(
    UiAnchors, UiLayout,
    testing::Values(
        LayoutCase{"Centred",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 0},
                   {200, 100},
                   {540, 310, 200, 100},
                   {1080, 620, 400, 200}},
        LayoutCase{
            "BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, {20, 40, 200, 100}},
        LayoutCase{"TopRightCorner",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 50},
                   {1170, 660, 100, 50},
                   {2340, 1320, 200, 100}},
        LayoutCase{"OffCentrePivot",
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 1},
                   {0, 0},
                   {100, 100},
                   {640, 260, 100, 100},
                   {1280, 520, 200, 200}},
        LayoutCase{"StretchWithMargins",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {-40, -20},
                   {20, 10, 1240, 700},
                   {40, 20, 2480, 1400}},
        LayoutCase{"TopBar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}, {0, 1280, 2560, 160}},
        LayoutCase{
            "ShiftedStretch", {0, 0}, {1, 0}, {.5f, 0}, {30, 5}, {-100, 60}, {80, 5, 1180, 60}, {160, 10, 2360, 120}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

using UiLayoutTree = UiWorldTest;

TEST_F(UiLayoutTree, ChildrenResolveInsideTheirParentWithItsScale) {
  GameObject* root = canvas("Canvas");
  // The centre is at 640 + 100 = 740, so the left edge is at 740 - 200 = 540.
  RectTransform* panel = element("Panel", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 0}, {400, 200});
  RectTransform* leftHalf = element("Left", &panel->object(), {0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  RectTransform* dot = element("Dot", &panel->object(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {20, 0}, {50, 50});
  GameObject* group = world.createObject("Group", &panel->object());  // no RectTransform: fills the panel

  EXPECT_EQ(panel->screenRect(), (Rect{540, 260, 400, 200}));
  EXPECT_EQ(leftHalf->screenRect(), (Rect{540, 260, 200, 200}));
  EXPECT_EQ(rectOf(*group), panel->screenRect());

  world.app().setScreenSize(2560, 1440);
  EXPECT_EQ(panel->screenRect(), (Rect{1080, 520, 800, 400}));
  EXPECT_EQ(leftHalf->screenRect(), (Rect{1080, 520, 400, 400}));

  // Half scale around the panel's pivot shrinks its children and their offsets with it.
  world.app().setScreenSize(1280, 720);
  panel->object().setLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(panel->screenRect(), (Rect{640, 310, 200, 100}));
  EXPECT_EQ(leftHalf->screenRect(), (Rect{640, 310, 100, 100}));
  // The offset of 20 shrinks to 10, which puts the centre at x = 750. The size shrinks to 25, so
  // the left edge is 750 - 12.5 = 737.5.
  EXPECT_EQ(dot->screenRect(), (Rect{737.5f, 347.5f, 25, 25}));
}

TEST_F(UiLayoutTree, ScalerMatchesWidthHeightOrBetween) {
  Canvas c;
  // The width ratio is 1920 / 1280 = 1.5 and the height ratio 720 / 720 = 1. The blend is
  // geometric, sqrt(1.5 * 1) or about 1.22, and not the average 1.25.
  EXPECT_FLOAT_EQ(c.scaleFactor(1920, 720), std::sqrt(1.5f));  // default 0.5 blends the ratios
  c.matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(c.scaleFactor(1920, 720), 1.5f);
  c.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c.scaleFactor(1920, 720), 1.0f);
  // A reference width of zero gives no usable width ratio; the factor is still expected to be 1.
  c.referenceResolution = {0, 720};
  EXPECT_FLOAT_EQ(c.scaleFactor(1920, 720), 1.0f);

  // On a wide screen matched to height, a corner element keeps its size and hugs the corner.
  GameObject* root = canvas("Canvas");
  root->getComponent<Canvas>()->matchWidthOrHeight = 1;
  RectTransform* t = element("E", root, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50});
  world.app().setScreenSize(1920, 720);
  EXPECT_EQ(t->screenRect(), (Rect{1820, 0, 100, 50}));
}

TEST_F(UiLayoutTree, SetScreenPositionPutsThePivotOnThePixel) {
  GameObject* root = canvas("Canvas");
  world.app().setScreenSize(2560, 1440);
  RectTransform* panel = element("Panel", root, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-200, -200});
  panel->object().setLocalScale({0.5f, 0.5f, 1});
  // Anchored to the panel's top-right corner, which lies at pixel (1820, 980): the panel is
  // 1080x520 reference pixels, drawn at 2 * 0.5 = 1 around (1280, 720). setScreenPosition has to
  // work back through the anchor and both scales.
  RectTransform* arrow = element("Arrow", &panel->object(), {1, 1}, {1, 1}, {0, 0}, {0, 0}, {40, 40});

  arrow->setScreenPosition({100, 900});
  EXPECT_FLOAT_EQ(arrow->screenPosition().x, 100);
  EXPECT_FLOAT_EQ(arrow->screenPosition().y, 900);
  // 40 reference pixels at canvas scale 2 and panel scale 0.5, from the pivot at its lower-left corner.
  EXPECT_EQ(arrow->screenRect(), (Rect{100, 900, 40, 40}));
}

}  // namespace
}  // namespace uitest
}  // namespace nn
