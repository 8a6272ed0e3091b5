/*
 * Keeps an overlay card and the application's pause state in step with the ad the simulation has
 * on screen. Each frame end compares that ad with the remembered one, takes down the old, puts up
 * the new and refreshes the card. A press only tells the simulation; the card itself goes at the
 * next frame end.
 */
#include "app/test_ad_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/overlay_card.h"

namespace nn {

namespace {

// Frame times summed drift by far less than this; without it 5 s of frames could read 4.99999.
constexpr double kSlack = 1e-6;

}  // namespace

const char* adFormatTitle(adnet::Format f) {
  switch (f) {
    case adnet::Format::Interstitial:
      return "Interstitial";
    case adnet::Format::Rewarded:
      return "Rewarded";
    case adnet::Format::RewardedInterstitial:
      return "Rewarded interstitial";
    case adnet::Format::AppOpen:
      return "App open";
    case adnet::Format::Banner1:
      return "Banner 1";
    case adnet::Format::Banner2:
      return "Banner 2";
    case adnet::Format::Mrec:
      return "Medium rectangle";
  }
  return "?";
}

TestAdScreen::TestAdScreen(World& world, adnet::SimulatedAds& ads, TestAdScreenOptions options)
    : world_(world), ads_(ads), options_(options) {}

void TestAdScreen::onFrameEnd() {
  OverlayCardHost& cards = world_.system<OverlayCardHost>();
  const std::optional<adnet::ShownAd> now = ads_.showing();
  // Comparing serials catches one ad following another with no empty frame between: the old one is
  // taken down and the new one put up in the same call.
  if (ad_ && (!now || now->serial != ad_->serial)) {
    ad_.reset();
    cards.clear();
    if (pausedByAd_) {
      pausedByAd_ = false;
      world_.pause(false);
    }
  }
  if (now && !ad_) {
    ad_ = now;
    shownAt_ = world_.clock().realTime();
    // Already in the background (the player left): coming back is theirs, not the ad's.
    if (!world_.applicationPaused()) {
      pausedByAd_ = true;
      world_.pause(true);
    }
  }
  // Shown again every frame because the countdown text and the button's state change with time.
  if (ad_) cards.show(card());
}

std::optional<double> TestAdScreen::secondsLeft() const {
  if (!ad_) return std::nullopt;
  const double length = ad_->rewarded ? options_.rewardAfterSeconds : options_.closeAfterSeconds;
  const double left = length - (world_.clock().realTime() - shownAt_);
  // After 4.9999999 of 5 seconds the remaining 0.0000001 is within the slack and counts as 0,
  // which lets press() through.
  return left <= kSlack ? 0.0 : left;
}

bool TestAdScreen::press() {
  const std::optional<double> left = secondsLeft();
  if (!left || *left > 0) return false;
  if (!(ad_->rewarded ? ads_.watchAd() : ads_.closeAd())) return false;
  // What the networks answer is posted before the next frame, as after a console action.
  ads_.settle();
  return true;
}

OverlayCard TestAdScreen::card() {
  const double left = secondsLeft().value_or(0);
  // Rounds up, so 4.2 s reads as 5; taking off the slack keeps 3.0000001 from reading as 4.
  const int whole = static_cast<int>(std::ceil(left - kSlack));
  OverlayCard c;
  c.heading = "TEST AD";
  c.lines = {adFormatTitle(ad_->format), std::string("Network: ") + adnet::networkName(ad_->network),
             "Unit: " + ad_->unit, "Simulated: no real ad network was asked"};
  if (ad_->rewarded) {
    c.notice = left > 0 ? "Reward in " + std::to_string(whole) + " s" : "Reward earned";
    c.noticeHighlighted = left <= 0;
  } else if (left > 0) {
    c.notice = "Close in " + std::to_string(whole) + " s";
  }
  c.button = "Close";
  c.buttonEnabled = left <= 0;
  // The callback holds `this`, so the screen must outlive any card that can still be pressed.
  c.onPress = [this] { press(); };
  return c;
}

TestAdScreen& installTestAdScreen(World& world, adnet::SimulatedAds& ads, TestAdScreenOptions options) {
  return world.install(std::make_unique<TestAdScreen>(world, ads, options));
}

}  // namespace nn
