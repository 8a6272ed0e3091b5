/*
 * Fills the reflection table with the ads components: each type's name and base and, for some, the
 * fields and operations that can be reached by name. One function holds all the entries, and
 * registerAdsTypes runs it a single time, after the engine's types. AdsManagerState::instance
 * depends on the result: with no manager stored, it looks AdHandler up in this table and returns
 * null if the entry is missing.
 */
#include "ads/ads_types.h"

#include <mutex>

#include "ads/ad_handler.h"
#include "ads/ads_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/cindral_init.h"
#include "ads/gdpr_manager.h"
#include "ads/load_interstitial.h"
#include "ads/loading_screen.h"
#include "ads/log_helper.h"
#include "ads/r4m_ad_handler.h"
#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"

namespace nn {

namespace {

// The quoted text is what a lookup by name sees. Renaming a C++ member therefore does not rename
// its entry, while changing the text breaks callers that use it, such as the facade's call of
// "ShowAppOpenAd". The member addresses are taken in a free function, so a listed member has to be
// accessible from here.
void addAdsTypes() {
  TypeRegistry& r = typeRegistry();
  using H = AdHandler;
  // ShowMediumBanner is overloaded: the app-open manager calls it with a position, while the
  // operation takes no argument. The cast picks that overload, since the bare member address would
  // be ambiguous.
  r.add<AdHandler, Component>("AdHandler")
      .field("EnableTestModeAds", &H::EnableTestModeAds)
      .field("DisableDebugLogs", &H::DisableDebugLogs)
      .field("Loading", &H::Loading)
      .field("a", &H::a)
      .op("IsInterstitialAdReady", &H::IsInterstitialAdReady)
      .op("ShowInterstitialAd", &H::ShowInterstitialAd)
      .op("showWaitInterstitial", &H::showWaitInterstitial)
      .op("LoadInterstitialAd", &H::LoadInterstitialAd)
      .op("IsSmallFirstBannerReady", &H::IsSmallFirstBannerReady)
      .op("Load_SmallBanner1", &H::Load_SmallBanner1)
      .op("Show_SmallBanner1", &H::Show_SmallBanner1)
      .op("Hide_SmallBanner1Event", &H::Hide_SmallBanner1Event)
      .op("IsSecondBannerReady", &H::IsSecondBannerReady)
      .op("Load_SmallBanner2", &H::Load_SmallBanner2)
      .op("Show_SmallBanner2", &H::Show_SmallBanner2)
      .op("Hide_SmallBanner2Event", &H::Hide_SmallBanner2Event)
      .op("IsMediumBannerReady", &H::IsMediumBannerReady)
      .op("LoadMediumBanner", &H::LoadMediumBanner)
      .op("ShowMediumBanner", static_cast<void (H::*)()>(&H::ShowMediumBanner))
      .op("HideMediumBannerEvent", &H::HideMediumBannerEvent)
      .op("IsRewardedAdReady", &H::IsRewardedAdReady)
      .op("LoadRewardedVideo", &H::LoadRewardedVideo)
      .op("LoadRewardedInterstitial", &H::LoadRewardedInterstitial)
      .op("IsRewardedInterstitialAdReady", &H::IsRewardedInterstitialAdReady)
      .op("ShowRewardVideo", &H::ShowRewardVideo)
      .op("GiveReward", &H::GiveReward);
  using M = AdsManager;
  // The base is AdHandler, whose own entry is made just before this one. The cast on
  // ShowRewardedInterstitial again selects the form without arguments.
  r.add<AdsManager, AdHandler>("AdsManager")
      .field("banner1", &M::banner1)
      .field("banner2", &M::banner2)
      .field("AndroidTovix_ID", &M::AndroidTovix_ID)
      .field("IosAndroid_ID", &M::IosAndroid_ID)
      .field("TestTovix_ID", &M::TestTovix_ID)
      .field("doubleBanner", &M::doubleBanner)
      .field("TOVIX_ID", &M::TOVIX_ID)
      .field("isTovixInitialized", &M::isTovixInitialized)
      .field("rewardedInterstitialHighECPMLoaded", &M::rewardedInterstitialHighECPMLoaded)
      .field("Interstitial_HighEcpm", &M::Interstitial_HighEcpm)
      .field("LumexAds", &M::LumexAds)
      .field("RewardVideo_High_Ecpm", &M::RewardVideo_High_Ecpm)
      .field("LumexRewarded", &M::LumexRewarded)
      .field("isCindralInitialized", &M::isCindralInitialized)
      .field("isSmallBannerLoadedFirst", &M::isSmallBannerLoadedFirst)
      .field("isSmallBannerLoadedSecond", &M::isSmallBannerLoadedSecond)
      .field("isMediumBannerLoaded", &M::isMediumBannerLoaded)
      .op("InitializeSDK", &M::InitializeSDK)
      .op("InitTovix", &M::InitTovix)
      .op("InitializeAds", &M::InitializeAds)
      .op("InitializeRemainingAds", &M::InitializeRemainingAds)
      .op("InitializeCindral", &M::InitializeCindral)
      .op("InitializeRemoteConfig", &M::InitializeRemoteConfig)
      .op("DisplayData", &M::DisplayData)
      .op("ShowBanner", &M::ShowBanner)
      .op("HideBothBanners", &M::HideBothBanners)
      .op("HideBanner1", &M::HideBanner1)
      .op("HideBanner2", &M::HideBanner2)
      .op("ShowRewardedInterstitial", static_cast<void (M::*)()>(&M::ShowRewardedInterstitial));
  using O = AppOpenAdManager;
  // The loaded ad, its expiry and the retry state stay out of the table: they are private and are
  // built up at run time.
  r.add<AppOpenAdManager, Component>("AppOpenAdManager")
      .field("_adUnitId", &O::_adUnitId)
      .field("handler", &O::handler)
      .field("AdShowing", &O::AdShowing)
      .op("IsAdAvailable", &O::IsAdAvailable)
      .op("LoadAppOpenAd", &O::LoadAppOpenAd)
      .op("ShowAppOpenAd", &O::ShowAppOpenAd);
  r.add<GDPRManager, Component>("GDPRManager")
      .op("InitializeConsentForm", &GDPRManager::InitializeConsentForm)
      .op("LoadConsentForm", &GDPRManager::LoadConsentForm);
  r.add<LoadingScreen, Component>("LoadingScreen").field("aDs", &LoadingScreen::aDs);
  r.add<LoadInterstitial, Component>("LoadInterstitial")
      .field("check", &LoadInterstitial::check)
      .field("count", &LoadInterstitial::count)
      .field("intLoaded", &LoadInterstitial::intLoaded);
  r.add<LogHelper, Component>("LogHelper");
  r.add<R4MAdHandler, Component>("R4MAdHandler");
  // The app handle is not listed, because the check in onStart fills it at run time.
  r.add<CindralInit, Component>("CindralInit");
}

}  // namespace

void registerAdsTypes() {
  // A later call returns without adding anything, and a concurrent one waits until the table is
  // filled. Should the lambda throw, the flag stays unset and the next call runs it again from the
  // start.
  static std::once_flag once;
  std::call_once(once, [] {
    registerEngineTypes();
    addAdsTypes();
  });
}

}  // namespace nn
