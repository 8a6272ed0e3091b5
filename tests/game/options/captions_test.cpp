// Captions and reduced flashing in the real gameplay scene: what the player hears named at the
// bottom of the screen with the side it comes from, and the lightning's flash with the option on.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/light.h"
#include "game/gameplay_test_support.h"
#include "game/horror/lightning.h"
#include "game/options/sound_caption.h"

namespace nn::gameplaytest {
namespace {

constexpr const char* kCaptions = "Canvas/HUD/Captions";

class CaptionsTest : public GamePlayTest {
 protected:
  std::string captions() { return ok("get " + std::string(kCaptions))["text"]; }
  /// Turns the player to the right by `degrees` and lets a frame pass.
  void turn(float degrees) {
    world->input().addLook({degrees, 0});
    ok("step");
    ok("step");
  }
};

TEST_F(CaptionsTest, TheCryingBabyIsNamedWithItsSideAsThePlayerTurns) {
  ok("setpref opt.captions 1");
  startLevel(5);  // the baby cries from the start
  ok("aim @GamePlayManager.baby");
  ok("step");
  EXPECT_EQ(captions(), "[Baby crying]");  // ahead: no side to name
  turn(90);
  EXPECT_EQ(captions(), "[Baby crying] (left)");
  turn(90);
  EXPECT_EQ(captions(), "[Baby crying] (behind)");
  turn(90);
  EXPECT_EQ(captions(), "[Baby crying] (right)");
  // Off, nothing shows even while the baby cries.
  ok("setpref opt.captions 0");
  ok("step");
  EXPECT_EQ(captions(), "");
}

TEST_F(CaptionsTest, AThunderstormAndADemonsWhispersAreCaptioned) {
  ok("setpref opt.captions 1");
  startLevel(1);
  EXPECT_EQ(captions(), "");
  ok("set Ambience/Lightning Lightning.offmin 0.5");
  ok("set Ambience/Lightning Lightning.offMax 0.5");
  // A flash after the pause now running (up to 45 s), then the clap within 1.75 s of each flash.
  bool heard = false;
  for (int i = 0; i < 60 * 50 && !heard; ++i) {
    ok("step");
    heard = captions() == "[Thunder]";
  }
  EXPECT_TRUE(heard) << captions();
  // A short clap stays readable for a while after it started.
  ok("wait 1");
  EXPECT_NE(captions().find("[Thunder]"), std::string::npos);
  ok("wait 5");

  // Standing in the demon's spot with its whispers ahead, then behind.
  goTo("Levels/Level1/DemonSpot", 0.6);
  ok("step");
  EXPECT_NE(captions().find("[Whispers]"), std::string::npos) << captions();
  turn(180);
  EXPECT_NE(captions().find("[Whispers behind you]"), std::string::npos) << captions();
}

TEST(SoundDirection, TheSideFollowsTheListenersFacing) {
  struct Case {
    Vec3 source;
    float yaw;  // the listener's turn to the right, degrees
    const char* side;
  };
  const Case cases[] = {
      {{0, 0, 5}, 0, ""},        {{5, 0, 0}, 0, "right"},    {{-5, 0, 0}, 0, "left"},
      {{0, 0, -5}, 0, "behind"}, {{0, 3, 0.2f}, 0, ""},      {{5, 0, 0}, 90, ""},
      {{0, 0, 5}, 90, "left"},   {{-1, 0, -4}, 0, "behind"}, {{4, 0, 4}, 0, "right"},
  };
  for (const Case& c : cases) {
    // Looking down steeply changes nothing.
    for (float pitch : {0.0f, 60.0f}) {
      const Quat facing = Quat::euler({pitch, c.yaw, 0});
      EXPECT_EQ(soundDirection({0, 0, 0}, facing, c.source), c.side)
          << c.source.x << "," << c.source.z << " yaw " << c.yaw << " pitch " << pitch;
    }
  }
  SoundCaption whisper;
  whisper.caption = "[Whispers]";
  whisper.directional = true;
  whisper.behind = "[Whispers behind you]";
  EXPECT_EQ(captionLine(whisper, "behind"), "[Whispers behind you]");
  EXPECT_EQ(captionLine(whisper, "left"), "[Whispers] (left)");
  whisper.directional = false;
  EXPECT_EQ(captionLine(whisper, "left"), "[Whispers]");
}

TEST_F(CaptionsTest, ReducedFlashingMakesTheLightningASoftGlow) {
  startLevel(1);
  Light* light = world->find("Ambience/Lightning")->getComponent<Light>();
  ok("set Ambience/Lightning Lightning.offmin 1");
  ok("set Ambience/Lightning Lightning.offMax 1");
  const float full = light->intensity;
  // The pause running at the start is the scene's own; wait for the first flash, then the next.
  auto nextFlash = [&] {
    for (int i = 0; i < 60 * 50 && light->enabled(); ++i) ok("step");
    for (int i = 0; i < 60 * 50 && !light->enabled(); ++i) ok("step");
    return light->enabled() ? light->intensity : -1.0f;
  };
  EXPECT_FLOAT_EQ(nextFlash(), full);
  ok("setpref opt.reducedFlashing 1");
  EXPECT_FLOAT_EQ(nextFlash(), full * Lightning::kSoftGlowShare);
  ok("setpref opt.reducedFlashing 0");
  EXPECT_FLOAT_EQ(nextFlash(), full);
}

}  // namespace
}  // namespace nn::gameplaytest
