// What the secondary network tells the ads manager about its two placements, on the main thread.
#include "ads/ads_manager.h"
#include "ads/ads_manager_internal.h"

namespace nn {

using adsinternal::debugLine;
using S = AdsLoadingStatus;

// A load turns the placement's HighEcpm flag off and its Lumex flag on, and a failed load turns
// both back, so the two flags hold opposite values after either callback. A placement that matches
// neither id changes nothing here.
void AdsManager::OnAdLoaded(const std::string& placement) {
  debugLine(world(), "Enter1");
  if (placement == TOVIX_ID.LumexInterstitialID) {
    S::iAdStatus = S::Loaded;
    Interstitial_HighEcpm = false;
    LumexAds = true;
    lumexInterstitialLoaded_ = true;
    loadSucceeded(kInterstitialSlot);
  }
  if (placement == TOVIX_ID.LumexRewardedVideoID) {
    S::rAdStatus = S::Loaded;
    RewardVideo_High_Ecpm = false;
    LumexRewarded = true;
    lumexRewardedLoaded_ = true;
    loadSucceeded(kRewardedSlot);
  }
}

void AdsManager::OnAdFailedToLoad(const std::string& placement, adnet::SecondaryLoadError error,
                                  const std::string& message) {
  debugLine(world(), "Error loading Ad Unit: " + placement + " - " + adnet::errorName(error) + " - " + message);
  // A failure is a failure: the primary network is the source again, asked after a pause.
  if (placement == TOVIX_ID.LumexInterstitialID) {
    // Status and flags are settled before the retry is asked for, so retryLater already finds the
    // secondary ad marked as gone.
    S::iAdStatus = S::NoInventory;
    Interstitial_HighEcpm = true;
    LumexAds = false;
    lumexInterstitialLoaded_ = false;
    retryLater(kInterstitialSlot);
  }
  if (placement == TOVIX_ID.LumexRewardedVideoID) {
    S::rAdStatus = S::NoInventory;
    RewardVideo_High_Ecpm = true;
    LumexRewarded = false;
    lumexRewardedLoaded_ = false;
    debugLine(world(), "Ad_Failed");
    retryLater(kRewardedSlot);
  }
}

void AdsManager::OnShowFailure(const std::string& placement, adnet::SecondaryShowError error,
                               const std::string& message) {
  debugLine(world(), "Error showing Ad Unit " + placement + ": " + adnet::errorName(error) + " - " + message);
  // Runs for any placement, before the ids are compared. While the app-open manager's AdShowing
  // stays set, its onPause takes the next return to the game for the end of the game's own ad and
  // shows no app-open ad.
  adsinternal::clearAdShowing();
  if (placement == TOVIX_ID.LumexInterstitialID) {
    S::iAdStatus = S::Loaded;
    Interstitial_HighEcpm = true;
    LumexAds = false;
  }
  if (placement == TOVIX_ID.LumexRewardedVideoID) {
    S::rAdStatus = S::Loaded;
    RewardVideo_High_Ecpm = true;
    LumexRewarded = false;
    failReward();
  }
}

// An interstitial is over whatever the state says, so a skip and a full view reset it alike; the
// state decides only the rewarded video's outcome.
void AdsManager::OnShowComplete(const std::string& placement, adnet::CompletionState state) {
  if (placement == TOVIX_ID.LumexInterstitialID) {
    S::iAdStatus = S::NotLoaded;
    Interstitial_HighEcpm = true;
    LumexAds = false;
    debugLine(world(), "Ad_completed");
  }
  if (placement != TOVIX_ID.LumexRewardedVideoID) return;
  if (state != adnet::CompletionState::Completed) {
    // Skipped: no reward, and the request is over.
    dropReward();
    return;
  }
  debugLine(world(), "Lumex Ads Rewarded Ad Completed");
  RewardVideo_High_Ecpm = true;
  LumexRewarded = false;
  grantReward();
  debugLine(world(), "Ad_completed");
  // The next rewarded ad is requested only after the reward is granted; without a secondary
  // network the request is left out.
  if (adnet::SecondaryNetwork* network = secondary()) network->load(TOVIX_ID.LumexRewardedVideoID, loadListener());
}

}  // namespace nn
