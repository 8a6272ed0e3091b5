// The rewarded video (primary unit, secondary placement as fallback) and the rewarded
// interstitial (primary only), and the one open rewarded request they answer.
#include <fmt/format.h>

#include "ads/ad_consent.h"
#include "ads/ads_manager.h"
#include "ads/ads_manager_internal.h"
#include "ads/log_helper.h"
#include "ads/logging.h"
#include "engine/core/world.h"

namespace nn {

using adnet::FullScreenKind;
using S = AdsLoadingStatus;

// ---- the open request ----

void AdsManager::grantReward() {
  // The callbacks are moved out and the members emptied before anything is called. A callback may
  // therefore open a new request without having it wiped here, and a second reward event finds
  // nothing left to call.
  auto notify = std::exchange(NotifyReward, nullptr);
  auto success = std::exchange(successAction, nullptr);
  failAction = nullptr;
  if (notify) notify();
  if (success) success();
}

// The counterpart of grantReward(): the success side is cleared before the fail callback runs. A
// request opened with only a RewardUserDelegate has no fail callback, so it ends silently.
void AdsManager::failReward() {
  auto fail = std::exchange(failAction, nullptr);
  NotifyReward = nullptr;
  successAction = nullptr;
  if (fail) fail();
}

// Ends the request without telling anyone. It runs before each new request, so callbacks of an
// older one cannot fire for the new ad, and again when an ad closes.
void AdsManager::dropReward() {
  NotifyReward = nullptr;
  successAction = nullptr;
  failAction = nullptr;
}

// ---- rewarded video ----

bool AdsManager::IsRewardedAdReady() { return rewardBasedVideo && rewardBasedVideo->canShow(); }

// As with the interstitial, only the selected network is asked: a loaded secondary placement does
// not count while RewardVideo_High_Ecpm is true.
bool AdsManager::rewardedVideoAvailable() {
  return RewardVideo_High_Ecpm ? IsRewardedAdReady() : LumexRewarded && lumexRewardedLoaded_;
}

void AdsManager::LoadRewardedVideo() {
  if (!isTovixInitialized || IsRewardedAdReady() || S::rAdStatus == S::Loading) return;
  if (!online()) {
    retryLater(kRewardedSlot);
    return;
  }
  if (RewardVideo_High_Ecpm) {
    adnet::PrimaryNetwork* network = primary();
    if (!network) return;
    // Kept after a successful load so that failedToOpen can raise it and have the fallback loaded;
    // the other outcomes remove one.
    RewardVideo_Lumex.add([this] { LoadRewardedVideo(); });
    LogHelper::LogSender(Events::LoadRewardedVideo_High_Ecpm);
    const adnet::AdRequest request = AdConsent::request(world().prefs());
    S::rAdStatus = S::Loading;
    Poster post = poster();
    network->load(FullScreenKind::Rewarded, TOVIX_ID.RewardedVideoID, request,
                  [post](AdPtr ad, std::optional<adnet::AdError> error) {
                    post([ad, error](AdsManager& m) { m.onRewardedLoaded(ad, error); });
                  });
  } else if (LumexRewarded) {
    // With a listener: the show must know whether the placement really loaded.
    if (adnet::SecondaryNetwork* network = secondary()) network->load(TOVIX_ID.LumexRewardedVideoID, loadListener());
  }
}

void AdsManager::onRewardedLoaded(AdPtr ad, std::optional<adnet::AdError> error) {
  if (error || !ad) {
    Logging::Log(error ? "Rewarded ad failed to load an ad with error : " + error->toString()
                       : "Unexpected error: Rewarded load event fired with null ad and null error.");
    // As the interstitial: the slot is free again and the fallback placement is asked.
    S::rAdStatus = S::NoInventory;
    RewardVideo_Lumex.removeOne();
    // The flags change before the call because LoadRewardedVideo() chooses its network by them.
    // The status was taken off Loading above for the same reason: the guard would otherwise end
    // the call.
    RewardVideo_High_Ecpm = false;
    LumexRewarded = true;
    LoadRewardedVideo();
    return;
  }
  Logging::Log("Rewarded ad loaded with response : " + ad->responseInfo().toString());
  loadSucceeded(kRewardedSlot);
  rewardBasedVideo = ad;
  attachRewardedEvents(*ad);
}

void AdsManager::attachRewardedEvents(adnet::FullScreenAd& ad) {
  Poster post = poster();
  adnet::FullScreenAdEvents e;
  e.impression = [post] {
    Logging::Log("Rewarded ad recorded an impression.");
    post([](AdsManager& m) {
      // An event that arrives after the switch to the secondary network leaves the flags and the
      // status alone.
      if (!m.RewardVideo_High_Ecpm) return;
      m.RewardVideo_Lumex.removeOne();
      S::rAdStatus = S::Loaded;
      m.LumexRewarded = false;
      LogHelper::LogSender(Events::RewardedVideo_Loaded_High_Ecpm);
    });
  };
  e.clicked = [] { Logging::Log("Rewarded ad was clicked."); };
  e.opened = [post] {
    Logging::Log("Rewarded ad full screen content opened.");
    post([](AdsManager& m) {
      if (!m.RewardVideo_High_Ecpm) return;
      m.RewardVideo_Lumex.removeOne();
      S::rAdStatus = S::NotLoaded;
      LogHelper::LogSender(Events::RewardedVideo_Displayed_High_Ecpm);
    });
  };
  // Closing comes after both a watched and an abandoned video. If the reward step ran first,
  // grantReward() has already emptied the callbacks and dropReward() finds nothing; otherwise the
  // request ends here without success or fail being called.
  e.closed = [post] {
    Logging::Log("Rewarded ad full screen content closed.");
    post([](AdsManager& m) {
      // Closed without the reward (the viewer left early): the request ends unrewarded.
      m.dropReward();
      if (!m.RewardVideo_High_Ecpm) return;
      m.RewardVideo_Lumex.removeOne();
      S::rAdStatus = S::NotLoaded;
      // The spent ad has to be gone before LoadRewardedVideo() below, which returns at once while
      // a showable ad is held.
      if (m.rewardBasedVideo) std::exchange(m.rewardBasedVideo, nullptr)->destroy();
      Logging::Log("R4M >> Tovix:rad:Closed_H_Ecpm");
      LogHelper::LogSender(Events::RewardedVideo_Closed_High_Ecpm);
      m.LoadRewardedVideo();
    });
  };
  e.failedToOpen = [post](const adnet::AdError& error) {
    Logging::Log("Rewarded ad failed to open full screen content with error : " + error.toString());
    post([](AdsManager& m) {
      adsinternal::clearAdShowing();
      // No early return here, unlike the interstitial's handler: the open request must be failed
      // below whichever network is selected.
      if (m.RewardVideo_High_Ecpm) {
        if (m.rewardBasedVideo) std::exchange(m.rewardBasedVideo, nullptr)->destroy();
        S::rAdStatus = S::NoInventory;
        LogHelper::LogSender(Events::RewardedVideo_NoInventory_High_Ecpm);
        m.RewardVideo_High_Ecpm = false;
        m.LumexRewarded = true;
        // Raised after the switch, so the handler's LoadRewardedVideo() asks for the secondary
        // placement.
        if (m.RewardVideo_Lumex.size()) m.RewardVideo_Lumex.raise();
      }
      // The fallback load started above serves a later request. This one ends now, and its caller
      // hears of it.
      m.failReward();
    });
  };
  ad.setEvents(std::move(e));
}

// This form takes one callback, called on a reward. If no ad can be shown, or the ad fails to
// open, the caller is not told.
void AdsManager::ShowRewardedVideo(RewardUserDelegate callback) {
  dropReward();
  NotifyReward = std::move(callback);
  showRewardedVideoStep();
}

void AdsManager::ShowRewardedVideo(std::function<void()> success, std::function<void()> fail) {
  // Clears NotifyReward as well. grantReward() calls both NotifyReward and successAction, so a
  // leftover from an earlier request would be rewarded together with this one.
  dropReward();
  successAction = std::move(success);
  failAction = std::move(fail);
  showRewardedVideoStep();
}

// Expects the callbacks to be in place already and never resets them, which lets the rewarded
// interstitial hand its request over. Each path either starts a show or fails the request at once.
// GameConstants::enableAds is not consulted here, unlike in ShowInterstitialAd().
void AdsManager::showRewardedVideoStep() {
  if (RewardVideo_High_Ecpm) {
    LogHelper::LogSender(Events::ShowRewardedVideo_High_Ecpm);
    if (!IsRewardedAdReady()) return failReward();
    adsinternal::markAdShowing();
    LogHelper::LogSender(Events::RewardedVideo_WillDisplay_High_Ecpm);
    Poster post = poster();
    // The reward callback only logs and posts; the game's own callbacks run later, from the posted
    // grantReward().
    rewardBasedVideo->show([post](const adnet::Reward& reward) {
      Logging::Log(fmt::format("Rewarded ad granted a reward: {} {}", reward.amount, reward.type));
      post([](AdsManager& m) { m.grantReward(); });
    });
  } else if (LumexRewarded) {
    adnet::SecondaryNetwork* network = secondary();
    if (!lumexRewardedLoaded_ || !network) return failReward();
    adsinternal::markAdShowing();
    // Cleared before the show, so the same load cannot be used for a second one.
    lumexRewardedLoaded_ = false;
    network->show(TOVIX_ID.LumexRewardedVideoID, showListener());
  } else {
    failReward();
  }
}

// ---- rewarded interstitial ----

bool AdsManager::IsRewardedInterstitialAdReady() {
  // Both the ad and the flag are needed; RegisterEventHandlers() sets the flag and the closed and
  // failedToOpen steps clear it. canShow() is not part of this test, so
  // showRewardedInterstitialStep() asks it separately.
  return rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded;
}

void AdsManager::LoadRewardedInterstitial() {
  if (!isTovixInitialized || IsRewardedInterstitialAdReady() || S::riAdStatus == S::Loading) return;
  if (!online()) {
    retryLater(kRewardedInterstitialSlot);
    return;
  }
  adnet::PrimaryNetwork* network = primary();
  if (!network) return;
  LogHelper::LogSender(Events::LoadRewardedInterstitialAd_H_ECPM);
  const adnet::AdRequest request = AdConsent::request(world().prefs());
  S::riAdStatus = S::Loading;
  Poster post = poster();
  network->load(FullScreenKind::RewardedInterstitial, TOVIX_ID.RewardedIntID, request,
                [post](AdPtr ad, std::optional<adnet::AdError> error) {
                  post([ad, error](AdsManager& m) { m.onRewardedInterstitialLoaded(ad, error); });
                });
}

void AdsManager::onRewardedInterstitialLoaded(AdPtr ad, std::optional<adnet::AdError> error) {
  if (error || !ad) {
    Logging::Log(error ? "Rewarded interstitial ad failed to load an ad with error : " + error->toString()
                       : "Unexpected error: Rewarded interstitial load event fired with null ad and null error.");
    // No fallback for this format: try again later, longer each time.
    S::riAdStatus = S::NoInventory;
    // With the status already at NoInventory, a later LoadRewardedInterstitial() gets past the
    // guard that Loading would trip.
    retryLater(kRewardedInterstitialSlot);
    return;
  }
  Logging::Log("Rewarded interstitial ad loaded with response : " + ad->responseInfo().toString());
  loadSucceeded(kRewardedInterstitialSlot);
  rewardedInterstitialAd = ad;
  RegisterEventHandlers(*ad);
}

void AdsManager::RegisterEventHandlers(adnet::FullScreenAd& ad) {
  // This completes readiness, so the caller stores the ad in rewardedInterstitialAd before calling
  // here.
  rewardedInterstitialHighECPMLoaded = true;
  Poster post = poster();
  adnet::FullScreenAdEvents e;
  e.impression = [] { Logging::Log("Rewarded interstitial ad recorded an impression."); };
  e.clicked = [] { Logging::Log("Rewarded interstitial ad was clicked."); };
  e.opened = [post] {
    Logging::Log("Rewarded interstitial ad has presented.");
    post([](AdsManager&) {
      S::riAdStatus = S::NotLoaded;
      LogHelper::LogSender(Events::RewardedInterstitialAdDisplayed_H_ECPM);
    });
  };
  e.closed = [post] {
    Logging::Log("Rewarded interstitial ad has dismissed presentation.");
    post([](AdsManager& m) {
      m.dropReward();
      // The flag, the ad and the status are all reset before the reload at the end, since
      // LoadRewardedInterstitial() returns early while the ad reads ready or the status is
      // Loading.
      m.rewardedInterstitialHighECPMLoaded = false;
      if (m.rewardedInterstitialAd) std::exchange(m.rewardedInterstitialAd, nullptr)->destroy();
      S::riAdStatus = S::NotLoaded;
      LogHelper::LogSender(Events::RewardedInterstitialAdClosed_H_ECPM);
      m.LoadRewardedInterstitial();
    });
  };
  e.failedToOpen = [post](const adnet::AdError&) {
    post([](AdsManager& m) {
      adsinternal::clearAdShowing();
      S::riAdStatus = S::NotLoaded;
      Logging::Log("Tovix:riad:FailedToShow:HCPM");
      // The spent ad goes, a new one is asked for, and the player learns that nothing came.
      m.rewardedInterstitialHighECPMLoaded = false;
      // Removed before failReward(), so a fail callback that asks for another show at once does
      // not meet the ad that just failed.
      if (m.rewardedInterstitialAd) std::exchange(m.rewardedInterstitialAd, nullptr)->destroy();
      m.failReward();
      m.LoadRewardedInterstitial();
    });
  };
  ad.setEvents(std::move(e));
}

void AdsManager::ShowRewardedInterstitialAd(RewardUserDelegate callback) {
  dropReward();
  NotifyReward = std::move(callback);
  LogHelper::LogSender(Events::ShowRewardedInterstitialAd_H_ECPM);
  showRewardedInterstitialStep();
}

// The same request with a fail callback. Here the delegate goes into successAction and
// NotifyReward stays empty, so a reward calls it once.
void AdsManager::ShowRewardedInterstitial(RewardUserDelegate success, std::function<void()> fail) {
  dropReward();
  successAction = std::move(success);
  failAction = std::move(fail);
  LogHelper::LogSender(Events::ShowRewardedInterstitialAd_H_ECPM);
  showRewardedInterstitialStep();
}

// Without callbacks, a reward or a failure has nobody to tell; earlier callbacks are still dropped
// so that they do not answer for this show.
void AdsManager::ShowRewardedInterstitial() {
  dropReward();
  LogHelper::LogSender(Events::ShowRewardedInterstitialAd_H_ECPM);
  showRewardedInterstitialStep();
}

// The callbacks survive the handover to the video because showRewardedVideoStep() is called and
// not ShowRewardedVideo(), which would drop them. For example, with no rewarded interstitial held
// but a showable primary video, the video plays and its reward calls this request's callbacks.
void AdsManager::showRewardedInterstitialStep() {
  // The readiness test comes first because it also rules out a null ad before canShow() is called
  // on it.
  if (IsRewardedInterstitialAdReady() && rewardedInterstitialAd->canShow()) {
    adsinternal::markAdShowing();
    Poster post = poster();
    rewardedInterstitialAd->show([post](const adnet::Reward&) { post([](AdsManager& m) { m.grantReward(); }); });
    return;
  }
  // Nothing of this format: a loaded rewarded video serves the same request, else it fails.
  if (rewardedVideoAvailable()) return showRewardedVideoStep();
  failReward();
}

}  // namespace nn
