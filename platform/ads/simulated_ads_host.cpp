/*
 * Builds a SimulatedAds from a world's queue, log and preferences, installs its networks for the
 * process and undoes that on shutdown. With a manual clock, a system owned by the world passes
 * each frame's unscaled time to advance. That system can outlive the host, so shutdown stops the
 * simulation, clears the system's pointer and then puts back the networks installed before.
 */
#include "platform/ads/simulated_ads_host.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "platform/ads/ad_networks.h"

namespace nn::adnet {

class SimulatedAdsHost::Clock final : public WorldSystem {
 public:
  Clock(World& world, SimulatedAds* ads) : world_(world), ads_(ads) {}
  void onFrameInput() override {
    if (ads_) ads_->advance(world_.clock().unscaledDeltaTime());
  }
  void detach() { ads_ = nullptr; }

 private:
  World& world_;
  SimulatedAds* ads_;
};

SimulatedAdsHost::SimulatedAdsHost(World& world, const AdsConfig& config, bool manualClock) {
  SimulatedAdsDef def;
  def.config = config;
  def.mainThread = &world.mainThread();
  def.manualClock = manualClock;
  def.log = &world.log();
  PreferenceStore& prefs = world.prefs();
  // An unrecognised status name leaves savedConsent empty, so the configured status applies. A
  // status without a stored answer counts as personalised ads refused.
  if (const auto status = consentStatusFromName(prefs.getString(kConsentStatusKey)))
    def.savedConsent = SavedConsent{*status, prefs.getInt(kConsentAnswerKey, 0) == 1};
  // Answers come from the viewer's side: the console, the form's window, the bot, all on the main thread.
  def.consentAnswered = [&prefs](const SavedConsent& c) {
    prefs.setString(kConsentStatusKey, consentStatusName(c.status));
    prefs.setInt(kConsentAnswerKey, c.personalized ? 1 : 0);
    prefs.save();
  };
  ads_ = std::make_unique<SimulatedAds>(std::move(def));
  if (manualClock) clock_ = &world.install(std::make_unique<Clock>(world, ads_.get()));
  previous_ = installAdNetworks({&ads_->primary(), &ads_->secondary()});
  installed_ = true;
}

SimulatedAdsHost::~SimulatedAdsHost() { shutdown(); }

void SimulatedAdsHost::shutdown() {
  if (!installed_) return;
  installed_ = false;
  ads_->shutdown();
  if (clock_) clock_->detach();
  installAdNetworks(previous_);
}

}  // namespace nn::adnet
