#pragma once
// What every ad format offers (load, ready test, show, hide), the load status
// of each ad slot, the reward callback and the banner anchors. The ads manager
// is the one concrete AdHandler.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace nn {

/// Told that a reward is due; passed by the caller of a rewarded show.
using RewardUserDelegate = std::function<void()>;

/// Load status of one ad slot, and the process-wide status of each slot. Only Loading has an
/// effect: a load request for a slot that is Loading is refused. Main thread.
struct AdsLoadingStatus {
  enum Value : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

  static inline Value rAdStatus = NotLoaded;             ///< rewarded video
  static inline Value riAdStatus = NotLoaded;            ///< rewarded interstitial
  static inline Value iAdStatus = NotLoaded;             ///< interstitial
  static inline Value smallBannerStatus = NotLoaded;     ///< first small banner
  static inline Value small2ndBannerStatus = NotLoaded;  ///< second small banner
  static inline Value mediumBannerStatus = NotLoaded;    ///< medium rectangle banner

  /// Every slot back to NotLoaded.
  static void resetForTests();
};

/// Screen anchors of a banner; the values go to the ad network, the names into the "AdPosition"
/// preference.
enum class saveADPos : std::int32_t { Top = 0, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

template <>
struct EnumTraits<saveADPos> {
  static const EnumInfo& info();
};
/// The member name ("BottomLeft"), as the preference holds it.
const char* saveADPosName(saveADPos position);
/// The anchor named `name` (exact case), or nullopt.
std::optional<saveADPos> parseSaveADPos(std::string_view name);

class AdHandler : public Component {
 public:
  /// Test ad unit ids and the secondary network in test mode.
  bool EnableTestModeAds = false;
  /// Copied into the module's debug-log switch at start-up; true silences the module's lines.
  bool DisableDebugLogs = true;
  /// The short loading overlay shown before an interstitial (carries a LoadingScreen).
  ObjectRef Loading;

  virtual bool IsInterstitialAdReady() = 0;
  virtual void ShowInterstitialAd() = 0;
  /// Shows the loading overlay; the interstitial follows it.
  virtual void showWaitInterstitial() = 0;
  virtual void LoadInterstitialAd() = 0;
  virtual bool IsSmallFirstBannerReady() = 0;
  virtual void Load_SmallBanner1() = 0;
  virtual void Show_SmallBanner1() = 0;
  virtual void Hide_SmallBanner1Event() = 0;
  virtual bool IsSecondBannerReady() = 0;
  virtual void Load_SmallBanner2() = 0;
  virtual void Show_SmallBanner2() = 0;
  virtual void Hide_SmallBanner2Event() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void ShowMediumBanner(saveADPos position) = 0;
  /// Shows the medium banner at its default anchor (bottom-left).
  virtual void ShowMediumBanner() = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual bool IsRewardedAdReady() = 0;
  virtual void LoadRewardedVideo() = 0;
  /// `callback` runs when the reward is due.
  virtual void ShowRewardedVideo(RewardUserDelegate callback) = 0;
  virtual void LoadRewardedInterstitial() = 0;
  virtual void ShowRewardedInterstitialAd(RewardUserDelegate callback) = 0;
  virtual bool IsRewardedInterstitialAdReady() = 0;
  /// The rewarded level skip: `success` when the reward is due, `failure` when the ad fails;
  /// neither when no rewarded interstitial is loaded.
  virtual void ShowRewardedInterstitial(RewardUserDelegate success, std::function<void()> failure) = 0;

  /// Alternates: a rewarded video on the first call, a rewarded interstitial on the next, and so on,
  /// whatever each outcome.
  void ShowRewardedAdsBoth(RewardUserDelegate callback);
  /// ShowRewardedAdsBoth with GiveReward as the reward; for interface buttons.
  void ShowRewardVideo();
  /// Writes "RewardGiven" to the debug log.
  void GiveReward();

  // Its own state, not a scene setting; public only so the reflection table (the console's
  // state and setstate) can name it.
  int a = 0;  // 0: video next, 1: rewarded interstitial next
};

}  // namespace nn
