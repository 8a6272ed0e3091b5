#pragma once
// The ads manager: the one concrete AdHandler. It lives in the startup scene, keeps itself across
// every scene load (a second copy removes itself), starts both ad networks in a fixed order and
// runs the interstitial and the two rewarded formats with their fallbacks.
//
// Threads: the networks may answer on a thread of their own. Their handlers write log lines and
// send analytics there and post everything else to the main thread (the world's main-thread
// queue); no status, field, scene or preference changes anywhere else.
//
// The networks come from adnet::adNetworks(), as interfaces only; without installed networks the
// manager starts nothing and every show request finds nothing loaded.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_handler.h"
#include "ads/ad_hook.h"
#include "ads/tovix_id.h"
#include "engine/core/main_thread_queue.h"
#include "platform/ads/ads_config.h"
#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"
#include "platform/analytics/analytics_service.h"

namespace nn {

class AdsManager : public AdHandler {
 public:
  saveADPos banner1 = saveADPos::Top;  ///< anchor of the first small banner
  saveADPos banner2 = saveADPos::Top;  ///< anchor of the second small banner
  TOVixID AndroidTovix_ID;             ///< production ad unit ids
  TOVixID IosAndroid_ID;               ///< ids for the other mobile platform; never selected
  TOVixID TestTovix_ID;                ///< test ad unit ids (EnableTestModeAds)
  bool doubleBanner = false;           ///< whether the second small banner is used at all
  TOVixID TOVIX_ID;                    ///< the set in use, chosen when the manager is created
  /// The primary network has finished initialising; every primary load and show requires it.
  bool isTovixInitialized = false;

  /// The live ads manager (see AdsManagerState::instance), or null.
  static AdsManager* instance();

  // Start-up.
  /// With enableAds: InitTovix, then InitializeAds.
  void InitializeSDK();
  /// Starts the primary network; when it is ready, the rewarded formats and the app-open ad load
  /// at once and InitializeRemainingAds follows 3 game seconds later.
  void InitTovix();
  /// Starts the secondary network with the set's game id, in test mode with EnableTestModeAds.
  void InitializeAds();
  /// The banners, then the interstitial.
  void InitializeRemainingAds();

  // The analytics and remote-configuration service (ads_manager_remote_config.cpp), started once per
  // run, only when the device was online at start. All switch writes happen on the main thread.
  /// The dependency check; when available the user property, collection and the defaults follow.
  void InitializeCindral();
  /// Registers the eight defaults; once they are in, the fetch.
  void InitializeRemoteConfig();
  /// Fetches fresh values (never a cached answer); FetchComplete runs on the main thread.
  Task<void> FetchDataAsync();
  /// Logs the fetch's outcome, then activates and copies the values, or logs why not.
  void FetchComplete(const Task<void>& fetch);
  /// Copies the eight values in force into the game state.
  void DisplayData();

  // Interstitial.
  bool IsInterstitialAdReady() override;
  void LoadInterstitialAd() override;
  void showWaitInterstitial() override;
  void ShowInterstitialAd() override;

  // Banners (ads_manager_banners.cpp, ads_manager_medium_banner.cpp). Each is one view, loaded
  // once and kept hidden until shown; a failed load is asked again later. A banner's key reads 5
  // only while its view is on screen with an ad in it: one shown before its ad came writes 5 when
  // the ad arrives.
  bool IsSmallFirstBannerReady() override;
  void Load_SmallBanner1() override;
  void Show_SmallBanner1() override;
  void Hide_SmallBanner1Event() override;
  bool IsSecondBannerReady() override;
  void Load_SmallBanner2() override;
  void Show_SmallBanner2() override;
  void Hide_SmallBanner2Event() override;
  bool IsMediumBannerReady() override;
  void LoadMediumBanner() override;
  void ShowMediumBanner(saveADPos position) override;
  void ShowMediumBanner() override;
  void HideMediumBannerEvent() override;
  // For interface bindings; the game's own code goes through the facade.
  /// The first small banner, then the second with doubleBanner.
  void ShowBanner();
  /// Hides the first small banner, then the second with doubleBanner.
  void HideBothBanners();
  void HideBanner1();
  void HideBanner2();

  // Rewarded video and rewarded interstitial. A reward is granted once, when the network reports
  // it earned; a failure runs the request's failure callback; either way the request's callbacks
  // are dropped after the ad, so a later ad never runs them.
  bool IsRewardedAdReady() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo(RewardUserDelegate callback) override;
  void ShowRewardedVideo(std::function<void()> success, std::function<void()> fail);
  void LoadRewardedInterstitial() override;
  void ShowRewardedInterstitialAd(RewardUserDelegate callback) override;
  bool IsRewardedInterstitialAdReady() override;
  /// The rewarded level skip: the rewarded interstitial, else a loaded rewarded video; with
  /// nothing loaded anywhere `fail` runs at once.
  void ShowRewardedInterstitial(RewardUserDelegate success, std::function<void()> fail) override;
  void ShowRewardedInterstitial();

  /// The network the loaded ad of `format` comes from; none when none is loaded (and for the
  /// formats this manager does not serve).
  std::optional<adnet::Network> sourceOf(adnet::Format format) const;

 protected:
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 public:
  // The manager's own state, public only so the reflection (the console, tests) can read it.
  bool rewardedInterstitialHighECPMLoaded = false;
  // Which network is each format's source; exactly one of each pair is true.
  bool Interstitial_HighEcpm = true, LumexAds = false;
  bool RewardVideo_High_Ecpm = true, LumexRewarded = false;
  /// The analytics service's handle, once its dependency check succeeded.
  AnalyticsApp app;
  /// The defaults are registered (nothing reads it).
  bool isCindralInitialized = false;
  // The banner views hold an ad (their last load succeeded); a load is refused while set.
  bool isSmallBannerLoadedFirst = false, isSmallBannerLoadedSecond = false, isMediumBannerLoaded = false;

 private:
  enum Slot {
    kInterstitialSlot,
    kRewardedSlot,
    kRewardedInterstitialSlot,
    kBanner1Slot,
    kBanner2Slot,
    kMediumBannerSlot,
    kSlotCount
  };
  using AdPtr = std::shared_ptr<adnet::FullScreenAd>;
  using BannerPtr = std::shared_ptr<adnet::BannerView>;
  struct SmallBanner;

  /// Hands work to the main thread from wherever a network calls; it runs only while the
  /// manager lives. Copyable, safe to call from any thread.
  struct Poster {
    MainThreadQueue* queue = nullptr;
    Ref<AdsManager> self;
    void operator()(std::function<void(AdsManager&)> work) const;
  };
  Poster poster() { return {queue_, Ref<AdsManager>(this)}; }

  adnet::PrimaryNetwork* primary() const;
  adnet::SecondaryNetwork* secondary() const;
  bool online() const;
  Routine InitializeWithTimeDelay();

  // Retries of a slot whose load failed or could not go out: 5 real seconds, doubling up to 60.
  void retryLater(Slot slot);
  void loadSucceeded(Slot slot) { retryDelay_[slot] = kFirstRetry; }
  Routine retryLoad(Slot slot, float delay);
  void load(Slot slot);

  // The secondary network's callbacks, on the main thread.
  adnet::SecondaryLoadListener loadListener();
  adnet::SecondaryShowListener showListener();
  void OnInitializationComplete();
  void OnInitializationFailed(adnet::SecondaryInitError error, const std::string& message);
  void OnAdLoaded(const std::string& placement);
  void OnAdFailedToLoad(const std::string& placement, adnet::SecondaryLoadError error, const std::string& message);
  void OnShowFailure(const std::string& placement, adnet::SecondaryShowError error, const std::string& message);
  void OnShowComplete(const std::string& placement, adnet::CompletionState state);

  // Interstitial (ads_manager_interstitial.cpp).
  void onInterstitialLoaded(AdPtr ad, std::optional<adnet::AdError> error);
  void attachInterstitialEvents(adnet::FullScreenAd& ad);
  bool interstitialAvailable();
  void hideOverlay();

  // Rewarded (ads_manager_rewarded.cpp).
  void onRewardedLoaded(AdPtr ad, std::optional<adnet::AdError> error);
  void attachRewardedEvents(adnet::FullScreenAd& ad);
  void onRewardedInterstitialLoaded(AdPtr ad, std::optional<adnet::AdError> error);
  void RegisterEventHandlers(adnet::FullScreenAd& ad);
  bool rewardedVideoAvailable();
  void showRewardedVideoStep();
  void showRewardedInterstitialStep();
  /// Runs the request's reward once and drops the request.
  void grantReward();
  /// Runs the request's failure once and drops the request.
  void failReward();
  void dropReward();

  // Small banners (ads_manager_banners.cpp): the first (0) and the second (1) share one path.
  SmallBanner smallBanner(int which);
  void loadSmallBanner(const SmallBanner& b);
  void showSmallBanner(const SmallBanner& b);
  void hideSmallBanner(const SmallBanner& b);
  void onSmallBannerLoaded(int which, const adnet::BannerView* view, bool loaded);
  /// Puts a shown view's newly arrived ad on screen at `anchor` and marks its key shown.
  void showArrivedAd(adnet::BannerView& view, saveADPos anchor, const char* key);
  // Medium banner (ads_manager_medium_banner.cpp).
  void attachMediumBannerEvents(const BannerPtr& view);
  void onMediumBannerLoaded(const adnet::BannerView* view, bool loaded);

  // Remote configuration, on whichever thread the service ends its tasks: they reach the manager
  // only through `post`.
  static void registerDefaults(AnalyticsService& service, Poster post);

  static constexpr float kFirstRetry = 5, kLastRetry = 60;

  // Loaded ads.
  AdPtr Interstitial_High_Ecpm;
  AdPtr rewardBasedVideo;
  AdPtr rewardedInterstitialAd;
  // The secondary network's placements loaded and not yet shown.
  bool lumexInterstitialLoaded_ = false;
  bool lumexRewardedLoaded_ = false;
  // Fallback hooks: one entry per primary load request still listed.
  AdHook Int_Lumex, RewardVideo_Lumex;

  // The open rewarded request: success/failure pair or delegate.
  std::function<void()> successAction, failAction;
  RewardUserDelegate NotifyReward;

  // Banner views: the first and second small banner, the medium rectangle.
  BannerPtr SmallBanner_L_Low_ECPM, SmallBanner_R_Low_ECPM, MediumBannerLowEcpm;
  // A show call asked for the banner and no hide since: it goes on screen once its ad is in.
  std::array<bool, 2> smallBannerShown_{};
  bool mediumBannerShown_ = false;
  saveADPos mediumBannerAnchor_ = saveADPos::BottomLeft;

  MainThreadQueue* queue_ = nullptr;
  bool duplicate_ = false;  // a second copy, on its way out
  std::array<float, kSlotCount> retryDelay_ = [] {
    std::array<float, kSlotCount> a{};
    a.fill(kFirstRetry);
    return a;
  }();
  std::array<bool, kSlotCount> retryPending_{};
};

}  // namespace nn
