#pragma once
// Asks the primary network's consent service whether the player must be asked, and shows its form
// until consent is no longer required. The player's answer is kept as the game's consent for
// personalised ads (AdConsent). Any error of the service ends the flow for the run with an error
// line.
//
// Threads: the service answers on a thread of its own; the completions come to the main thread.
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "platform/ads/consent_service.h"

namespace nn {

class MainThreadQueue;

class GDPRManager : public Component {
 public:
  /// Asks for the consent information of a player in the European Economic Area (a debug
  /// geography, no test devices), not under the age of consent.
  void InitializeConsentForm();
  void OnConsentInfoUpdated(std::optional<adnet::AdError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::AdError> error);
  void OnShowForm(std::optional<adnet::AdError> error);

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  /// Runs `work` on the main thread while this component lives; callable from any thread.
  std::function<void(std::function<void(GDPRManager&)>)> poster();
  adnet::ConsentService* service() const;

  std::shared_ptr<adnet::ConsentForm> _consentForm;
  MainThreadQueue* queue_ = nullptr;
};

}  // namespace nn
