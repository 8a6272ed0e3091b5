/*
 * Brings up two ad networks at start and holds the machinery the ad formats share. onCreate
 * settles which copy is kept and picks the id set; onStart then starts both networks when online,
 * or waits and tries once later when offline. Network callbacks capture a Poster instead of the
 * manager, and their work reaches the main thread through its queue. The primary network's answer
 * sets isTovixInitialized and begins the loading. A slot that has to be asked again goes through
 * retryLater, retryLoad and load, with a delay and a pending flag kept per slot.
 */
#include "ads/ads_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/ads_manager_internal.h"
#include "ads/ads_manager_state.h"
#include "ads/log_helper.h"
#include "ads/logging.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "platform/ads/ad_networks.h"
#include "state/game_constants.h"

namespace nn {

namespace adsinternal {

namespace {
// The app-open manager is reached by the names of its field and operation: it sits beside the
// ads manager in the scene, and the facade reaches it the same way.
Component* appOpen() { return AdsManagerState::appOpenInstance.get(); }
}  // namespace

// Writes the flag through reflection, and does nothing when there is no app-open manager or its
// field is missing or not a Bool.
void setAdShowing(bool showing) {
  Component* c = appOpen();
  if (!c) return;
  const FieldInfo* f = c->type().field("AdShowing");
  if (f && f->kind == FieldKind::Bool) f->set(*c, showing, RefContext{});
}

void markAdShowing() { setAdShowing(true); }

void clearAdShowing() { setAdShowing(false); }

void loadAppOpenAd() {
  Component* c = appOpen();
  if (!c) return;
  const OpInfo* op = c->type().op("LoadAppOpenAd");
  if (op && op->arg == ArgKind::None) op->call(*c, nullptr);
}

void debugLine(World& world, const std::string& line) { world.log().info(line); }

}  // namespace adsinternal

using adsinternal::debugLine;

void AdsManager::Poster::operator()(std::function<void(AdsManager&)> work) const {
  if (!queue) return;
  // The reference is looked up again when the work runs, because the manager may be destroyed
  // between the post and that moment; the work is then dropped.
  queue->post([self = self, work = std::move(work)] {
    if (AdsManager* m = self.get()) work(*m);
  });
}

AdsManager* AdsManager::instance() { return dynamic_cast<AdsManager*>(AdsManagerState::instance()); }

adnet::PrimaryNetwork* AdsManager::primary() const { return adnet::adNetworks().primary; }
adnet::SecondaryNetwork* AdsManager::secondary() const { return adnet::adNetworks().secondary; }

bool AdsManager::online() const { return world().app().reachability() != Reachability::NotReachable; }

// ---- creation and start-up ----

void AdsManager::onCreate() {
  // Set before anything else because poster() copies this pointer, and a Poster with a null queue
  // drops its work.
  queue_ = &world().mainThread();
  if (!AdsManagerState::_instance.get()) {
    AdsManagerState::_instance = this;
    world().keepAcrossLoads(&object());
  } else if (AdsManagerState::_instance.get() != this) {
    // Makes onStart return at once for this copy, so the networks are not started a second time.
    duplicate_ = true;
    world().destroy(&object());
  }
  world().app().setSleepTimeout(kSleepNever);
  AdsManagerState::Logs = DisableDebugLogs;
  TOVIX_ID = EnableTestModeAds ? TestTovix_ID : AndroidTovix_ID;
  PreferenceStore& prefs = world().prefs();
  // No banner view exists yet, so a 5 left in the store by an earlier run must not read as a
  // banner on screen.
  prefs.setInt("showMediumBanner", 0);
  prefs.setInt("showBanner1", 0);
  if (doubleBanner) prefs.setInt("showBanner2", 0);
}

void AdsManager::onStart() {
  if (duplicate_) return;
  if (online()) {
    InitializeSDK();
    InitializeCindral();
  } else {
    startRoutine(InitializeWithTimeDelay());
    // The startup screen goes on to the main menu without waiting for an app-open ad.
    if (const TypeInfo* t = typeRegistry().find("Loading")) {
      if (Component* screen = world().findComponent(*t)) {
        const OpInfo* op = t->op("StartWithoutOpenAd");
        if (op && op->arg == ArgKind::None) op->call(*screen, nullptr);
      }
    }
  }
  world().clock().setTimeScale(1);
}

// Each pointer is emptied before its destroy call, so code reached during that call finds no ad or
// view here.
void AdsManager::onDestroy() {
  // No more events of the ads this manager held.
  for (AdPtr* ad : {&Interstitial_High_Ecpm, &rewardBasedVideo, &rewardedInterstitialAd})
    if (*ad) std::exchange(*ad, nullptr)->destroy();
  for (BannerPtr* view : {&SmallBanner_L_Low_ECPM, &SmallBanner_R_Low_ECPM, &MediumBannerLowEcpm})
    if (*view) std::exchange(*view, nullptr)->destroy();
}

void AdsManager::InitializeSDK() {
  if (!GameConstants::enableAds) return;
  // Both networks are required: with just one installed, neither is started.
  if (!primary() || !secondary()) {
    world().log().info("AdsManager: no ad networks in this run; no ads are loaded");
    return;
  }
  InitTovix();
  InitializeAds();
}

void AdsManager::InitTovix() {
  adnet::PrimaryNetwork* network = primary();
  if (!network) return;
  Poster post = poster();
  network->initialize([post](const adnet::InitStatus&) {
    post([](AdsManager& m) {
      m.isTovixInitialized = true;
      m.LoadRewardedInterstitial();
      m.LoadRewardedVideo();
      adsinternal::loadAppOpenAd();
      m.invoke("InitializeRemainingAds", 3);
    });
  });
}

void AdsManager::InitializeAds() {
  adnet::SecondaryNetwork* network = secondary();
  if (!network) return;
  Poster post = poster();
  adnet::SecondaryInitListener listener;
  listener.complete = [post] { post([](AdsManager& m) { m.OnInitializationComplete(); }); };
  listener.failed = [post](adnet::SecondaryInitError error, const std::string& message) {
    // The message is copied into the posted work, since the reference need not outlive the
    // network's call.
    post([error, message](AdsManager& m) { m.OnInitializationFailed(error, message); });
  };
  network->initialize(TOVIX_ID.LumexId, EnableTestModeAds, std::move(listener));
}

void AdsManager::OnInitializationComplete() { LogHelper::LogGAEvent("lumex_advertisement_initialized_done"); }

void AdsManager::OnInitializationFailed(adnet::SecondaryInitError error, const std::string& message) {
  debugLine(world(),
            std::string("lumex_advertisement_initialization_failed: ") + adnet::errorName(error) + " - " + message);
}

void AdsManager::InitializeRemainingAds() {
  Load_SmallBanner1();
  if (doubleBanner) Load_SmallBanner2();
  LoadMediumBanner();
  LoadInterstitialAd();
}

Routine AdsManager::InitializeWithTimeDelay() {
  if (isTovixInitialized) {
    co_await WaitRealSeconds{0};
    co_return;
  }
  // Held true meanwhile, so nothing asks a network that has not started yet.
  isTovixInitialized = true;
  co_await WaitRealSeconds{5};
  // Lowered before InitializeSDK, so that from here on the flag rises only when the primary
  // network has answered.
  isTovixInitialized = false;
  InitializeSDK();
}

// ---- retries ----

void AdsManager::retryLater(Slot slot) {
  // One retry per slot at a time: a further request during the wait neither starts a second
  // routine nor doubles the delay again.
  if (retryPending_[slot]) return;
  retryPending_[slot] = true;
  const float delay = retryDelay_[slot];
  // This attempt uses the old delay and the next one the doubled value: 5, 10, 20, 40, then 60,
  // because 80 is cut to kLastRetry. loadSucceeded puts it back to 5.
  retryDelay_[slot] = std::min(delay * 2, kLastRetry);
  startRoutine(retryLoad(slot, delay));
}

Routine AdsManager::retryLoad(Slot slot, float delay) {
  co_await WaitRealSeconds{delay};
  // Cleared before the load, which may call retryLater straight away, as loadSmallBanner does when
  // offline. With the flag still set that request would be ignored and the slot would not be tried
  // again.
  retryPending_[slot] = false;
  load(slot);
}

void AdsManager::load(Slot slot) {
  switch (slot) {
    case kInterstitialSlot:
      LoadInterstitialAd();
      break;
    case kRewardedSlot:
      LoadRewardedVideo();
      break;
    case kRewardedInterstitialSlot:
      LoadRewardedInterstitial();
      break;
    case kBanner1Slot:
      Load_SmallBanner1();
      break;
    case kBanner2Slot:
      Load_SmallBanner2();
      break;
    case kMediumBannerSlot:
      LoadMediumBanner();
      break;
    // Not a slot but the size of the per-slot arrays, so there is nothing to load.
    case kSlotCount:
      break;
  }
}

// ---- the secondary network's listeners ----

adnet::SecondaryLoadListener AdsManager::loadListener() {
  Poster post = poster();
  adnet::SecondaryLoadListener l;
  l.loaded = [post](const std::string& placement) { post([placement](AdsManager& m) { m.OnAdLoaded(placement); }); };
  l.failedToLoad = [post](const std::string& placement, adnet::SecondaryLoadError error, const std::string& message) {
    post([=](AdsManager& m) { m.OnAdFailedToLoad(placement, error, message); });
  };
  return l;
}

adnet::SecondaryShowListener AdsManager::showListener() {
  Poster post = poster();
  adnet::SecondaryShowListener l;
  l.failure = [post](const std::string& placement, adnet::SecondaryShowError error, const std::string& message) {
    post([=](AdsManager& m) { m.OnShowFailure(placement, error, message); });
  };
  l.complete = [post](const std::string& placement, adnet::CompletionState state) {
    post([=](AdsManager& m) { m.OnShowComplete(placement, state); });
  };
  return l;
}

std::optional<adnet::Network> AdsManager::sourceOf(adnet::Format format) const {
  using adnet::Format;
  using adnet::Network;
  // A network counts only when its switch is on and its ad is loaded. With Interstitial_HighEcpm
  // false, LumexAds true and lumexInterstitialLoaded_ true the answer is Secondary, even if a
  // primary interstitial is still held.
  switch (format) {
    case Format::Interstitial:
      if (Interstitial_HighEcpm && Interstitial_High_Ecpm) return Network::Primary;
      if (LumexAds && lumexInterstitialLoaded_) return Network::Secondary;
      return std::nullopt;
    case Format::Rewarded:
      if (RewardVideo_High_Ecpm && rewardBasedVideo) return Network::Primary;
      if (LumexRewarded && lumexRewardedLoaded_) return Network::Secondary;
      return std::nullopt;
    case Format::RewardedInterstitial:
      // This format has no secondary source, and the primary one needs both the ad pointer and its
      // loaded flag.
      if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) return Network::Primary;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace nn
