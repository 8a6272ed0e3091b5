#pragma once
// The facade that menus and the level flow call instead of the ad networks.
// Each operation tests the remote switch enableAds where noted and forwards to
// the live ads manager (AdsManagerState::instance) or the app-open manager;
// where that manager does not exist, the operation does nothing. Main thread.
#include <functional>

#include "ads/ad_handler.h"
#include "engine/core/component.h"

namespace nn {

/// A component type that is never instantiated for its state: use the static operations.
class R4MAdHandler : public Component {
 public:
  /// Consent answered (the argument is not read): the first call of the process sets
  /// GameConstants::firstTimeCheck and calls showBanner; later calls do nothing.
  static void init(bool consent);
  /// enableAds: the first small banner, and the second when the manager's doubleBanner is set.
  static void showBanner();
  /// Whatever enableAds says: hides the first small banner, and the second with doubleBanner.
  static void hideBanner();
  /// enableAds: the loading overlay, then the interstitial.
  static void ShowInterstitial();
  /// enableAds: the app-open ad of the app-open manager.
  static void ShowOpenAd();
  /// enableAds: the medium banner at its default anchor, then hides the first small banner.
  static void showMREC();
  /// Whatever enableAds says: shows the first small banner again, then hides the medium banner.
  static void hideMREC();
  /// The rewarded level skip, whatever enableAds says: asks the manager for a rewarded
  /// interstitial with `success` and `failure`. Without a manager it writes a line to the debug log
  /// and calls `failure`.
  static void showConsoliRewarded(RewardUserDelegate success, std::function<void()> failure);
};

}  // namespace nn
