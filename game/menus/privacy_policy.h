#pragma once
// The privacy-policy panel and the player's consent. Consent is granted when the component
// starts, so the panel never blocks the menu; the panel lets the player read the policy, accept or
// decline it. Keeps GameConstants::policyPanelOn true while the panel is not covering the menu.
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
  /// "privacy" and saves the preference store.
  void acceptPolicy();
  /// Hides the panel and hands consent false to the facade (policyPanelOn and the store stay).
  void declinePolicy();
  /// Opens privacyLink with the system's browser (only http and https addresses are opened).
  void visitWebsite();

 protected:
  /// Accepts the policy, sets policyPanelOn and hides the panel.
  void onStart() override;
};

}  // namespace nn
