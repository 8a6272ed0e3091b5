// The test-ad screen: the card it puts up for the ad on screen, its countdown and close control,
// the rewarded ad's reward moment, and the application's pause callbacks around each ad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ad_face_support.h"

namespace nn::adface {
namespace {

using adnet::FullScreenKind;
using ::testing::ElementsAre;

// Puts the test-ad screen on the fixture's world. The base class is constructed first, so the
// world and the ad networks already exist when the screen is installed on them.
class TestAdScreenTest : public AdFaceTest {
 protected:
  // The networks deliver from their own thread, as in the game.
  TestAdScreenTest() : AdFaceTest(adnet::Delivery::Worker), screen(installTestAdScreen(world, *ads)) {}
  // Asks the host afresh on each call and gives null while no ad is up, so checks made after a
  // frame or a press see the current card.
  const OverlayCard* card() { return world.system<OverlayCardHost>().card(); }
  TestAdScreen& screen;
};

TEST_F(TestAdScreenTest, AnInterstitialIsLabelledAndClosesOnlyAfterItsCountdownWithThePauseCallbacksAroundIt) {
  EXPECT_EQ(card(), nullptr);
  auto ad = showPrimary(FullScreenKind::Interstitial, "unit-inter-1");
  ASSERT_NE(card(), nullptr);
  EXPECT_EQ(card()->heading, "TEST AD");
  EXPECT_THAT(card()->lines, ElementsAre("Interstitial", "Network: primary", "Unit: unit-inter-1",
                                         "Simulated: no real ad network was asked"));
  EXPECT_EQ(card()->notice, "Close in 5 s");
  EXPECT_FALSE(card()->buttonEnabled);
  EXPECT_TRUE(world.applicationPaused());
  EXPECT_EQ(recorder->seen, std::vector<std::string>{"pause"});

  // The argument is in seconds: four of the five have passed, so one is left and the press below
  // is refused, leaving the ad up. One more second clears the notice and enables the button.
  frames(4);
  EXPECT_EQ(card()->notice, "Close in 1 s");
  EXPECT_FALSE(world.system<OverlayCardHost>().press()) << "too early: the countdown has not run out";
  EXPECT_TRUE(ads->showing());
  frames(1);
  EXPECT_TRUE(card()->buttonEnabled);
  EXPECT_EQ(card()->notice, "");
  EXPECT_TRUE(world.system<OverlayCardHost>().press());
  frames(1.0 / 60);
  EXPECT_EQ(card(), nullptr);
  EXPECT_FALSE(ads->showing());
  EXPECT_FALSE(world.applicationPaused());
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(TestAdScreenTest, ARewardedAdShowsTheRewardEarnedMomentAndItsCloseGrantsTheReward) {
  auto ad = showPrimary(FullScreenKind::RewardedInterstitial, "unit-ri");
  EXPECT_EQ(card()->lines[0], "Rewarded interstitial");
  EXPECT_EQ(card()->notice, "Reward in 8 s");
  EXPECT_FALSE(card()->noticeHighlighted);
  // Half a second short of the eight, the press is still refused; the next 0.5 completes the
  // countdown.
  frames(7.5);
  EXPECT_FALSE(screen.press());
  frames(0.5);
  EXPECT_EQ(card()->notice, "Reward earned");
  EXPECT_TRUE(card()->noticeHighlighted);
  EXPECT_TRUE(card()->buttonEnabled);
  EXPECT_EQ(rewards, 0) << "the reward comes as the ad closes, as the network sends it";
  EXPECT_TRUE(screen.press());
  frames(1.0 / 60);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(TestAdScreenTest, TheScreenFollowsAnAdLeftFromTheConsoleAndTellsTwoShowsOfOneUnitApart) {
  auto first = showPrimary(FullScreenKind::Interstitial, "same-unit");
  // The card goes at once, without a frame in between.
  ok("ads close");
  EXPECT_EQ(card(), nullptr);
  // Closed and the next shown between two frames: still back and away again, and a fresh countdown.
  auto second = loadPrimary(FullScreenKind::Interstitial, "same-unit");
  auto third = loadPrimary(FullScreenKind::Interstitial, "same-unit");
  second->show();
  // Three seconds into the second ad its countdown would stand at 2. The third ad has the same
  // unit and follows with no frame between, so reading 5 again proves the screen noticed a new
  // show.
  frames(3);
  ads->closeAd();
  third->show();
  frames(1.0 / 60);
  EXPECT_EQ(card()->notice, "Close in 5 s");
  // Two finished ads give a pause and a resume each; the third is still open, hence the lone last
  // pause.
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume", "pause", "resume", "pause"}));
}

// The application is already paused when the ad appears, so the ad adds no second pause, and
// closing it must not resume on the player's behalf. Resuming is refused while the ad is up and
// works afterwards, which leaves exactly one pause and one resume.
TEST_F(TestAdScreenTest, AnAdShownWhileThePlayerIsAwayLeavesTheirComingBackToThem) {
  ok("pause_app");
  auto ad = showPrimary(FullScreenKind::Interstitial, "i");
  EXPECT_NE(card(), nullptr);
  EXPECT_THAT(fails("resume_app"), ::testing::HasSubstr("interstitial ad is on screen"));
  ok("ads close");
  EXPECT_TRUE(world.applicationPaused());
  ok("resume_app");
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace nn::adface
