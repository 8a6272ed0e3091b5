/*
 * Takes the player through the consent form: it updates the consent information, loads a form if
 * one is available, shows it while consent is required, and records the answer for later ad
 * requests. Each step starts from the answer to the one before, and each answer is passed through
 * poster() to the main thread. An error is logged and ends the chain without a retry.
 */
#include "ads/gdpr_manager.h"

#include "ads/ad_consent.h"
#include "ads/logging.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/primary_network.h"

namespace nn {

// Set before onStart, whose first request already builds a poster from this queue.
void GDPRManager::onCreate() { queue_ = &world().mainThread(); }

void GDPRManager::onStart() { InitializeConsentForm(); }

// The returned function holds the queue and a handle rather than the component itself, so a late
// answer can be posted from another thread. The handle is looked up only on the main thread, and
// work for a destroyed component is dropped.
std::function<void(std::function<void(GDPRManager&)>)> GDPRManager::poster() {
  return [queue = queue_, self = Ref<GDPRManager>(this)](std::function<void(GDPRManager&)> work) {
    queue->post([self, work = std::move(work)] {
      if (GDPRManager* m = self.get()) work(*m);
    });
  };
}

adnet::ConsentService* GDPRManager::service() const {
  adnet::PrimaryNetwork* network = adnet::adNetworks().primary;
  return network ? &network->consent() : nullptr;
}

void GDPRManager::InitializeConsentForm() {
  adnet::ConsentService* consent = service();
  if (!consent) return;
  adnet::ConsentRequest request;
  request.debugGeographyEea = true;
  request.testDeviceIds = {};
  request.underAgeOfConsent = false;
  auto post = poster();
  consent->update(request, [post](std::optional<adnet::AdError> error) {
    post([error](GDPRManager& m) { m.OnConsentInfoUpdated(error); });
  });
}

void GDPRManager::OnConsentInfoUpdated(std::optional<adnet::AdError> error) {
  if (error) {
    Logging::LogError("consent information update failed: " + error->toString());
    return;
  }
  adnet::ConsentService* consent = service();
  if (consent && consent->formAvailable()) LoadConsentForm();
}

void GDPRManager::LoadConsentForm() {
  adnet::ConsentService* consent = service();
  if (!consent) return;
  auto post = poster();
  consent->loadForm([post](std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::AdError> error) {
    post([form, error](GDPRManager& m) { m.OnLoadConsentForm(form, error); });
  });
}

void GDPRManager::OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::AdError> error) {
  if (error || !form) {
    Logging::LogError("consent form failed to load: " + (error ? error->toString() : std::string("no form")));
    return;
  }
  // Kept in a member so that the form outlives this call while it is on screen.
  _consentForm = form;
  adnet::ConsentService* consent = service();
  if (consent && consent->status() == adnet::ConsentStatus::Required) {
    auto post = poster();
    _consentForm->show([post](std::optional<adnet::AdError> e) { post([e](GDPRManager& m) { m.OnShowForm(e); }); });
    Logging::Log("Consent Form Required");
  } else {
    Logging::Log("Consent Form Already Submitted");
  }
}

void GDPRManager::OnShowForm(std::optional<adnet::AdError> error) {
  // A failed show records no answer and loads no further form.
  if (error) {
    Logging::LogError("consent form failed to show: " + error->toString());
    return;
  }
  // The answer decides how every later ad request is made, in this run and the next.
  if (adnet::ConsentService* consent = service())
    if (const std::optional<bool> answer = consent->personalizedAdsAnswer())
      AdConsent::record(world().prefs(), *answer);
  // Loads the form again after it was dismissed. OnLoadConsentForm shows it only while the status
  // is still Required, so the round ends once consent is settled, with the new form kept but not
  // shown.
  LoadConsentForm();
}

}  // namespace nn
