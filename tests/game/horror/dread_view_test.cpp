// The warning of a demon spot as the player meets it in the real gameplay scene: walking in and
// staying raises its strength with the time inside, the view's edges and the heartbeat follow it,
// leaving lets it fall; the attack that follows takes the outlines off the view, shakes and flashes
// it, except under the comfort options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "engine/media/view_effects.h"
#include "game/gameplay_test_support.h"

namespace nn::gameplaytest {
namespace {

class DreadViewTest : public GamePlayTest {
 protected:
  void play(int level) {
    startLevel(level);
    ok("click Canvas/ObjectivePanel/Window/CloseButton");
    outside = positionOf("#Player");
    spot = ok("get " + ok("get @LevelManager.levels[" + std::to_string(level - 1) + "]")["path"].get<std::string>() +
              "/DemonSpot")["path"];
  }
  void walkIn() {
    const Vec3 at = positionOf(spot);
    ok("move " + std::to_string(at.x) + " 0 " + std::to_string(at.z));
  }
  void walkOut() { ok("move " + std::to_string(outside.x) + " 0 " + std::to_string(outside.z)); }
  float strength() { return ok("call DreadView.strength")["value"]; }
  const ViewEffects& view() { return *world->find("Player/Camera")->getComponent<ViewEffects>(); }
  float heartbeat() { return world->find("Player/Camera/Dread")->getComponent<AudioSource>()->volume(); }
  float whispers() { return world->find(spot)->getComponent<AudioSource>()->volume(); }

  std::string spot;
  Vec3 outside;
};

TEST_F(DreadViewTest, TheWarningFollowsTheTimeInsideAndFallsAfterLeaving) {
  play(4);
  EXPECT_EQ(strength(), 0.0f);
  EXPECT_EQ(view().edges, 0.0f);
  walkIn();
  // The sequence takes 12 s; each of its four advances adds one physics step.
  struct Moment {
    double at, strength;
  };
  float edges = 0, beat = 0, louder = 0;
  double waited = 0;
  for (Moment m : {Moment{1.5, 0.125}, Moment{4.5, 0.375}, Moment{7.5, 0.625}, Moment{10.5, 0.875}}) {
    SCOPED_TRACE("second " + std::to_string(m.at));
    wait(m.at - waited);
    waited = m.at;
    EXPECT_NEAR(strength(), m.strength, 0.03);
    EXPECT_GT(view().edges, edges) << "the edges close in further";
    EXPECT_GT(heartbeat(), beat) << "the heartbeat grows louder";
    EXPECT_GT(whispers(), louder) << "the whispers grow louder";
    edges = view().edges, beat = heartbeat(), louder = whispers();
    EXPECT_TRUE(view().outlines);
    EXPECT_EQ(view().shake, 0.0f);
  }
  walkOut();
  wait(0.4);
  EXPECT_LT(strength(), 0.875f - 0.3f) << "it falls at once";
  EXPECT_GT(strength(), 0.0f) << "but not in a single frame";
  wait(1);
  EXPECT_EQ(strength(), 0.0f);
  EXPECT_EQ(view().edges, 0.0f);
  EXPECT_EQ(heartbeat(), 0.0f);

  // Back in, the time counted before still counts (the encounter keeps it), and so does the warning.
  walkIn();
  wait(0.5);
  EXPECT_GT(strength(), 0.125f);
  EXPECT_EQ(ok("state")["state"]["isDemonActive"], false);
}

TEST_F(DreadViewTest, TheAttackShakesAndFlashesTheViewWithoutOutlinesUnlessTheOptionsSayNo) {
  struct Case {
    int reducedMotion, reducedFlashing;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE("reducedMotion " + std::to_string(c.reducedMotion) + ", reducedFlashing " +
                 std::to_string(c.reducedFlashing));
    ok("setpref opt.reducedMotion " + std::to_string(c.reducedMotion));
    ok("setpref opt.reducedFlashing " + std::to_string(c.reducedFlashing));
    play(1);
    walkIn();
    wait(12.5 + 4.3);
    ASSERT_EQ(ok("state")["state"]["isDemonActive"], true);
    EXPECT_TRUE(view().outlines) << "no attack yet";
    for (int i = 0; i < 60 && ok("call DreadView.attackTime")["value"].get<float>() < 0; ++i) ok("step");
    ASSERT_GE(ok("call DreadView.attackTime")["value"].get<float>(), 0.0f) << "the attacker shows";
    float shakeMax = 0, washMax = 0;
    bool outlinesSeen = false, flashOff = false;
    for (int i = 0; i < 40; ++i) {  // the attack's first two thirds of a second
      ok("step");
      shakeMax = std::max(shakeMax, view().shake);
      washMax = std::max(washMax, view().wash);
      flashOff = flashOff || (washMax > 0 && view().wash == 0);
      outlinesSeen = outlinesSeen || view().outlines;
    }
    EXPECT_FALSE(outlinesSeen);
    EXPECT_GT(view().edges, 0.5f);
    if (c.reducedMotion)
      EXPECT_EQ(shakeMax, 0.0f);
    else
      EXPECT_GT(shakeMax, 1.0f);
    if (c.reducedFlashing) {
      EXPECT_EQ(washMax, 0.0f);
    } else {
      EXPECT_GT(washMax, 0.3f);
      EXPECT_TRUE(flashOff) << "a strobe goes off as well as on";
    }
    wait(2);
    EXPECT_EQ(view().shake, 0.0f) << "the shake is short";
  }
}

}  // namespace
}  // namespace nn::gameplaytest
