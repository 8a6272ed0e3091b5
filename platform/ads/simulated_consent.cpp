/*
 * Simulates the consent service on the ConsentState inside SimState. An update has to complete
 * first: it settles the status and makes a form available. Then loadForm hands out a form, show
 * marks it on screen and keeps its completion, and SimulatedAds::answerConsent finishes it.
 */
#include "platform/ads/simulated_networks.h"

namespace nn::adnet::detail {

namespace {

class SimConsentForm final : public ConsentForm {
 public:
  // Shares ownership of the state, so a form the game still holds keeps it alive.
  explicit SimConsentForm(std::shared_ptr<SimState> s) : s_(std::move(s)) {}

  void show(ConsentDone done) override {
    std::lock_guard lock(s_->core->mutex());
    ConsentState& c = s_->consent;
    // The refusal goes to the second caller only; the completion of the form on screen stays in
    // place.
    if (c.formShowing)
      return s_->deliverCall(
          0, done, std::optional<AdError>{AdError{AdError::kAnotherAdShowing, "A consent form is already on screen."}});
    c.formShowing = true;
    c.formDone = std::move(done);
  }

 private:
  std::shared_ptr<SimState> s_;
};

}  // namespace

void SimulatedConsent::update(const ConsentRequest&, ConsentDone done) {
  std::lock_guard lock(s_.core->mutex());
  SimState* s = &s_;
  s_.core->scheduleStep(s_.config[Network::Primary].initSeconds, [s, done = std::move(done)] {
    s->consent.updated = true;
    // Read when the step comes due, so a setConsentStatus made while the update is pending already
    // decides its result.
    s->consent.status = s->consent.remembered.value_or(s->config.consent);
    s->consent.formAvailable = true;
    s->deliverCall(0, done, std::optional<AdError>{});
  });
}

ConsentStatus SimulatedConsent::status() const {
  std::lock_guard lock(s_.core->mutex());
  return s_.consent.status;
}

std::optional<bool> SimulatedConsent::personalizedAdsAnswer() const {
  std::lock_guard lock(s_.core->mutex());
  return s_.consent.answer;
}

bool SimulatedConsent::formAvailable() const {
  std::lock_guard lock(s_.core->mutex());
  return s_.consent.formAvailable;
}

void SimulatedConsent::loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdError>)> done) {
  std::lock_guard lock(s_.core->mutex());
  // Tested at the call, without waiting for a pending update: loading a form right after update()
  // fails until that step has run.
  if (!s_.consent.formAvailable) {
    s_.deliverCall(0, done, std::shared_ptr<ConsentForm>{},
                   std::optional<AdError>{AdError{AdError::kInvalidRequest, "No consent form is available."}});
    return;
  }
  std::shared_ptr<ConsentForm> form = std::make_shared<SimConsentForm>(s_.shared_from_this());
  s_.deliverCall(0, done, form, std::optional<AdError>{});
}

}  // namespace nn::adnet::detail
