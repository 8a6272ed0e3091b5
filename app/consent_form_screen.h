#pragma once
// The face of the simulated consent service: while its form is on screen, a clearly labelled test
// form on the overlay card with the buttons "Consent" and "Do not consent". A full-screen ad in
// front of it wins; the form comes back when the ad goes. Install it after the TestAdScreen, so
// that it looks at the card after the ad screen did in every frame.
#include "engine/core/world_system.h"
#include "platform/ads/simulated_ads.h"

namespace nn {

class World;
struct OverlayCard;

class ConsentFormScreen : public WorldSystem {
 public:
  /// `world` must carry an OverlayCardHost (every EngineWorld does); `ads` must outlive its frames.
  ConsentFormScreen(World& world, adnet::SimulatedAds& ads) : world_(world), ads_(ads) {}

  void onFrameEnd() override;

  /// The player answers the form on screen (yes: personalised ads allowed); false with none up.
  bool answer(bool yes);

 private:
  OverlayCard card();

  World& world_;
  adnet::SimulatedAds& ads_;
  bool up_ = false;  // the card that is up is the form
};

/// Installs a ConsentFormScreen into `world` and returns it.
ConsentFormScreen& installConsentFormScreen(World& world, adnet::SimulatedAds& ads);

}  // namespace nn
