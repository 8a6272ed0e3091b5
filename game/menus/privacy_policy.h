#pragma once
// The privacy-policy panel and the player's consent. The panel starts hidden, so it never blocks
// the menu, and hands the facade the player's standing answer; the panel lets the player read the
// policy, accept it (consent for personalised ads) or decline it (a refusal, kept across restarts
// like an answer to the consent form). Keeps GameConstants::policyPanelOn true while the panel is
// not covering the menu.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace nn {

class PrivacyPolicy : public Component {
 public:
  ObjectRef privacyPanel;   ///< the panel with its text and its accept, decline, close and web buttons
  std::string privacyLink;  ///< web address of the privacy policy

  /// true: shows the panel and clears policyPanelOn; false: hides it and sets policyPanelOn.
  void togglePrivacyPanel(bool val);
  /// Hides the panel, sets policyPanelOn, hands consent true to the facade, stores 1 under
  /// "privacy", records the consent (AdConsent) and saves the preference store.
  void acceptPolicy();
  /// Hides the panel, hands consent false to the facade and records the refusal (AdConsent);
  /// policyPanelOn and "privacy" stay.
  void declinePolicy();
  /// Opens privacyLink with the system's browser (only http and https addresses are opened).
  void visitWebsite();

 protected:
  /// Hands the facade the stored consent (none yet: false), sets policyPanelOn and hides the panel.
  void onStart() override;
};

}  // namespace nn
