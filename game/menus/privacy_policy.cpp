#include "game/menus/privacy_policy.h"

#include "ads/r4m_ad_handler.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "state/game_constants.h"

namespace nn {

void PrivacyPolicy::onStart() {
  // Every start grants consent again, whatever was declined before.
  acceptPolicy();
  GameConstants::policyPanelOn = true;
  privacyPanel->setActive(false);
}

void PrivacyPolicy::togglePrivacyPanel(bool val) {
  privacyPanel->setActive(val);
  GameConstants::policyPanelOn = !val;
}

void PrivacyPolicy::acceptPolicy() {
  privacyPanel->setActive(false);
  GameConstants::policyPanelOn = true;
  R4MAdHandler::init(true);
  PreferenceStore& prefs = world().prefs();
  prefs.setInt(GameConstants::privacy, 1);
  prefs.save();
}

void PrivacyPolicy::declinePolicy() {
  privacyPanel->setActive(false);
  R4MAdHandler::init(false);
}

void PrivacyPolicy::visitWebsite() { world().app().openUrl(privacyLink); }

}  // namespace nn
