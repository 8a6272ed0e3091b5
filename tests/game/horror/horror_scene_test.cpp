// The horror atmosphere of the real gameplay scene: demon spots in every level group that a player
// lingering in them turns into an attack and a failed level, the possessed babies staring at the
// player, and the music keeper surviving a reload as the one music object.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/media/audio.h"
#include "game/ambient/bg_sound_controller.h"
#include "game/gameplay_test_support.h"
#include "game/horror/horror_demon.h"

namespace nn::gameplaytest {
namespace {

// The index is a spot's demonNumber, and each name is also the SimpleGrabSystem field that leads
// to that attacker, so the order here has to match the numbers stored in the scene.
const char* const kAttackers[] = {"crawler", "scareCrow", "slender", "slender2"};

// Drives the scene mostly through text commands and reads the outcome back as json or straight
// from the components in the world.
class HorrorSceneTest : public GamePlayTest {
 protected:
  void play(int level) {
    startLevel(level);
    ok("click Canvas/ObjectivePanel/Window/CloseButton");
  }
  /// Paths of the demon spots of level group `level`.
  std::vector<std::string> spotsOf(int level) {
    // The levels array counts from 0, so level 4 reads levels[3].
    GameObject& group = *world->find(ok("get @LevelManager.levels[" + std::to_string(level - 1) + "]")["path"]);
    std::vector<std::string> out;
    world->forEachObject([&](GameObject& o) {
      if (o.getComponent<HorrorDemon>() && o.isDescendantOf(group)) out.push_back(o.path());
      return true;
    });
    return out;
  }
  // Only x and z are taken from the target; the height is 0. LeavingMidSequence checks the spot
  // right after this call without waiting, so the command itself has to let the spot notice the
  // move.
  void standAt(Vec3 at) { ok("move " + std::to_string(at.x) + " 0 " + std::to_string(at.z)); }
  json demon(const std::string& spot, const std::string& name) { return field(spot, "HorrorDemon." + name); }
  /// Indices 0..3 of the apparitions of `spot` that show.
  std::vector<int> apparitionsShown(const std::string& spot) {
    std::vector<int> out;
    // The field reads as a list of object paths. Returning every index that shows, not just the
    // first, makes two apparitions visible together fail a comparison with a single one.
    json list = demon(spot, "demon");
    for (size_t i = 0; i < list.size(); ++i)
      if (shown(list[i].get<std::string>())) out.push_back(static_cast<int>(i));
    return out;
  }
  bool soundPlays(const std::string& spot) { return world->find(spot)->getComponent<AudioSource>()->isPlaying(); }
  std::vector<std::string> shownAttackers() {
    std::vector<std::string> out;
    for (const char* a : kAttackers)
      if (shown(std::string("@SimpleGrabSystem.") + a)) out.push_back(a);
    return out;
  }
  bool sent(const std::string& event) {
    std::vector<std::string> all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
  // Searching backwards from position 0 can match only at the front of the name, so this catches a
  // failure of whichever level, such as level_fail_level_1.
  bool anyFailSent() {
    for (const std::string& e : events())
      if (e.rfind("level_fail", 0) == 0) return true;
    return false;
  }
};

TEST_F(HorrorSceneTest, EveryLevelGroupHasADemonSpotAndEveryAttackerIsUsed) {
  startLevel(1);
  std::set<int> numbers;
  // Only level 1 is started; the spots of the other groups are read from the same loaded scene.
  for (int level = 1; level <= 11; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::vector<std::string> spots = spotsOf(level);
    EXPECT_FALSE(spots.empty());
    for (const std::string& spot : spots) {
      const int number = demon(spot, "demonNumber");
      EXPECT_TRUE(number >= 0 && number <= 3) << spot << " " << number;
      numbers.insert(number);
      EXPECT_GE(demon(spot, "demon").size(), 4u) << spot;
      EXPECT_FALSE(demon(spot, "demonSound").is_null()) << spot;
      EXPECT_EQ(ok("get " + spot)["layer"], 2) << spot << " must not stop the aim ray";
    }
  }
  // Equality of the sets means each entry of kAttackers is called by at least one spot.
  EXPECT_EQ(numbers, (std::set<int>{0, 1, 2, 3}));
}

// A spot lies where the player can walk into it from the floor nearby, and standing just outside
// leaves it quiet.
TEST_F(HorrorSceneTest, EverySpotIsWalkedIntoFromTheFloorBesideIt) {
  for (int level = 1; level <= 11; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    play(level);
    for (const std::string& spot : spotsOf(level)) {
      // The player is put outside the spot and given a few steps, so that isNear is known to be
      // false before the walk. The walk pushes straight forward, so it also needs the teleport to
      // leave the player facing the spot.
      ok("teleport " + spot + " 2.2");
      ok("step 5");
      EXPECT_EQ(demon(spot, "isNear"), false) << spot;
      world->input().setMoveAxis({0, 1});
      // The 90 steps are a limit for a blocked way; normally the loop ends at the step that raises
      // isNear. The axis is then zeroed so the player does not walk on through the spot or into
      // the next case.
      for (int i = 0; i < 90 && !demon(spot, "isNear").get<bool>(); ++i) ok("step");
      world->input().setMoveAxis({0, 0});
      EXPECT_EQ(demon(spot, "isNear"), true) << spot << " was not entered on foot";
      // Entering only marks the player as near; the first apparition follows on a later step.
      ok("step 2");
      EXPECT_EQ(apparitionsShown(spot), std::vector<int>{0}) << spot;
      EXPECT_TRUE(soundPlays(spot)) << spot;
    }
  }
}

// The four spots of the first levels call the four attackers.
TEST_F(HorrorSceneTest, LingeringThroughTheApparitionsCallsTheMatchingAttackerAndFailsTheLevel) {
  // Level number to the demonNumber expected of its first spot; the four values cover all of
  // kAttackers.
  const std::map<int, int> demonOfLevel = {{1, 3}, {2, 2}, {4, 1}, {7, 0}};
  for (auto [level, number] : demonOfLevel) {
    SCOPED_TRACE("level " + std::to_string(level));
    play(level);
    const std::string spot = spotsOf(level).at(0);
    ASSERT_EQ(demon(spot, "demonNumber"), number);
    standAt(positionOf(spot));
    // The samples fall at 1, 4, 7 and 10 s, each about a second into an apparition's 3 s, so the
    // small delay added by every advance cannot move a sample onto the neighbouring apparition.
    for (int i = 0; i < 4; ++i) {
      wait(i == 0 ? 1 : 3);
      EXPECT_EQ(apparitionsShown(spot), std::vector<int>{i}) << "second " << 1 + 3 * i;
      EXPECT_TRUE(soundPlays(spot));
    }
    wait(1.5);  // 11.5 s in: the fourth one still shows
    EXPECT_EQ(ok("state")["state"]["isDemonActive"], false);
    // Now 12.5 s in, just past the end of the sequence at about 12.1 s.
    wait(1);
    json state = ok("state")["state"];
    EXPECT_EQ(state["isDemonActive"], true);
    EXPECT_EQ(state["activeDemon"], number);
    EXPECT_EQ(apparitionsShown(spot), std::vector<int>{});
    EXPECT_EQ(demon(spot, "isDone"), true);

    // This reaches 17 s, just short of the attack due at about 12.1 + 5 = 17.1 s; the next second
    // passes it. The margin is small, so a change to the earlier waits has to keep this sum.
    wait(4.5);
    EXPECT_EQ(shownAttackers(), std::vector<std::string>{}) << "the attack waits 5 s";
    EXPECT_TRUE(shown("Canvas/HUD/Arrow"));
    wait(1);
    EXPECT_EQ(shownAttackers(), std::vector<std::string>{kAttackers[number]});
    // Nothing of the guidance is drawn over the attacker's face.
    EXPECT_FALSE(shown("Canvas/HUD/Arrow"));
    // The attacker jumps at the player from in front of the camera.
    GameObject& cam = *world->find(ok("get @GamePlayManager.mainCam")["path"]);
    Vec3 toAttacker = positionOf(std::string("@SimpleGrabSystem.") + kAttackers[number]) - cam.position();
    // A dot product above 0.8 keeps the attacker within about 37 degrees of the camera's forward
    // direction.
    EXPECT_GT(dot(normalize(toAttacker), cam.forward()), 0.8f);
    EXPECT_FALSE(shown("@GamePlayManager.levelFailPanel"));
    wait(2);
    EXPECT_TRUE(shown("@GamePlayManager.levelFailPanel"));
    EXPECT_TRUE(sent("level_fail_level_" + std::to_string(level)));
    EXPECT_FALSE(shown("@GamePlayManager.levelCompletePanel"));
    // A failed level must not unlock the next one, so the key is still absent after each of the
    // four failures.
    EXPECT_FALSE(prefs().contains("unlockedLevels"));
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }
}

TEST_F(HorrorSceneTest, LeavingMidSequenceHidesEverythingAndKeepsTheCountedTime) {
  play(4);
  const std::string spot = spotsOf(4).at(0);
  const Vec3 outside = positionOf("#Player");
  standAt(positionOf(spot));
  // Stops half a second before the first apparition's 3 s are up, which leaves a remainder to
  // measure after the return.
  wait(2.5);
  EXPECT_EQ(apparitionsShown(spot), std::vector<int>{0});
  standAt(outside);
  EXPECT_EQ(apparitionsShown(spot), std::vector<int>{});
  EXPECT_FALSE(soundPlays(spot));
  EXPECT_EQ(demon(spot, "isNear"), false);
  const float counted = demon(spot, "countdownTimer");
  EXPECT_NEAR(counted, 2.5f, 0.1f);
  wait(5);
  EXPECT_EQ(apparitionsShown(spot), std::vector<int>{});
  // Exact equality is meant: outside the spot the timer is not touched at all.
  EXPECT_EQ(demon(spot, "countdownTimer"), counted) << "time outside does not count";
  EXPECT_EQ(ok("state")["state"]["isDemonActive"], false);

  // Back in, the first apparition only finishes its 3 s.
  standAt(positionOf(spot));
  // About 0.5 s finishes apparition 0, so at 1 s apparition 1 is already showing.
  wait(1);
  EXPECT_EQ(apparitionsShown(spot), std::vector<int>{1});
  // With 2.5 s counted earlier, the sequence of about 12.1 s needs some 9.6 s more.
  wait(8.8);  // 9.8 s in, where a fresh sequence needs 12
  EXPECT_EQ(ok("state")["state"]["isDemonActive"], true);
}

TEST_F(HorrorSceneTest, ACompletionThatComesFirstIsNotTurnedIntoAFailure) {
  play(1);
  ok("teleport @GamePlayManager.baby");
  press();
  wait(2.5);
  ASSERT_TRUE(shown("@GamePlayManager.levelCompletePanel"));
  // With the baby in the hand the player lingers in the demon's corner through the attack.
  standAt(positionOf(spotsOf(1).at(0)));
  // Covers the whole sequence, the 5 s before the attack and the time in which a failure panel
  // would have come up.
  wait(12.5 + 5 + 2.5);
  // Shows that the demon did run its course, so the missing failure below is not due to a spot
  // that stayed idle.
  EXPECT_EQ(ok("state")["state"]["isDemonActive"], true);
  EXPECT_TRUE(shown("@GamePlayManager.levelCompletePanel"));
  EXPECT_FALSE(shown("@GamePlayManager.levelFailPanel"));
  EXPECT_FALSE(anyFailSent());
  EXPECT_TRUE(sent("level_complete_level_1"));
  EXPECT_EQ(prefs()["unlockedLevels"], 2);
}

TEST_F(HorrorSceneTest, PossessedBabiesLookAtThePlayer) {
  for (int level : {6, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    play(level);
    // The field names count from 0 as well: level 6 uses lvl5HorrorBaby and level 10 uses
    // lvl9HorrorBaby.
    const std::string baby = ok("get @LevelManager.lvl" + std::to_string(level - 1) + "HorrorBaby")["path"];
    EXPECT_EQ(field(baby, "HeadLookAt.target"), ok("get @GamePlayManager.mainCam")["path"]);
    world->find(baby)->setActive(true);  // as the axe scene shows it
    ok("teleport " + baby + " 1.5");
    ok("step 10");
    GameObject& head = *world->find(baby + "/Head");
    Vec3 toEye = normalize(positionOf("@GamePlayManager.mainCam") - head.position());
    // Above 0.95 means within about 18 degrees of the direction to the camera.
    EXPECT_GT(dot(head.forward(), toEye), 0.95f) << "the head faces the player's eyes";
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }
}

TEST_F(HorrorSceneTest, AReloadKeepsExactlyOneMusicObject) {
  startLevel(3);
  GameObject* music = world->findWithTag("Music");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->parent(), nullptr);
  ASSERT_NE(BgSoundController::Instance(), nullptr);
  EXPECT_EQ(&BgSoundController::Instance()->object(), music);
  // The raw pointer and the source reference would dangle if a reload destroyed the object. This
  // handle is tested after each load, before either is used again.
  const ObjectRef kept = music->ref();
  AudioSource& source = *music->getComponent<AudioSource>();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.loop);
  EXPECT_EQ(source.volume(), 0) << "the gameplay mutes the music";

  for (int i = 0; i < 2; ++i) {
    // Without this the volume would still be 0 from before, and the last check of the loop would
    // prove nothing about the reload.
    source.setVolume(1);  // as the menu leaves it
    ok("load GamePlay");
    ok("step 2");
    ASSERT_TRUE(kept) << "reload " << i;
    // Counted over all objects because findWithTag returns a single one and would not reveal a
    // second.
    int tagged = 0;
    world->forEachObject([&](GameObject& o) {
      tagged += o.compareTag("Music");
      return true;
    });
    EXPECT_EQ(tagged, 1) << "reload " << i;
    EXPECT_EQ(world->findWithTag("Music"), music);
    EXPECT_EQ(&BgSoundController::Instance()->object(), music);
    EXPECT_TRUE(source.isPlaying()) << "the music plays on";
    EXPECT_EQ(source.volume(), 0) << "the reloaded gameplay muted the kept music, not its copy";
  }
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace nn::gameplaytest
