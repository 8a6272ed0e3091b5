#pragma once
// A world with a console and the simulated ad networks on the frames' real clock, as the game runs
// them, plus a component that records the application's pause callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_handler.h"
#include "ads/ads_clock.h"
#include "app/ad_console_commands.h"
#include "app/test_ad_screen.h"
#include "engine/console/console.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/runtime/engine_world.h"
#include "engine/ui/overlay_card.h"
#include "platform/ads/simulated_ads.h"
#include "support/fixture_world.h"

namespace nn::adface {

/// Writes "pause" and "resume" as the application goes to the background and comes back.
class PauseRecorder : public Component {
 public:
  std::vector<std::string> seen;

 protected:
  void onPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

/// Moves the simulation's clock with each frame's real time, as the game does.
class SimulationClockFeed : public WorldSystem {
 public:
  SimulationClockFeed(World& world, adnet::SimulatedAds& ads) : world_(world), ads_(ads) {}
  void onFrameInput() override { ads_.advance(world_.clock().unscaledDeltaTime()); }

 private:
  World& world_;
  adnet::SimulatedAds& ads_;
};

class AdFaceTest : public ::testing::Test {
 protected:
  explicit AdFaceTest(adnet::Delivery delivery = adnet::Delivery::MainThread)
      : dir(test::freshDataDir("adface")), world(test::fixtureWorldDef(dir)) {
    static const bool registered = [] {
      typeRegistry().add<PauseRecorder, Component>("AdFaceTestPauseRecorder");
      return true;
    }();
    (void)registered;
    AdsLoadingStatus::resetForTests();
    AdsClock::resetForTests();
    adnet::AdsConfig config;
    config.delivery = delivery;
    ads = std::make_unique<adnet::SimulatedAds>(
        adnet::SimulatedAdsDef{.config = config, .mainThread = &world.mainThread(), .manualClock = true});
    world.install(std::make_unique<SimulationClockFeed>(world, *ads));
    recorder = world.createObject("Recorder")->addComponent<PauseRecorder>();
    console = std::make_unique<Console>(world);
    addAdCommands(*console, *ads);
  }
  ~AdFaceTest() override {
    ads->shutdown();
    console.reset();
    std::filesystem::remove_all(dir);
  }

  /// Runs `line`, expecting success; the reply.
  json ok(const std::string& line) {
    json reply = console->execute(line);
    EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
    return reply;
  }
  /// Runs `line`, expecting failure; the error.
  std::string fails(const std::string& line) {
    json reply = console->execute(line);
    EXPECT_FALSE(reply.value("ok", true)) << line << " -> " << reply.dump();
    return reply.value("error", std::string());
  }
  void frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(1.0 / 60);
  }

  /// Loads a full-screen ad of the primary network and runs the frames its load takes.
  std::shared_ptr<adnet::FullScreenAd> loadPrimary(adnet::FullScreenKind kind, const std::string& unit) {
    auto got = std::make_shared<std::shared_ptr<adnet::FullScreenAd>>();
    ads->primary().load(kind, unit, {}, [got](std::shared_ptr<adnet::FullScreenAd> ad, std::optional<adnet::AdError>) {
      *got = std::move(ad);
    });
    frames(0.6);
    return *got;
  }
  /// Loads and shows one, with a reward callback that counts into `rewards`; runs one frame.
  std::shared_ptr<adnet::FullScreenAd> showPrimary(adnet::FullScreenKind kind, const std::string& unit) {
    auto ad = loadPrimary(kind, unit);
    EXPECT_TRUE(ad) << "the load of " << unit << " filled";
    if (!ad) return ad;
    ad->show([this](const adnet::Reward&) { ++rewards; });
    frames(1.0 / 60);
    return ad;
  }

  std::filesystem::path dir;
  EngineWorld world;
  std::unique_ptr<adnet::SimulatedAds> ads;
  std::unique_ptr<Console> console;
  PauseRecorder* recorder = nullptr;
  std::atomic<int> rewards{0};
};

}  // namespace nn::adface
