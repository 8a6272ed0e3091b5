#pragma once
// Drives the simulated ad networks on a manual clock and records what their handlers see, with
// the thread each ran on.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "platform/ads/simulated_ads.h"

namespace nn::adnet::testing {

/// Lines written by handlers on any thread.
class Recorder {
 public:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    threads_.insert(std::this_thread::get_id());
  }
  /// Everything written since the last take, oldest first.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
  }
  std::set<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::set<std::thread::id> threads_;
};

inline FullScreenAdEvents recordingEvents(Recorder& r) {
  return {.paid = [&r](const AdValue& v) { r.add(fmt::format("paid {} {}", v.valueMicros, v.currencyCode)); },
          .impression = [&r] { r.add("impression"); },
          .clicked = [&r] { r.add("clicked"); },
          .opened = [&r] { r.add("opened"); },
          .closed = [&r] { r.add("closed"); },
          .failedToOpen = [&r](const AdError& e) { r.add("failedToOpen " + e.toString()); }};
}

inline BannerEvents recordingBannerEvents(Recorder& r) {
  return {.loaded = [&r] { r.add("loaded"); },
          .failedToLoad = [&r](const AdError& e) { r.add("failedToLoad " + e.toString()); },
          .paid = [&r](const AdValue& v) { r.add(fmt::format("paid {}", v.valueMicros)); },
          .impression = [&r] { r.add("impression"); },
          .clicked = [&r] { r.add("clicked"); },
          .opened = [&r] { r.add("opened"); },
          .closed = [&r] { r.add("closed"); }};
}

using Lines = std::vector<std::string>;

/// A simulation on a manual clock delivering from its worker thread (the default) or, with
/// `delivery`, through the fixture's main-thread queue.
class SimulatedAdsTest : public ::testing::Test {
 protected:
  void start(AdsConfig config = {}) {
    ads_.reset();
    ads_ = std::make_unique<SimulatedAds>(
        SimulatedAdsDef{.config = std::move(config), .mainThread = &queue_, .manualClock = true});
  }
  void TearDown() override {
    if (ads_) ads_->shutdown();
  }
  SimulatedAds& ads() {
    if (!ads_) start();
    return *ads_;
  }
  /// Runs what the networks posted to the main thread, as one frame does.
  void runPosted() {
    for (auto& work : queue_.take()) work();
  }

  /// Loads a full-screen ad and waits out the default load time; none on an error (recorded).
  std::shared_ptr<FullScreenAd> load(FullScreenKind kind, const std::string& unit, double wait = 0.5) {
    auto got = std::make_shared<std::shared_ptr<FullScreenAd>>();
    ads().primary().load(kind, unit, {}, [this, got](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
      if (e) rec_.add("load error " + e->toString());
      if (ad) {
        ad->setEvents(recordingEvents(rec_));
        rec_.add("load " + ad->unitId());
      }
      *got = std::move(ad);
    });
    ads().advance(wait);
    runPosted();
    return *got;
  }

  std::unique_ptr<SimulatedAds> ads_;
  MainThreadQueue queue_;
  Recorder rec_;
};

}  // namespace nn::adnet::testing
