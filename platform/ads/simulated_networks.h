/*
 * Declares three thin front ends over one SimState, which owns them. They hold no data of their
 * own, so the primary network, the secondary network and the consent service share one mutex,
 * clock, configuration and request log.
 */
#pragma once
// The simulated implementations of the network interfaces. Internal to platform/ads; the game
// reaches them through SimulatedAds.
#include "platform/ads/simulation_state.h"

namespace nn::adnet::detail {

class SimulatedConsent final : public ConsentService {
 public:
  explicit SimulatedConsent(SimState& s) : s_(s) {}
  void update(const ConsentRequest& request, ConsentDone done) override;
  ConsentStatus status() const override;
  bool formAvailable() const override;
  std::optional<bool> personalizedAdsAnswer() const override;
  void loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdError>)> done) override;

 private:
  // A plain reference, because the state owns this object; a shared_ptr back to it would form a
  // cycle and neither would be freed.
  SimState& s_;
};

class SimulatedPrimary final : public PrimaryNetwork {
 public:
  explicit SimulatedPrimary(SimState& s) : s_(s) {}
  void initialize(std::function<void(const InitStatus&)> done) override;
  void load(FullScreenKind kind, const std::string& unitId, const AdRequest& request, LoadCompletion done) override;
  std::shared_ptr<BannerView> createBanner(const BannerDef& def) override;
  // The same object that SimulatedAds::consent() returns, so an answer given there is seen here.
  ConsentService& consent() override { return *s_.consentService; }

 private:
  SimState& s_;
};

// Has no ad handles: placements are loaded and shown by name, and results go to the listener
// passed with each call.
class SimulatedSecondary final : public SecondaryNetwork {
 public:
  explicit SimulatedSecondary(SimState& s) : s_(s) {}
  void initialize(const std::string& gameId, bool testMode, SecondaryInitListener listener) override;
  void load(const std::string& placement, SecondaryLoadListener listener) override;
  void show(const std::string& placement, SecondaryShowListener listener) override;

 private:
  SimState& s_;
};

/// The format a full-screen load of `kind` serves.
Format formatOf(FullScreenKind kind);

}  // namespace nn::adnet::detail
