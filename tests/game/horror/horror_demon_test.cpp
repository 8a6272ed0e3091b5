#include "game/horror/horror_demon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/physics/collider.h"
#include "game/horror_test_support.h"

namespace nn::horrortest {
namespace {

class HorrorDemonTest : public HorrorWorldTest {
 protected:
  void SetUp() override { load("game_horror_demons"); }

  /// Index of the one apparition of `spot` that shows, -1 for none, -2 for more than one.
  int shown(const std::string& spot) {
    int found = -1;
    for (int i = 0; i < 4; ++i)
      if (obj(spot + "/D" + std::to_string(i)).activeSelf()) found = found == -1 ? i : -2;
    return found;
  }
  void place(const std::string& mover, Vec3 at) { obj(mover).setPosition(at); }
  double now() { return world.clock().time(); }
  /// Runs frames until apparition `index` of `spot` shows; returns when, or -1 after `limit` seconds.
  double untilShown(const std::string& spot, int index, double limit = 5) {
    const double until = now() + limit;
    while (now() < until) {
      world.frame(0.02);
      if (shown(spot) == index) return now();
    }
    return -1;
  }
  /// Runs frames until the demon flag rises; returns when, or -1 after `limit` seconds.
  double untilDemonActive(double limit) {
    const double until = now() + limit;
    while (now() < until) {
      world.frame(0.02);
      if (GameConstants::isDemonActive) return now();
    }
    return -1;
  }
  int count(const std::string& path, PlayRecord::What what, double from = 0) {
    int n = 0;
    for (const PlayRecord& r : heard(path)) n += r.what == what && r.time >= from;
    return n;
  }
};

TEST_F(HorrorDemonTest, StayingThroughTheFourApparitionsRaisesTheDemonFlag) {
  const double entered = now();
  place("Player", {0, 0, 0});
  std::vector<double> firstShown(4, -1);
  double doneAt = -1;
  while (now() < entered + 14) {
    world.frame(0.02);
    const int s = shown("Spot1");
    ASSERT_NE(s, -2) << "two apparitions at " << now();
    if (doneAt >= 0) {
      EXPECT_EQ(s, -1) << "apparition back after completion at " << now();
      continue;
    }
    if (s >= 0 && firstShown[static_cast<size_t>(s)] < 0) firstShown[static_cast<size_t>(s)] = now();
    if (GameConstants::isDemonActive) doneAt = now();
  }
  ASSERT_GE(doneAt, 0);
  // Enter, then the first stay, then apparition 0; each one stays 3 s plus the step that advances.
  EXPECT_NEAR(firstShown[0] - entered, 0.06, 0.03);
  for (size_t k = 1; k < 4; ++k) EXPECT_NEAR(firstShown[k] - firstShown[k - 1], 3.02, 0.05) << "apparition " << k;
  EXPECT_NEAR(doneAt - firstShown[3], 3.0, 0.05);
  EXPECT_NEAR(doneAt - entered, 12.1, 0.1);
  EXPECT_EQ(GameConstants::activeDemon, 2);

  // Requested on every step of the sequence, the looping sound started once and was never cut.
  EXPECT_EQ(count("Spot1/Sound", PlayRecord::Play) - count("Spot1/Sound", PlayRecord::Play, doneAt), 1);
  EXPECT_EQ(count("Spot1/Sound", PlayRecord::Stop) - count("Spot1/Sound", PlayRecord::Stop, doneAt), 0);
  // Done, with the player still inside: requested on each stay, stopped on each step.
  const int plays = count("Spot1/Sound", PlayRecord::Play, doneAt);
  const int stops = count("Spot1/Sound", PlayRecord::Stop, doneAt);
  EXPECT_GT(plays, 80);
  EXPECT_LE(std::abs(plays - stops), 1);
  EXPECT_TRUE(heard("Spot2/Sound").empty());
}

TEST_F(HorrorDemonTest, LeavingMidSequenceHidesEverythingAndKeepsTheCountedTime) {
  place("Player", {0, 0, 0});
  ASSERT_GE(untilShown("Spot1", 2, 8), 0);
  runFor(1.0);  // about a second of apparition 2
  ASSERT_EQ(shown("Spot1"), 2);

  place("Player", {0, 0, -20});
  frames(2);
  EXPECT_EQ(shown("Spot1"), -1);
  EXPECT_FALSE(obj("Spot1/Sound").getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(heard("Spot1/Sound").back().what, PlayRecord::Stop);
  runFor(2.0);
  EXPECT_EQ(shown("Spot1"), -1);
  EXPECT_FALSE(GameConstants::isDemonActive);

  // Back in: apparition 0 at once, and the second counted before leaving still counts.
  const double back = now();
  place("Player", {0, 0, 0});
  const double first = untilShown("Spot1", 0, 1);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(first - back, 0.06, 0.03);
  EXPECT_TRUE(obj("Spot1/Sound").getComponent<AudioSource>()->isPlaying());
  const double second = untilShown("Spot1", 1, 4);
  ASSERT_GE(second, 0);
  EXPECT_NEAR(second - first, 2.0, 0.1);
}

TEST_F(HorrorDemonTest, AnApparitionIndexWrittenPastTheLastEndsTheSequenceWithoutWrapping) {
  // The console writes any field; an index at or past the last apparition, due to advance, ends it.
  for (int index : {3, 7, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(index);
    GameConstants::resetForTests();
    load("game_horror_demons");
    place("Player", {0, 0, 0});
    ASSERT_GE(untilShown("Spot1", 0, 1), 0);
    auto& demon = *obj("Spot1").getComponent<HorrorDemon>();
    demon.currentDemon = index;
    demon.countdownTimer = HorrorDemon::kShowSeconds;
    frames(2);
    EXPECT_TRUE(demon.isDone);
    EXPECT_TRUE(GameConstants::isDemonActive);
    EXPECT_EQ(shown("Spot1"), -1);
  }
}

TEST_F(HorrorDemonTest, OnlyThePlayerCounts) {
  frames(1);
  // Nobody near: apparitions 0 to 2 are hidden from the first step (D1 starts shown in the scene).
  EXPECT_EQ(shown("Spot1"), -1);

  place("Stranger", {0, 0, 0});
  const double until = now() + 13;
  while (now() < until) {
    world.frame(0.02);
    ASSERT_EQ(shown("Spot1"), -1) << now();
  }
  EXPECT_FALSE(GameConstants::isDemonActive);
  EXPECT_EQ(GameConstants::activeDemon, 0);
  EXPECT_TRUE(heard("Spot1/Sound").empty());
}

TEST_F(HorrorDemonTest, TheLaterOfTwoCompletedEncountersPicksTheAttacker) {
  place("Player", {20, 0, 0});
  ASSERT_GE(untilDemonActive(13), 0);
  EXPECT_EQ(GameConstants::activeDemon, 3);

  place("Player", {0, 0, 0});
  const double until = now() + 13;
  while (now() < until && shown("Spot1") != 3) world.frame(0.02);
  runFor(3.2);
  EXPECT_EQ(GameConstants::activeDemon, 2);
  EXPECT_TRUE(GameConstants::isDemonActive);
  EXPECT_EQ(shown("Spot1"), -1);
  EXPECT_EQ(shown("Spot2"), -1);
}

TEST_F(HorrorDemonTest, TooFewApparitionsIsOneErrorNamingTheSpot) {
  GameObject* spot = world.createObject("ShortSpot");
  auto* demon = spot->addComponent<HorrorDemon>();
  for (int i = 0; i < 3; ++i) demon->demon.push_back(world.createObject("A" + std::to_string(i), spot));
  frames(50);
  const auto errors = lines(LogLevel::error, "ShortSpot");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("needs 4 apparitions in demon, has 3"), std::string::npos) << errors[0];
  EXPECT_FALSE(demon->enabled());
}

}  // namespace
}  // namespace nn::horrortest
