#include "app/consent_form_screen.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/ui/overlay_card.h"

namespace nn {

void ConsentFormScreen::onFrameEnd() {
  OverlayCardHost& cards = world_.system<OverlayCardHost>();
  const bool wanted = ads_.consentFormShowing() && !ads_.showing();
  if (wanted) {
    cards.show(card());
    up_ = true;
  } else if (up_) {
    up_ = false;
    // A full-screen ad put its own card up over the form; that one stays.
    if (!ads_.showing()) cards.clear();
  }
}

bool ConsentFormScreen::answer(bool yes) {
  if (!ads_.answerConsent(yes)) return false;
  // The service's answer is posted before the next frame, as after a console action.
  ads_.settle();
  return true;
}

OverlayCard ConsentFormScreen::card() {
  OverlayCard c;
  c.heading = "Consent form (test)";
  c.lines = {"May the ad network use your data to show you personalised ads?",
             "Your answer is kept; you can change it under Privacy in the main menu.",
             "Simulated: no real consent service was asked"};
  c.button = "Consent";
  c.secondButton = "Do not consent";
  c.buttonEnabled = true;
  c.onPress = [this] { answer(true); };
  c.onSecondPress = [this] { answer(false); };
  return c;
}

ConsentFormScreen& installConsentFormScreen(World& world, adnet::SimulatedAds& ads) {
  return world.install(std::make_unique<ConsentFormScreen>(world, ads));
}

}  // namespace nn
