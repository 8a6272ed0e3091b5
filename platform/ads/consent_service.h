#pragma once
// The primary network's user-consent service: it learns whether the player must be asked for
// consent, and holds a form the player answers. The answer stays with the service.
//
//   consent.update(ConsentRequest{.debugGeographyEea = true}, [&](std::optional<AdError> e) {
//     if (!e && consent.formAvailable()) consent.loadForm(...);
//   });
//
// Completions arrive like the network's other events (see primary_network.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"

namespace nn::adnet {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

/// "unknown", "required", "notrequired", "obtained" (the console's words).
const char* consentStatusName(ConsentStatus s);
std::optional<ConsentStatus> consentStatusFromName(std::string_view name);

struct ConsentRequest {
  bool underAgeOfConsent = false;
  /// Testing aid: behave as if the device were in the European Economic Area.
  bool debugGeographyEea = false;
  std::vector<std::string> testDeviceIds{};
};

using ConsentDone = std::function<void(std::optional<AdError> error)>;

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  /// Puts the form on screen; `done` runs once the player has answered (or with the error).
  virtual void show(ConsentDone done) = 0;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  /// Learns the status for this player; `done` runs once.
  virtual void update(const ConsentRequest& request, ConsentDone done) = 0;
  /// Unknown until an update has completed.
  virtual ConsentStatus status() const = 0;
  /// True when an update found a form to show.
  virtual bool formAvailable() const = 0;
  /// The player's last answer to the form (true: personalised ads allowed); none before one.
  virtual std::optional<bool> personalizedAdsAnswer() const = 0;
  /// Loads the form; `done` gets it, or none and the error.
  virtual void loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<AdError>)> done) = 0;
};

}  // namespace nn::adnet
