#include "game/ambient/bg_sound_controller.h"

#include <gtest/gtest.h>

#include "engine/core/type_builder.h"
#include "engine/runtime/engine_world.h"
#include "game/horror_test_support.h"

namespace nn::horrortest {
namespace {

// Looks the music up when its scene starts, as the menus do.
class MusicProbe : public Component {
 public:
  GameObject* found = nullptr;

 protected:
  void onStart() override { found = world().findWithTag("Music"); }
};

class BgSoundControllerTest : public HorrorWorldTest {
 protected:
  BgSoundControllerTest() { typeRegistry().add<MusicProbe, Component>("HorrorMusicProbe"); }

  /// Live objects tagged "Music", inactive ones and those waiting for destruction included.
  int musicObjects() {
    int n = 0;
    world.forEachObject([&](GameObject& o) {
      n += o.compareTag("Music");
      return true;
    });
    return n;
  }
  int heardMusic(PlayRecord::What what) {
    int n = 0;
    for (const PlayRecord& r : heard("Music")) n += r.what == what;
    return n;
  }
  GameObject* probeFound() { return obj("Probe").getComponent<MusicProbe>()->found; }
};

TEST_F(BgSoundControllerTest, ReloadingTheMenuLeavesTheFirstMusicObjectAlone) {
  load("game_horror_music_menu");
  GameObject* music = world.findWithTag("Music");
  ASSERT_NE(music, nullptr);
  const ObjectRef kept = music->ref();
  ASSERT_NE(BgSoundController::Instance(), nullptr);
  EXPECT_EQ(&BgSoundController::Instance()->object(), music);
  EXPECT_EQ(music->scene(), kKeptScene);
  EXPECT_EQ(probeFound(), music);

  load("game_horror_music_other");
  ASSERT_TRUE(kept);
  EXPECT_EQ(world.findWithTag("Music"), music);

  load("game_horror_music_menu");
  // The copy is still waiting for destruction here, yet the scene's start already saw the kept one.
  EXPECT_EQ(probeFound(), music);
  EXPECT_EQ(world.findAllWithTag("Music"), std::vector<GameObject*>{music});
  world.frame(0.02);
  EXPECT_EQ(musicObjects(), 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(world.findWithTag("Music"), music);
  EXPECT_EQ(&BgSoundController::Instance()->object(), music);

  // The music played on through both loads, and the copy never made a sound.
  EXPECT_TRUE(music->getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(heardMusic(PlayRecord::Play), 1);
  EXPECT_EQ(heardMusic(PlayRecord::Stop), 0);
  EXPECT_TRUE(lines(LogLevel::warning, "Music").empty()) << lines(LogLevel::warning, "Music")[0];
}

TEST_F(BgSoundControllerTest, TheKeptSlotGoesWithItsWorld) {
  {
    EngineWorld other(test::fixtureWorldDef(dir / "other"));
    std::string error;
    ASSERT_TRUE(other.loadScene("game_horror_music_menu", &error)) << error;
    other.frame(0);
    ASSERT_NE(BgSoundController::Instance(), nullptr);
    EXPECT_EQ(&BgSoundController::Instance()->world(), &other);
  }
  EXPECT_EQ(BgSoundController::Instance(), nullptr);
  // A later world's music takes the slot instead of removing itself.
  load("game_horror_music_menu");
  ASSERT_NE(BgSoundController::Instance(), nullptr);
  EXPECT_EQ(&BgSoundController::Instance()->object(), world.findWithTag("Music"));
  EXPECT_EQ(musicObjects(), 1);
}

}  // namespace
}  // namespace nn::horrortest
