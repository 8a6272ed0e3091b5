#include "game/guidance/follow_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/camera.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "game/react_test_support.h"

namespace nn::reacttest {
namespace {

// The fixture's camera sits at the origin looking along +Z on a 1280x720 screen; the indicator is
// 40x20 pixels, so it stays within x 20..1260 and y 10..710, and topMargin is 5.
class FollowArrowTest : public ReactWorldTest {
 protected:
  FollowArrowTest() {
    load("game_react_arrow");
    arrow = obj("Cam").getComponent<FollowArrow>();
    indicator = obj("Hud/Indicator").getComponent<RectTransform>();
  }
  Vec2 indicatorAt() const { return indicator->screenPosition(); }
  Vec3 project(Vec3 p) { return Camera::main(world)->worldToScreenPoint(p); }

  FollowArrow* arrow;
  RectTransform* indicator;
};

TEST_F(FollowArrowTest, GoalIsTheScreenPointInViewAndAnEdgeBehind) {
  const float up = 360 + 360 * 0.1f / std::tan(30 * kDegToRad);  // 1 unit up at 10 units
  struct Case {
    const char* what;
    Vec3 target, offset;
    Vec2 goal;
  };
  const Case cases[] = {
      {"ahead, raised by the offset", {0, 0, 10}, {0, 1, 0}, {640, up}},
      {"ahead, off the right edge", {20, 0, 5}, {}, {1260, 360}},
      {"ahead, below the bottom edge", {0, -20, 5}, {}, {640, 10}},
      // Behind, the projection is mirrored: it goes to the edge opposite to the projected point.
      {"behind right and low: projects up-left", {3, -2, -10}, {}, {1260, 10}},
      {"behind right and high: projects low-left", {3, 2, -10}, {}, {1260, 705}},
      {"behind left and high: projects low-right", {-3, 2, -10}, {}, {20, 705}},
      {"behind left and low: projects up-right", {-3, -2, -10}, {}, {20, 10}},
      // The behind test takes the target itself, not the offset point: this one stays where the
      // (mirrored) projection of (0.5, 0, -2) puts it instead of going to the right edge.
      {"ahead with an offset reaching behind", {0.5f, 0, 1}, {0, 0, -3}, {484.12f, 360}},
  };
  for (const Case& c : cases) {
    obj("Target").setPosition(c.target);
    arrow->offset = c.offset;
    const Vec2 goal = arrow->goalPosition();
    EXPECT_NEAR(goal.x, c.goal.x, 0.05f) << c.what;
    EXPECT_NEAR(goal.y, c.goal.y, 0.05f) << c.what;
  }
}

TEST_F(FollowArrowTest, BehindRuleSplitsTheScreenAtWholeHalfPixels) {
  // On a 1281x721 screen the halves are 640 and 360: a projected x of 640.25 is not left of the
  // middle, so the indicator goes to the left edge (it would go right with a half of 640.5).
  world.app().setScreenSize(1281, 721);
  const float x0 = project({0, 0, -10}).x, x1 = project({1, 0, -10}).x;
  const float x = (640.25f - x0) / (x1 - x0);
  obj("Target").setPosition({x, 0.01f, -10});
  ASSERT_NEAR(project(obj("Target").position()).x, 640.25f, 0.01f);
  EXPECT_NEAR(arrow->goalPosition().x, rectOf(obj("Hud/Indicator")).width / 2, 0.01f);
}

TEST_F(FollowArrowTest, IndicatorClosesTheSmoothedFractionOfTheWayEachFrame) {
  struct Case {
    float smoothAmount;
    float perFrame;  // fraction of the remaining way covered each frame
  };
  const Case cases[] = {{0.1f, 0.1f}, {0.5f, 0.5f}, {1, 1}, {1.5f, 1}, {-0.5f, 0}};
  obj("Target").setPosition({4, 2, 10});
  const Vec2 goal = arrow->goalPosition();
  for (const Case& c : cases) {
    indicator->setScreenPosition({640, 360});
    arrow->smoothAmount = c.smoothAmount;
    Vec2 left{goal.x - 640, goal.y - 360};
    for (int frame = 1; frame <= 3; ++frame) {
      world.frame(0.02);
      left = left * (1 - c.perFrame);
      EXPECT_NEAR(indicatorAt().x, goal.x - left.x, 0.01f) << "smoothAmount " << c.smoothAmount << " frame " << frame;
      EXPECT_NEAR(indicatorAt().y, goal.y - left.y, 0.01f) << "smoothAmount " << c.smoothAmount << " frame " << frame;
    }
  }
  // With the default it settles over the target in the end.
  arrow->smoothAmount = 0.1f;
  frames(200);
  EXPECT_NEAR(indicatorAt().x, goal.x, 0.01f);
  EXPECT_NEAR(indicatorAt().y, goal.y, 0.01f);
}

TEST_F(FollowArrowTest, MeterShowsWholeMetresTruncated) {
  struct Case {
    float distance;
    const char* text;
  };
  const Case cases[] = {{7.9f, "7m"}, {0, "0m"}, {0.99f, "0m"}, {12, "12m"}, {1234.5f, "1234m"}};
  auto* meter = obj("Hud/Meter").getComponent<Text>();
  for (const Case& c : cases) {
    EXPECT_EQ(FollowArrow::meterText(c.distance), c.text);
    // Behind the player as well.
    obj("Target").setPosition({0, 0, -c.distance});
    world.frame(0.02);
    EXPECT_EQ(meter->text, c.text) << c.distance;
  }
  obj("Target").setPosition({0, 3, 4});  // straight-line distance, not depth
  world.frame(0.02);
  EXPECT_EQ(meter->text, "5m");
}

TEST_F(FollowArrowTest, WithoutTargetNothingMovesAndNothingIsReported) {
  arrow->target = nullptr;
  indicator->setScreenPosition({100, 200});
  obj("Hud/Meter").getComponent<Text>()->text = "-";
  frames(3);
  EXPECT_EQ(indicatorAt().x, 100);
  EXPECT_EQ(indicatorAt().y, 200);
  EXPECT_EQ(obj("Hud/Meter").getComponent<Text>()->text, "-");
  EXPECT_TRUE(errors().empty());

  // A target that goes away with its object counts as none, too.
  arrow->target = &obj("Target");
  world.destroy(&obj("Target"));
  frames(3);
  EXPECT_TRUE(errors().empty());
}

TEST_F(FollowArrowTest, IndicatorThatCannotBePlacedIsReportedByName) {
  arrow->img = obj("Hud/Unplaced").getComponent<Image>();
  world.frame(0.02);
  EXPECT_EQ(errors("Hud/Unplaced").size(), 1u);
}

}  // namespace
}  // namespace nn::reacttest
