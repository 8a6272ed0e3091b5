#pragma once
// Runs the simulated ad networks for a world: makes them with the world's main-thread queue and
// log, installs them as the process's ad networks and, with a manual clock, advances that clock
// by every frame's real time at the start of the frame (before the posted work runs), so a
// headless game and the tests see loads take their time however fast the frames go.
//
// The consent service remembers the player's answer in the world's preference store, as a real
// service keeps it on the device: "consentStatus" (the status's name) and "consentPersonalized"
// (1 personalised ads allowed, 0 refused), read when the host is made.
//
//   SimulatedAdsHost ads(world, config, /*manualClock=*/true);
//   ... world.frame(dt) ...
//   ads.shutdown();  // or the destructor: before anything the handlers use goes
#include <memory>

#include "platform/ads/ad_networks.h"
#include "platform/ads/ads_config.h"
#include "platform/ads/simulated_ads.h"

namespace nn {
class World;
}

namespace nn::adnet {

class SimulatedAdsHost {
 public:
  static constexpr const char* kConsentStatusKey = "consentStatus";
  static constexpr const char* kConsentAnswerKey = "consentPersonalized";

  SimulatedAdsHost(World& world, const AdsConfig& config, bool manualClock);
  /// shutdown().
  ~SimulatedAdsHost();
  SimulatedAdsHost(const SimulatedAdsHost&) = delete;
  SimulatedAdsHost& operator=(const SimulatedAdsHost&) = delete;

  SimulatedAds& ads() { return *ads_; }
  /// Stops the networks' thread and takes them out of the process; idempotent. The world must
  /// still exist. Main thread.
  void shutdown();

 private:
  class Clock;
  std::unique_ptr<SimulatedAds> ads_;
  Clock* clock_ = nullptr;  // owned by the world
  bool installed_ = false;
  AdNetworks previous_{};
};

}  // namespace nn::adnet
