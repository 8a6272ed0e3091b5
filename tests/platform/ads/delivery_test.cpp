// Where and when the simulated networks deliver: on their own thread or through the main-thread
// queue, on a real or a manual clock, and never after shutdown or a destroy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

#include "engine/core/log.h"
#include "platform/ads/ads_sim_support.h"

namespace nn::adnet {
namespace {

using testing::Lines;
using testing::SimulatedAdsTest;

TEST_F(SimulatedAdsTest, ByDefaultEveryHandlerRunsOnTheNetworksOwnThread) {
  const auto ad = load(FullScreenKind::Rewarded, "r");
  ad->show([this](const Reward&) { rec_.add("reward"); });
  ads().watchAd();
  ads().settle();
  // The helper has already emptied the queue once, so this looks at what came after the load: the
  // show, the reward and the close must not have been posted.
  EXPECT_TRUE(queue_.take().empty());
  // The six lines are the load, opened, impression, paid, reward and closed.
  EXPECT_EQ(rec_.take().size(), 6u);
  const auto threads = rec_.threads();
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(SimulatedAdsTest, ToldToDeliverOnTheMainThreadItPostsEveryHandlerToTheQueueInOrder) {
  AdsConfig config;
  config.delivery = Delivery::MainThread;
  // The delivery mode is part of the configuration the simulation is built from, so it has to be
  // set before this call.
  start(config);
  ads().primary().initialize([this](const InitStatus&) { rec_.add("ready"); });
  ads().primary().load(FullScreenKind::Interstitial, "i", {}, [this](auto, auto) { rec_.add("load"); });
  // One second is past the default start-up and load times, so both answers are due and waiting in
  // the queue.
  ads().advance(1);
  EXPECT_EQ(rec_.take(), Lines{}) << "nothing runs until the main thread takes the queue";
  runPosted();
  EXPECT_EQ(rec_.take(), (Lines{"ready", "load"}));
  EXPECT_EQ(rec_.threads(), std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(SimulatedAdsTest, WorkPostedToTheMainThreadDoesNothingOnceTheNetworksAreShutDown) {
  AdsConfig config;
  config.delivery = Delivery::MainThread;
  start(config);
  const auto ad = load(FullScreenKind::Interstitial, "i");
  // Drops the line written by the load, so that anything found at the end came from the work left
  // in the queue.
  rec_.take();
  ad->show();
  // Makes the events of the show reach the queue. Without this the queue could be empty and the
  // test would prove nothing.
  ads().settle();
  ads_.reset();  // the simulation is gone, its posted work is still queued
  // The queued functions outlive the simulation they came from, so they must find out that it is
  // gone without touching it.
  runPosted();
  EXPECT_EQ(rec_.take(), Lines{});
  EXPECT_FALSE(ad->canShow()) << "the handle stays safe to call";
  ad->destroy();
}

TEST_F(SimulatedAdsTest, OnTheRealClockLoadsAnswerAfterTheirLoadTimeInRealSeconds) {
  AdsConfig config;
  config[Network::Primary][Format::Interstitial].loadSeconds = 0.05;
  // This local simulation stands in for the fixture's, which start() would put on a manual clock.
  // Here nothing calls advance, so time has to pass by itself.
  SimulatedAds ads({.config = config});
  std::promise<double> answered;
  // Taken before the request, so the measured span can only be longer than the load time, never
  // shorter.
  const auto asked = std::chrono::steady_clock::now();
  ads.primary().load(FullScreenKind::Interstitial, "i", {}, [&](auto ad, auto) {
    answered.set_value(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    ad->destroy();
  });
  auto waited = answered.get_future();
  // The ten seconds only keep a lost answer from hanging the test. ASSERT leaves before get(),
  // which would block without end on an answer that never comes.
  ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_GE(waited.get(), 0.05);
}

// Holds a handler on the networks' thread while another thread makes a call that must wait for
// it (destroy, shutdown), and tells whether that call returned while the handler still ran.
class HeldHandler {
 public:
  /// Inside the handler: holds it until the call has had time to block.
  void hold() {
    entered_ = true;
    while (!released_) std::this_thread::yield();
    // Runs while the handler is still active. A call that waits properly cannot have returned yet,
    // so a set returned_ proves that it did not wait. The "or" keeps an earlier finding if the
    // handler is held again.
    returnedWhileHeld_ = returnedWhileHeld_ || returned_;
  }
  /// Waits for the handler, makes `call` on a thread of its own, then releases the handler.
  void whileHeld(const std::function<void()>& call) {
    while (!entered_) std::this_thread::yield();
    std::thread caller([&] {
      call();
      returned_ = true;
    });
    // Gives a call that does not wait the time to return and set returned_. A call that does wait
    // stays blocked however long this takes, so a slow machine cannot fail a correct run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released_ = true;
    caller.join();
  }
  // Read it after whileHeld has come back, when the call has finished and with it the handler it
  // waited for.
  bool returnedWhileHeld() const { return returnedWhileHeld_; }
  /// True once the call has returned.
  bool returned() const { return returned_; }

 private:
  // Shared by the network thread, the calling thread and the test thread, two of which spin on
  // these flags, so they have to be atomic.
  std::atomic<bool> entered_ = false, released_ = false, returned_ = false, returnedWhileHeld_ = false;
};

TEST_F(SimulatedAdsTest, DestroyWaitsForTheAdsHandlerRunningOnTheNetworksThreadAndStopsTheRest) {
  HeldHandler held;
  std::atomic<bool> lateEvent = false;
  const auto ad = load(FullScreenKind::Interstitial, "i");
  // The impression follows the opening. One that slips in before destroy returns is allowed, so it
  // counts as late only once the call has returned.
  ad->setEvents({.impression = [&] { lateEvent = lateEvent || held.returned(); }, .opened = [&] { held.hold(); }});
  ad->show();
  held.whileHeld([&] { ad->destroy(); });
  // Lets anything still due be delivered, so a late event would show up before the checks.
  ads().settle();
  EXPECT_FALSE(held.returnedWhileHeld()) << "destroy returned while the handler ran";
  EXPECT_FALSE(lateEvent) << "an event of a destroyed ad was delivered";
  EXPECT_FALSE(ads().showing());
}

// Destroying waits for a running handler of the ad, so a call from inside that handler must not
// wait for itself. The lambdas hold a shared pointer to the object they destroy, which keeps it
// alive during the call.
TEST_F(SimulatedAdsTest, AnAdOrBannerMayBeDestroyedFromItsOwnHandler) {
  auto ad = load(FullScreenKind::Interstitial, "i");
  ad->setEvents({.impression = [this] { rec_.add("late"); }, .opened = [ad] { ad->destroy(); }});
  ad->show();
  auto banner = ads().primary().createBanner({"b", BannerSize::Standard, BannerAnchor::Top});
  banner->setEvents({.loaded = [banner] { banner->destroy(); }, .impression = [this] { rec_.add("late"); }});
  banner->load({});
  ads().advance(0.5);
  // Only the line of the load helper is left: neither impression came after the destroy.
  EXPECT_EQ(rec_.take(), Lines{"load i"});
  EXPECT_TRUE(ads().banners().empty());
}

TEST_F(SimulatedAdsTest, ShutdownWithRequestsInFlightWaitsForTheRunningHandlerAndDropsTheRest) {
  HeldHandler held;
  std::atomic<int> calls = 0;
  ads().primary().initialize([&](const InitStatus&) {
    ++calls;
    held.hold();
  });
  for (int i = 0; i < 20; ++i) ads().primary().load(FullScreenKind::Rewarded, "r", {}, [&](auto, auto) { ++calls; });
  ads().secondary().load("p", {.failedToLoad = [&](auto&&...) { ++calls; }});
  // Advancing waits for the handlers it sets off, so on this thread it would never reach the call
  // that releases them. The 0.2 seconds let initialisation finish but fall short of the 0.5 second
  // load time, which leaves the loads pending at shutdown.
  std::thread advancer([this] { ads_->advance(0.2); });
  held.whileHeld([this] { ads_->shutdown(); });
  advancer.join();
  // Goes far past the load times, so a request that survived the shutdown would answer now and
  // raise the count above 1.
  ads_->advance(10);
  EXPECT_FALSE(held.returnedWhileHeld()) << "shutdown returned while a handler ran";
  EXPECT_EQ(calls, 1);
}

TEST_F(SimulatedAdsTest, AHandlerThatThrowsOnTheNetworksThreadIsLoggedAndDeliveryGoesOn) {
  Log log;
  log.setEcho(false);
  // Built by hand because start() passes no log.
  ads_ = std::make_unique<SimulatedAds>(SimulatedAdsDef{.manualClock = true, .log = &log});
  ads().primary().initialize([](const InitStatus&) { throw std::runtime_error("boom"); });
  ads().primary().load(FullScreenKind::AppOpen, "a", {}, [this](auto, auto) { rec_.add("load"); });
  ads().advance(1);
  // The load was requested after the handler that throws, so its line shows that the network
  // thread survived the exception.
  EXPECT_EQ(rec_.take(), Lines{"load"});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "ad network handler failed: boom");
}

TEST_F(SimulatedAdsTest, TheConsentServiceLearnsTheConfiguredStatusAndHoldsThePlayersAnswer) {
  AdsConfig config;
  config.consent = ConsentStatus::Required;
  start(config);
  ConsentService& consent = ads().primary().consent();
  // The configured status stays hidden until an update has completed, as it would be with a
  // service that has to be asked first.
  EXPECT_EQ(consent.status(), ConsentStatus::Unknown);
  consent.update({.debugGeographyEea = true},
                 [this](std::optional<AdError> e) { rec_.add(e ? "update error" : "updated"); });
  ads().advance(0.2);
  EXPECT_EQ(consent.status(), ConsentStatus::Required);
  ASSERT_TRUE(consent.formAvailable());
  // The callback runs on the network thread and may outlast this scope, so the slot it fills is
  // shared with it and not a local variable.
  auto form = std::make_shared<std::shared_ptr<ConsentForm>>();
  consent.loadForm([form](std::shared_ptr<ConsentForm> f, std::optional<AdError>) { *form = std::move(f); });
  ads().settle();
  ASSERT_TRUE(*form);
  EXPECT_FALSE(ads().answerConsent(true)) << "no form on screen yet";
  (*form)->show([this](std::optional<AdError> e) { rec_.add(e ? "answer error" : "answered"); });
  EXPECT_TRUE(ads().consentFormShowing());
  EXPECT_TRUE(ads().answerConsent(false));
  ads().settle();
  EXPECT_EQ(rec_.take(), (Lines{"updated", "answered"}));
  // Obtained means that the player has answered, not that they agreed: the answer given here was
  // false and is kept separately.
  EXPECT_EQ(consent.status(), ConsentStatus::Obtained);
  EXPECT_EQ(ads().consentAnswer(), false);
  EXPECT_FALSE(ads().consentFormShowing());
  // Takes effect at once, with no update in between.
  ads().setConsentStatus(ConsentStatus::NotRequired);
  EXPECT_EQ(consent.status(), ConsentStatus::NotRequired);
}

}  // namespace
}  // namespace nn::adnet
