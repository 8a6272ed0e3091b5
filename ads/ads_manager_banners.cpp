// The two small banners: one view each at its scene anchor, loaded once after start-up and kept
// hidden, shown and hidden on request. The second exists only with doubleBanner; a remote switch
// per banner (and enableAds for both) can forbid showing it.
#include <exception>

#include "ads/ad_consent.h"
#include "ads/ads_manager.h"
#include "ads/logging.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "state/game_constants.h"

namespace nn {

using S = AdsLoadingStatus;

// What differs between the first and the second small banner.
struct AdsManager::SmallBanner {
  int which;  // 0 first, 1 second
  Slot slot;
  BannerPtr& view;
  S::Value& status;
  bool& ready;
  const bool& allowed;  // the banner's remote switch
  saveADPos anchor;
  const std::string& unit;
  const char* key;
  const char* loadLine;
  const char* loadedLine;
  const char* failLine;
  const char* showLineBefore;  // either line may be null
  const char* showLineAfter;
};

AdsManager::SmallBanner AdsManager::smallBanner(int which) {
  if (which == 0)
    return {0,
            kBanner1Slot,
            SmallBanner_L_Low_ECPM,
            S::smallBannerStatus,
            isSmallBannerLoadedFirst,
            GameConstants::enableBanner1,
            banner1,
            TOVIX_ID.smallBannerLowID1,
            "showBanner1",
            "FirstSmallBanner_L_Ecpm",
            "FirstSmallBanner_l_Loaded_Ecpm",
            "FirstSmallBanner_l_Fail_Ecpm",
            "R4M >> SmallBanner_First_ECPM_Show",
            nullptr};
  return {1,
          kBanner2Slot,
          SmallBanner_R_Low_ECPM,
          S::small2ndBannerStatus,
          isSmallBannerLoadedSecond,
          GameConstants::enableBanner2,
          banner2,
          TOVIX_ID.smallBannerLowID2,
          "showBanner2",
          "SecondSmallBanner_L_Ecpm",
          "2ndSmallBanner_l_Loaded_Ecpm",
          "2ndSmallBanner_l_Fail_Ecpm",
          nullptr,
          "SecondBanner_Low_Ecpm_Show"};
}

bool AdsManager::IsSmallFirstBannerReady() { return isSmallBannerLoadedFirst; }
bool AdsManager::IsSecondBannerReady() { return isSmallBannerLoadedSecond; }
void AdsManager::Load_SmallBanner1() { loadSmallBanner(smallBanner(0)); }
void AdsManager::Load_SmallBanner2() { loadSmallBanner(smallBanner(1)); }
void AdsManager::Show_SmallBanner1() { showSmallBanner(smallBanner(0)); }
void AdsManager::Show_SmallBanner2() { showSmallBanner(smallBanner(1)); }
void AdsManager::Hide_SmallBanner1Event() { hideSmallBanner(smallBanner(0)); }
void AdsManager::Hide_SmallBanner2Event() { hideSmallBanner(smallBanner(1)); }

void AdsManager::ShowBanner() {
  Show_SmallBanner1();
  if (doubleBanner) Show_SmallBanner2();
}

void AdsManager::HideBothBanners() {
  Hide_SmallBanner1Event();
  if (doubleBanner) Hide_SmallBanner2Event();
}

void AdsManager::HideBanner1() { Hide_SmallBanner1Event(); }
void AdsManager::HideBanner2() { Hide_SmallBanner2Event(); }

void AdsManager::loadSmallBanner(const SmallBanner& b) {
  if (b.ready || b.status == S::Loading) return;
  // Offline the request could not go out: it is asked again later, as a failed one is.
  if (!online()) {
    retryLater(b.slot);
    return;
  }
  adnet::PrimaryNetwork* network = primary();
  if (!network) return;
  // A view that never got its ad goes before its replacement, so its events stop with it.
  if (b.view) std::exchange(b.view, nullptr)->destroy();
  b.view = network->createBanner({b.unit, adnet::BannerSize::Standard, static_cast<adnet::BannerAnchor>(b.anchor)});
  Logging::Log(b.loadLine);

  const std::weak_ptr<adnet::BannerView> weak = b.view;
  const adnet::BannerView* raw = b.view.get();
  const int which = b.which;
  Poster post = poster();
  adnet::BannerEvents e;
  e.loaded = [weak, raw, which, post] {
    const BannerPtr view = weak.lock();
    Logging::Log("Banner view loaded an ad with response : " + (view ? view->responseInfo().toString() : ""));
    post([raw, which](AdsManager& m) { m.onSmallBannerLoaded(which, raw, true); });
  };
  e.failedToLoad = [raw, which, post](const adnet::AdError& error) {
    Logging::Log("Banner view failed to load an ad with error : " + error.toString());
    post([raw, which](AdsManager& m) { m.onSmallBannerLoaded(which, raw, false); });
  };
  b.view->setEvents(std::move(e));
  b.status = S::Loading;
  b.view->load(AdConsent::request(world().prefs()));
  // Never on screen before a show call asks for it.
  b.view->hide();
}

void AdsManager::onSmallBannerLoaded(int which, const adnet::BannerView* view, bool loaded) {
  const SmallBanner b = smallBanner(which);
  // The answer of a view replaced meanwhile says nothing about the current one.
  if (b.view.get() != view) return;
  if (!loaded) {
    b.status = S::NoInventory;
    Logging::Log(b.failLine);
    b.ready = false;
    retryLater(b.slot);
    return;
  }
  b.status = S::Loaded;
  b.ready = true;
  Logging::Log(b.loadedLine);
  loadSucceeded(b.slot);
  if (smallBannerShown_[static_cast<size_t>(which)]) showArrivedAd(*b.view, b.anchor, b.key);
}

void AdsManager::showSmallBanner(const SmallBanner& b) {
  // A forbidden banner is left as it is, even when it is on screen.
  if (!b.allowed) return;
  hideSmallBanner(b);
  if (!isTovixInitialized || !GameConstants::enableAds) return;
  try {
    if (!b.view) {
      loadSmallBanner(b);
      return;
    }
    b.view->hide();
    smallBannerShown_[static_cast<size_t>(b.which)] = true;
    // An empty view shows nothing: it goes on screen, and reads shown, once its ad is in.
    if (b.ready) {
      if (b.showLineBefore) Logging::Log(b.showLineBefore);
      b.view->show();
      b.view->setAnchor(static_cast<adnet::BannerAnchor>(b.anchor));
      world().prefs().setInt(b.key, 5);
    }
    if (b.showLineAfter) Logging::Log(b.showLineAfter);
  } catch (const std::exception& e) {
    Logging::Log(std::string("Small Banner Error: ") + e.what());
  }
}

void AdsManager::hideSmallBanner(const SmallBanner& b) {
  if (!b.view) return;
  Logging::Log("Tovix:smallBanner:Hide_L_Ecpm");
  smallBannerShown_[static_cast<size_t>(b.which)] = false;
  world().prefs().setInt(b.key, 1);
  b.view->hide();
}

void AdsManager::showArrivedAd(adnet::BannerView& view, saveADPos anchor, const char* key) {
  try {
    view.show();
    view.setAnchor(static_cast<adnet::BannerAnchor>(anchor));
    world().prefs().setInt(key, 5);
  } catch (const std::exception& e) {
    Logging::Log(std::string("Banner Error: ") + e.what());
  }
}

}  // namespace nn
