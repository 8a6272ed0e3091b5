/*
 * Handles the options panel's buttons and the first-start screen. Visibility lives in the active
 * flags of the objects themselves, and option values in the preferences.
 */
#include "game/options/options_menu.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/options/apply_options.h"
#include "state/player_options.h"

namespace nn {

void OptionsMenu::onStart() {
  applyPlayerOptions(world());
  if (calibration && !world().prefs().hasKey(OptionKeys::Calibrated)) calibration->setActive(true);
}

void OptionsMenu::click() {
  if (btnSound) btnSound->play();
}

void OptionsMenu::open() {
  click();
  // The page is chosen while the panel is still hidden, so showPage() adds no second click to the
  // one above.
  showPage(0);
  panel->setActive(true);
}

void OptionsMenu::close() {
  click();
  panel->setActive(false);
}

void OptionsMenu::showPage(int index) {
  // Checked before anything changes, so a bad index leaves the current page showing.
  if (index < 0 || index >= static_cast<int>(pages.size()))
    throw std::out_of_range(
        fmt::format("OptionsMenu on '{}' has {} pages, no page {}", object().path(), pages.size(), index));
  if (panel->activeSelf()) click();
  for (size_t i = 0; i < pages.size(); ++i) pages[i]->setActive(static_cast<int>(i) == index);
}

void OptionsMenu::restoreDefaults() {
  click();
  restoreDefaultOptions(world().prefs());
  applyPlayerOptions(world());
}

void OptionsMenu::closeCalibration() {
  click();
  PreferenceStore& prefs = world().prefs();
  // This key is what onStart() looks for; saving it keeps the screen from returning at the next
  // start.
  prefs.setInt(OptionKeys::Calibrated, 1);
  prefs.save();
  calibration->setActive(false);
}

}  // namespace nn
