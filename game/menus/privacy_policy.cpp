/*
 * Passes the player's choice from the panel's buttons to the ad facade and the preference store,
 * and shares policyPanelOn with MainMenu, whose back key opens the exit panel only while that flag
 * is true.
 */
#include "game/menus/privacy_policy.h"

#include "ads/ad_consent.h"
#include "ads/r4m_ad_handler.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "state/game_constants.h"

namespace nn {

void PrivacyPolicy::onStart() {
  // The facade hears the player's standing answer; consent is given only by accepting.
  R4MAdHandler::init(AdConsent::personalizedAllowed(world().prefs()));
  GameConstants::policyPanelOn = true;
  privacyPanel->setActive(false);
}

void PrivacyPolicy::togglePrivacyPanel(bool val) {
  privacyPanel->setActive(val);
  // The flag is the opposite of the panel's visibility: togglePrivacyPanel(true) stores false,
  // which keeps the back key from opening the exit panel.
  GameConstants::policyPanelOn = !val;
}

void PrivacyPolicy::acceptPolicy() {
  privacyPanel->setActive(false);
  GameConstants::policyPanelOn = true;
  R4MAdHandler::init(true);
  PreferenceStore& prefs = world().prefs();
  prefs.setInt(GameConstants::privacy, 1);
  AdConsent::record(prefs, true);
}

void PrivacyPolicy::declinePolicy() {
  privacyPanel->setActive(false);
  R4MAdHandler::init(false);
  AdConsent::record(world().prefs(), false);
}

void PrivacyPolicy::visitWebsite() { world().app().openUrl(privacyLink); }

}  // namespace nn
