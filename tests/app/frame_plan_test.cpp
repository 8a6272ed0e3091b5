// What the renderer is asked to draw of the real gameplay scene, checked without a display: the
// carried baby at a door goes to the near pass, which starts on a cleared depth buffer, so the door
// in front of it cannot hide or cut it; and the frame of a demon's attack draws no outline over the
// attacker's face, while the item the level points at is outlined before it.
#include "engine/desktop/frame_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/camera.h"
#include "engine/media/view_effects.h"
#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

class FramePlanTest : public GamePlayTest {
 protected:
  const gfx::FramePlan& plan() {
    const Camera* camera = Camera::main(*world);
    EXPECT_NE(camera, nullptr);
    gfx::planFrame(*world, *camera, 16.0f / 9.0f, 40, plan_);
    return plan_;
  }
  static int outlined(const std::vector<gfx::Shape>& shapes) {
    int n = 0;
    for (const gfx::Shape& s : shapes) n += s.outline ? 1 : 0;
    return n;
  }
  /// Shapes of `shapes` whose centre lies within `reach` of `at`.
  static int near(const std::vector<gfx::Shape>& shapes, Vec3 at, float reach) {
    int n = 0;
    for (const gfx::Shape& s : shapes) n += distance(s.centre, at) < reach ? 1 : 0;
    return n;
  }
  /// The depth of the nearest surface of the world pass straight ahead of the eye, by the shapes'
  /// own boxes (their depth field is from the eye to their nearest part).
  static float nearestAhead(const gfx::FramePlan& p, Vec3 forward) {
    float best = 1e9f;
    for (const gfx::Shape& s : p.world.shapes)
      if (s.mesh == gfx::MeshKind::Box && dot(normalize(s.centre - p.eye), forward) > 0.3f)
        best = std::min(best, s.depth);
    return best;
  }

  gfx::FramePlan plan_;
};

TEST_F(FramePlanTest, TheCarriedBabyAtADoorIsDrawnOnItsOwnDepthInFrontOfTheDoor) {
  startLevel(3);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  ok("teleport @GamePlayManager.baby 1");
  press();
  ASSERT_EQ(parentOf("@GamePlayManager.baby"), "Player/Camera/slot");
  // Up against the front door, as close as the player's body lets the eye come.
  ok("move 0.45 0 6");
  ok("aim House/Hallway/FrontDoor");
  ok("step 3");
  const gfx::FramePlan& p = plan();
  GameObject& cam = *world->find("Player/Camera");
  const Vec3 held = positionOf("@GamePlayManager.baby");
  ASSERT_GE(p.near.shapes.size(), 3u) << "the baby's body, head and eyes";
  Vec3 drawn;
  for (const gfx::Shape& s : p.near.shapes)
    drawn = drawn + s.centre * (1.0f / static_cast<float>(p.near.shapes.size()));
  EXPECT_EQ(near(p.near.shapes, drawn, 0.45f), static_cast<int>(p.near.shapes.size())) << "only what the hand holds";
  const float depth = dot(drawn - cam.position(), cam.forward());
  ASSERT_GT(depth, nearestAhead(p, cam.forward())) << "the door stands nearer than the baby: it would cut it";
  EXPECT_TRUE(p.near.clearsDepth);
  EXPECT_FALSE(p.world.clearsDepth);
  EXPECT_LT(p.near.nearClip, depth - 0.3f);
  EXPECT_GT(p.near.farClip, depth + 0.3f);
  EXPECT_EQ(outlined(p.near.shapes), 0);

  // Drawn low and to the right: the crosshair's ray passes clear of every part of it.
  const Vec3 toBaby = normalize(drawn - cam.position());
  EXPECT_LT(dot(toBaby, cam.up()), -0.25f);
  EXPECT_GT(dot(toBaby, cam.right()), 0.2f);
  for (const gfx::Shape& s : p.near.shapes) {
    const Vec3 rel = s.centre - cam.position();
    const Vec3 offAxis = rel - cam.forward() * dot(rel, cam.forward());
    EXPECT_GT(length(offAxis), s.radius) << "a part of the baby covers the crosshair";
  }

  // Without its layer the hand's shapes go back to the world pass, where they are drawn where
  // they are held, behind the door.
  const size_t inWorld = p.world.shapes.size(), inHand = p.near.shapes.size();
  world->find("Player/Camera/slot")->getComponent<NearLayer>()->setEnabled(false);
  const gfx::FramePlan& without = plan();
  EXPECT_TRUE(without.near.shapes.empty());
  EXPECT_EQ(without.world.shapes.size(), inWorld + inHand);
  EXPECT_GE(near(without.world.shapes, held, 0.4f), 3);
}

TEST_F(FramePlanTest, TheAttackFrameDrawsNoOutline) {
  startLevel(1);
  ok("click Canvas/ObjectivePanel/Window/CloseButton");
  const Vec3 spot = positionOf("Levels/Level1/DemonSpot");
  ok("move " + std::to_string(spot.x) + " 0 " + std::to_string(spot.z));
  ok("aim @GamePlayManager.baby");
  wait(12.5 + 4);
  ASSERT_EQ(ok("state")["state"]["isDemonActive"], true);
  EXPECT_GT(outlined(plan().world.shapes), 0) << "the baby the level points at is outlined before the attack";
  wait(1.2);
  ASSERT_EQ(shown("Player/Camera/Attackers/slender2"), true);
  const gfx::FramePlan& p = plan();
  EXPECT_FALSE(p.outlines);
  EXPECT_EQ(outlined(p.world.shapes), 0);
  EXPECT_EQ(outlined(p.near.shapes), 0);
  // The face fills the view from the near pass.
  EXPECT_GE(near(p.near.shapes, positionOf("Player/Camera/Attackers/slender2/Eyes"), 0.3f), 3);
}

}  // namespace
}  // namespace nn::gameplaytest
