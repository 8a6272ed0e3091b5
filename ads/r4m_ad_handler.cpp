/*
 * Turns calls from menus and the level flow into calls on the live ads manager or the app-open
 * component, each looked up at call time because it may be absent. The show operations other than
 * the rewarded one stop when enableAds is off, while the hide operations go ahead, so a banner
 * already up can still be removed.
 */
#include "ads/r4m_ad_handler.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ads/ads_manager_state.h"
#include "engine/core/world.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_constants.h"
#include "state/game_world.h"

namespace nn {

namespace {

// doubleBanner is a scene setting of the ads manager; an ad component without it has one banner.
bool doubleBanner(const AdHandler& manager) {
  const FieldInfo* f = manager.type().field("doubleBanner");
  // The kind is tested before get<bool>, so a field of the same name but another type counts as
  // one banner.
  if (!f || f->kind != FieldKind::Bool) return false;
  return f->get(manager, RefContext{}).get<bool>();
}

}  // namespace

void R4MAdHandler::init(bool consent) {
  // Personalised ads only with the player's consent, from now on.
  analyticsService().setUserProperty("allow_personalized_ads", consent ? "true" : "false");
  // The property above is sent on each call; only the banner is limited to the first.
  if (GameConstants::firstTimeCheck) return;
  // Set before the attempt, so a first call that finds no manager or ads switched off still uses
  // up the automatic banner.
  GameConstants::firstTimeCheck = true;
  showBanner();
}

void R4MAdHandler::showBanner() {
  if (!GameConstants::enableAds) return;
  AdHandler* manager = AdsManagerState::instance();
  if (!manager) return;
  manager->Show_SmallBanner1();
  if (doubleBanner(*manager)) manager->Show_SmallBanner2();
}

void R4MAdHandler::hideBanner() {
  AdHandler* manager = AdsManagerState::instance();
  if (!manager) return;
  manager->Hide_SmallBanner1Event();
  if (doubleBanner(*manager)) manager->Hide_SmallBanner2Event();
}

void R4MAdHandler::ShowInterstitial() {
  if (!GameConstants::enableAds) return;
  if (AdHandler* manager = AdsManagerState::instance()) manager->showWaitInterstitial();
}

void R4MAdHandler::ShowOpenAd() {
  if (!GameConstants::enableAds) return;
  Component* appOpen = AdsManagerState::appOpenInstance.get();
  if (!appOpen) return;
  // The operation is found by name through reflection, and called with a null argument only when
  // it is declared to take none.
  const OpInfo* op = appOpen->type().op("ShowAppOpenAd");
  if (op && op->arg == ArgKind::None) op->call(*appOpen, nullptr);
}

void R4MAdHandler::showMREC() {
  if (!GameConstants::enableAds) return;
  AdHandler* manager = AdsManagerState::instance();
  if (!manager) return;
  manager->ShowMediumBanner();
  manager->Hide_SmallBanner1Event();
}

void R4MAdHandler::hideMREC() {
  AdHandler* manager = AdsManagerState::instance();
  if (!manager) return;
  manager->Show_SmallBanner1();
  manager->HideMediumBannerEvent();
}

void R4MAdHandler::showConsoliRewarded(RewardUserDelegate success, std::function<void()> failure) {
  if (AdHandler* manager = AdsManagerState::instance()) {
    // Both callbacks are handed over here, so this function calls failure itself only when there
    // is no manager.
    manager->ShowRewardedInterstitial(std::move(success), std::move(failure));
    return;
  }
  // Without an ads manager (a direct start) no reward can come: the player is told at once.
  const char* text = "R4MAdHandler.showConsoliRewarded: no ads manager in the game; the rewarded level skip fails";
  if (World* world = gameWorld())
    world->log().info(text);
  else
    std::fprintf(stderr, "[info] %s\n", text);
  if (failure) failure();
}

}  // namespace nn
