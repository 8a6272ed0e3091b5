// The interstitial slot: the primary network's unit, with the secondary network's placement as
// fallback once a primary ad fails to load or to show; the short overlay before each show.
#include <fmt/format.h>

#include "ads/ad_consent.h"
#include "ads/ads_manager.h"
#include "ads/ads_manager_internal.h"
#include "ads/log_helper.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "state/game_constants.h"

namespace nn {

using adnet::FullScreenKind;
using S = AdsLoadingStatus;

// Readiness is asked of the ad itself through canShow() on every call, so holding an ad is not
// enough to count as ready.
bool AdsManager::IsInterstitialAdReady() { return Interstitial_High_Ecpm && Interstitial_High_Ecpm->canShow(); }

void AdsManager::LoadInterstitialAd() {
  // The Loading status set further down keeps a second primary request from going out while the
  // first is unanswered. Every path that wants a new load has to take the status off Loading and
  // give up a showable ad before it calls here, or the call returns without doing anything.
  if (!isTovixInitialized || IsInterstitialAdReady() || S::iAdStatus == S::Loading) return;
  if (!online()) {
    retryLater(kInterstitialSlot);
    return;
  }
  if (Interstitial_HighEcpm) {
    adnet::PrimaryNetwork* network = primary();
    if (!network) return;
    // The handler outlives a successful load on purpose: if the ad later fails to open,
    // failedToOpen raises it to load the fallback. A failed load and the impression, opened and
    // closed events take one out instead.
    Int_Lumex.add([this] { LoadInterstitialAd(); });
    LogHelper::LogSender(Events::LoadInterstitial_High_Ecpm);
    const adnet::AdRequest request = AdConsent::request(world().prefs());
    S::iAdStatus = S::Loading;
    Poster post = poster();
    // The answer does not touch the manager directly. It is posted, and onInterstitialLoaded()
    // runs with the manager the poster hands over.
    network->load(FullScreenKind::Interstitial, TOVIX_ID.IntersitialID, request,
                  [post](AdPtr ad, std::optional<adnet::AdError> error) {
                    post([ad, error](AdsManager& m) { m.onInterstitialLoaded(ad, error); });
                  });
  } else if (LumexAds) {
    adnet::SecondaryNetwork* network = secondary();
    if (!network) return;
    LogHelper::LogGAEvent("Load_Lumex_Int");
    network->load(TOVIX_ID.LumexInterstitialID, loadListener());
  }
}

void AdsManager::onInterstitialLoaded(AdPtr ad, std::optional<adnet::AdError> error) {
  if (error || !ad) {
    LogHelper::LogGAEvent(error ? "Interstitial ad failed to load an ad with error : " + error->toString()
                                : "Unexpected error: Interstitial load event fired with null ad and null error.");
    // A failed load must not hold the slot at Loading: the fallback network is asked instead,
    // and the primary network again once the fallback has nothing either.
    S::iAdStatus = S::NoInventory;
    // The handler added for this request is dropped because the direct call below does its work.
    Int_Lumex.removeOne();
    // Both flags must change before the call, since LoadInterstitialAd() picks its network by
    // them. With Interstitial_HighEcpm false and LumexAds true it skips the primary branch and
    // asks for the secondary placement.
    Interstitial_HighEcpm = false;
    LumexAds = true;
    LoadInterstitialAd();
    return;
  }
  LogHelper::LogGAEvent("Interstitial ad loaded with response : " + ad->responseInfo().toString());
  loadSucceeded(kInterstitialSlot);
  Interstitial_High_Ecpm = ad;
  attachInterstitialEvents(*ad);
}

// The callbacks log at once and post whatever changes the manager or the status. They capture the
// poster and not the ad, so the posted steps reach the ad through the member and check it for null
// first.
void AdsManager::attachInterstitialEvents(adnet::FullScreenAd& ad) {
  Poster post = poster();
  adnet::FullScreenAdEvents e;
  e.paid = [](const adnet::AdValue& v) {
    LogHelper::LogGAEvent(fmt::format("Interstitial ad paid {} {}.", v.valueMicros, v.currencyCode));
  };
  e.impression = [post] {
    LogHelper::LogGAEvent("Interstitial ad recorded an impression.");
    post([](AdsManager& m) {
      // If the manager has switched to the fallback by the time this step runs, a late event of
      // the primary ad must not switch it back.
      if (!m.Interstitial_HighEcpm) return;
      S::iAdStatus = S::Loaded;
      LogHelper::LogSender(Events::Interstitial_Loaded_High_Ecpm);
      m.Int_Lumex.removeOne();
      m.Interstitial_HighEcpm = true;
      m.LumexAds = false;
    });
  };
  e.clicked = [] { LogHelper::LogGAEvent("Interstitial ad was clicked."); };
  e.opened = [post] {
    LogHelper::LogGAEvent("Interstitial ad full screen content opened.");
    post([](AdsManager& m) {
      // Set before the network check, so the status is cleared whichever network is selected now.
      S::iAdStatus = S::NotLoaded;
      if (!m.Interstitial_HighEcpm) return;
      LogHelper::LogSender(Events::Interstitial_Displayed_High_Ecpm);
      m.Int_Lumex.removeOne();
    });
  };
  e.closed = [post] {
    LogHelper::LogGAEvent("Interstitial ad full screen content closed.");
    post([](AdsManager& m) {
      LogHelper::LogSender(Events::Interstitial_Closed_High_Ecpm);
      S::iAdStatus = S::NotLoaded;
      if (!m.Interstitial_HighEcpm) return;
      // The member is emptied before destroy() runs. IsInterstitialAdReady() is then false, and
      // with the status at NotLoaded the LoadInterstitialAd() call below gets past its guard.
      if (m.Interstitial_High_Ecpm) std::exchange(m.Interstitial_High_Ecpm, nullptr)->destroy();
      m.Int_Lumex.removeOne();
      m.Interstitial_HighEcpm = true;
      m.LumexAds = false;
      m.LoadInterstitialAd();
    });
  };
  e.failedToOpen = [post](const adnet::AdError& error) {
    LogHelper::LogGAEvent("Interstitial ad failed to open full screen content with error : " + error.toString());
    post([](AdsManager& m) {
      // Taken back before the check below, because the mark was set ahead of the show and has to
      // go even if the network was switched meanwhile.
      adsinternal::clearAdShowing();
      if (!m.Interstitial_HighEcpm) return;
      if (m.Interstitial_High_Ecpm) std::exchange(m.Interstitial_High_Ecpm, nullptr)->destroy();
      S::iAdStatus = S::NoInventory;
      LogHelper::LogSender(Events::Interstitial_NoInventory_High_Ecpm);
      m.Interstitial_HighEcpm = false;
      m.LumexAds = true;
      // Raised last: the handler calls LoadInterstitialAd(), which by now sees no ad, a status
      // other than Loading and the flags pointing at the secondary network.
      if (m.Int_Lumex.size()) m.Int_Lumex.raise();
    });
  };
  ad.setEvents(std::move(e));
}

// Only the selected network counts. With Interstitial_HighEcpm true and no showable primary ad the
// result is false, even if lumexInterstitialLoaded_ is true.
bool AdsManager::interstitialAvailable() {
  return Interstitial_HighEcpm ? IsInterstitialAdReady() : LumexAds && lumexInterstitialLoaded_;
}

// The overlay goes up only when an ad can follow it. ShowInterstitialAd() takes it down again just
// before the show.
void AdsManager::showWaitInterstitial() {
  if (!isTovixInitialized || !GameConstants::enableAds || !interstitialAvailable()) return;
  if (GameObject* overlay = Loading.get()) overlay->setActive(true);
}

void AdsManager::hideOverlay() {
  if (GameObject* overlay = Loading.get()) overlay->setActive(false);
}

void AdsManager::ShowInterstitialAd() {
  if (!isTovixInitialized || !GameConstants::enableAds) return;
  if (Interstitial_HighEcpm) {
    if (!IsInterstitialAdReady()) return;
    // Taking the overlay down shows the ad from the overlay's side; then it is shown already.
    hideOverlay();
    if (!IsInterstitialAdReady()) return;
    // Set only after the last check, so no mark is left behind when nothing is shown, and before
    // show(), so it is in place when the ad covers the game.
    adsinternal::markAdShowing();
    LogHelper::LogSender(Events::Interstitial_WillDisplay_High_Ecpm);
    Interstitial_High_Ecpm->show();
  } else if (LumexAds) {
    // Only a placement that really loaded is shown.
    adnet::SecondaryNetwork* network = secondary();
    if (!lumexInterstitialLoaded_ || !network) return;
    hideOverlay();
    if (!lumexInterstitialLoaded_) return;
    adsinternal::markAdShowing();
    LogHelper::LogGAEvent("lumex_interstitial_loaded");
    // One load pays for one show. The flag is cleared before show(), so another call returns early
    // until a placement has loaded again.
    lumexInterstitialLoaded_ = false;
    network->show(TOVIX_ID.LumexInterstitialID, showListener());
  }
}

}  // namespace nn
