#include "ads/app_open_ad_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/ad_consent.h"
#include "ads/ads_clock.h"
#include "ads/ads_manager_state.h"
#include "ads/logging.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "platform/ads/ad_networks.h"

namespace nn {

namespace {

constexpr int kShown = 5, kHiddenForAd = 3;

}  // namespace

AppOpenAdManager* AppOpenAdManager::Instance() {
  return dynamic_cast<AppOpenAdManager*>(AdsManagerState::appOpenInstance.get());
}

void AppOpenAdManager::onCreate() {
  queue_ = &world().mainThread();
  // A second startup scene brings a copy of the kept ads manager's object, which goes at the end of
  // its first frame; the live manager stays the one of the run.
  if (!AdsManagerState::appOpenInstance.get()) AdsManagerState::appOpenInstance = Ref<Component>(this);
}

void AppOpenAdManager::onDestroy() { dropAd(); }

std::function<void(std::function<void(AppOpenAdManager&)>)> AppOpenAdManager::poster() {
  return [queue = queue_, self = Ref<AppOpenAdManager>(this)](std::function<void(AppOpenAdManager&)> work) {
    queue->post([self, work = std::move(work)] {
      if (AppOpenAdManager* m = self.get()) work(*m);
    });
  };
}

void AppOpenAdManager::dropAd() {
  if (appOpenAd) std::exchange(appOpenAd, nullptr)->destroy();
}

bool AppOpenAdManager::IsAdAvailable() const {
  return appOpenAd && appOpenAd->canShow() && AdsClock::now() < _expireTime;
}

void AppOpenAdManager::LoadAppOpenAd() {
  dropAd();
  Logging::Log("Loading the app open ad.");
  adnet::PrimaryNetwork* network = adnet::adNetworks().primary;
  if (!network) return;
  const std::uint64_t load = ++load_;
  auto post = poster();
  network->load(adnet::FullScreenKind::AppOpen, _adUnitId, AdConsent::request(world().prefs()),
                [post, load](AdPtr ad, std::optional<adnet::AdError> error) {
                  post([load, ad, error](AppOpenAdManager& m) { m.onLoaded(load, ad, error); });
                });
}

void AppOpenAdManager::onLoaded(std::uint64_t load, AdPtr ad, std::optional<adnet::AdError> error) {
  if (load != load_) {
    // A later load replaced this one.
    if (ad) ad->destroy();
    return;
  }
  if (error || !ad) {
    Logging::LogError("app open ad failed to load an ad with error : " + (error ? error->toString() : std::string()));
    retryLater();
    return;
  }
  Logging::Log("App open ad loaded with response : " + ad->responseInfo().toString());
  retryDelay_ = kFirstRetry;
  _expireTime = AdsClock::now() + kFreshSeconds;
  appOpenAd = ad;
  RegisterEventHandlers(*ad);
}

// A failed load is asked again after 5 real seconds, doubling up to a minute, so one empty answer
// does not leave the game without app-open ads for the rest of the run.
void AppOpenAdManager::retryLater() {
  if (retryPending_) return;
  retryPending_ = true;
  const float delay = retryDelay_;
  retryDelay_ = std::min(delay * 2, kLastRetry);
  startRoutine(retryLoad(delay));
}

Routine AppOpenAdManager::retryLoad(float delay) {
  co_await WaitRealSeconds{delay};
  retryPending_ = false;
  // A load that went out meanwhile (a close, a stale ad) is the retry already.
  if (!appOpenAd) LoadAppOpenAd();
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (!appOpenAd || !appOpenAd->canShow()) {
    Logging::LogError("App open ad is not ready yet.");
    return;
  }
  PreferenceStore& prefs = world().prefs();
  if (prefs.getInt("showMediumBanner", 0) == kShown) {
    if (AdHandler* h = handler.get()) h->HideMediumBannerEvent();
    prefs.setInt("showMediumBanner", kHiddenForAd);
  }
  if (prefs.getInt("showBanner1", 0) == kShown) {
    if (AdHandler* h = handler.get()) h->Hide_SmallBanner1Event();
    prefs.setInt("showBanner1", kHiddenForAd);
  }
  if (prefs.getInt("showBanner2", 0) == kShown) {
    if (AdHandler* h = handler.get()) h->Hide_SmallBanner2Event();
    prefs.setInt("showBanner2", kHiddenForAd);
  }
  // The return from this ad is no return from another application either.
  AdShowing = true;
  appOpenAd->show();
}

void AppOpenAdManager::onPause(bool paused) {
  if (paused) return;
  const bool ownAd = std::exchange(AdShowing, false);
  if (ownAd || !appOpenAd) return;
  if (IsAdAvailable()) {
    ShowAppOpenAd();
  } else if (appOpenAd->canShow()) {
    // Stale: nobody would ever show it; a fresh one takes its place for the next return.
    Logging::Log("App open ad expired; loading a fresh one.");
    LoadAppOpenAd();
  }
}

void AppOpenAdManager::RegisterEventHandlers(adnet::FullScreenAd& ad) {
  auto post = poster();
  adnet::FullScreenAdEvents e;
  e.paid = [](const adnet::AdValue& v) {
    Logging::Log(fmt::format("App open ad paid {} {}.", v.valueMicros, v.currencyCode));
  };
  e.impression = [] { Logging::Log("App open ad recorded an impression."); };
  e.clicked = [] { Logging::Log("App open ad was clicked."); };
  e.opened = [] { Logging::Log("App open ad full screen content opened."); };
  e.closed = [post] { post([](AppOpenAdManager& m) { m.onClosed(); }); };
  e.failedToOpen = [post](const adnet::AdError& error) {
    Logging::LogError("App open ad failed to open full screen content with error : " + error.toString());
    post([](AppOpenAdManager& m) { m.onFailedToShow(); });
  };
  ad.setEvents(std::move(e));
}

void AppOpenAdManager::onClosed() {
  LoadAppOpenAd();
  restoreBanners();
  Logging::Log("App open ad full screen content closed.");
}

void AppOpenAdManager::onFailedToShow() {
  LoadAppOpenAd();
  // The show hid the banners; without an ad on screen they come back as after a close.
  restoreBanners();
  // Nothing went to the background for it.
  AdShowing = false;
}

void AppOpenAdManager::restoreBanners() {
  PreferenceStore& prefs = world().prefs();
  AdHandler* h = handler.get();
  if (prefs.getInt("showMediumBanner", 0) == kHiddenForAd) {
    if (const std::optional<saveADPos> at = parseSaveADPos(prefs.getString("AdPosition", "")); at && h)
      h->ShowMediumBanner(*at);
    prefs.setInt("showMediumBanner", kShown);
  }
  if (prefs.getInt("showBanner1", 0) == kHiddenForAd) {
    if (h) h->Show_SmallBanner1();
    prefs.setInt("showBanner1", kShown);
  }
  if (prefs.getInt("showBanner2", 0) == kHiddenForAd) {
    if (h) h->Show_SmallBanner2();
    prefs.setInt("showBanner2", kShown);
  }
}

}  // namespace nn
