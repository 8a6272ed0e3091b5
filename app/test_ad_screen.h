#pragma once
// The face of the simulated ad networks: the full-screen ad on screen shown as a clearly labelled
// test ad on an overlay card (its format, network and unit id), with a close control after a
// countdown and, for a rewarded ad, a "Reward earned" moment once its time has run. As a phone
// does for an ad, the application goes to the background when one comes on screen and comes back
// when it leaves, so the components' pause callbacks run around it.
//
// It follows what the simulation has on screen, however an ad leaves (the card's button, the
// console's `ads close` / `ads watch`, a scripted viewer), at the end of every frame. Headless the
// card is kept up to date as well and only never drawn.
#include <optional>

#include "engine/core/world_system.h"
#include "platform/ads/simulated_ads.h"

namespace nn {

class World;
struct OverlayCard;

struct TestAdScreenOptions {
  /// Real seconds before an interstitial or app-open ad may be closed.
  double closeAfterSeconds = 5;
  /// Real seconds a rewarded ad runs before its reward is earned and it may be closed.
  double rewardAfterSeconds = 8;
};

/// "Interstitial", "Banner 1", "Medium rectangle", ...: how a test ad names its format.
const char* adFormatTitle(adnet::Format f);

class TestAdScreen : public WorldSystem {
 public:
  /// `world` must carry an OverlayCardHost (every EngineWorld does); `ads` must outlive its frames.
  TestAdScreen(World& world, adnet::SimulatedAds& ads, TestAdScreenOptions options = {});

  void onFrameEnd() override;

  /// Real seconds until the close control is allowed (0 once it is); none without an ad on screen.
  std::optional<double> secondsLeft() const;
  /// The viewer presses the close control: an interstitial or app-open ad closes, a rewarded ad
  /// whose time has run is watched to the end (its reward earned). False, changing nothing, before
  /// the countdown has run out or with no ad on screen.
  bool press();

 private:
  OverlayCard card();

  World& world_;
  adnet::SimulatedAds& ads_;
  TestAdScreenOptions options_;
  std::optional<adnet::ShownAd> ad_;
  double shownAt_ = 0;       // the world's real clock when it came on screen
  bool pausedByAd_ = false;  // the ad, not the player, sent the application to the background
};

/// Installs a TestAdScreen into `world` and returns it.
TestAdScreen& installTestAdScreen(World& world, adnet::SimulatedAds& ads, TestAdScreenOptions options = {});

}  // namespace nn
