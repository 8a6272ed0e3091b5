/*
 * Ties eight remote configuration keys to the ad flags of the shared state through one table,
 * which serves both the registered defaults and the copy of the values in force.
 */
#include "state/remote_switches.h"

#include "state/game_constants.h"

namespace nn {

const std::array<RemoteSwitch, 8>& remoteSwitches() {
  static const std::array<RemoteSwitch, 8> table = {{
      {"enableAds", &GameConstants::enableAds},
      {"noInternetCheck", &GameConstants::noInternetCheck},
      {"showAdOnPause", &GameConstants::showAdOnPause},
      {"showAdBeforeGP", &GameConstants::showAdBeforeGP},
      {"showAdOnLevelComplete", &GameConstants::showAdOnLevelComplete},
      {"showAdOnLevelFail", &GameConstants::showAdOnLevelFail},
      {"enableBanner1", &GameConstants::enableBanner1},
      {"enableBanner2", &GameConstants::enableBanner2},
  }};
  return table;
}

ConfigDefaults remoteSwitchDefaults() {
  ConfigDefaults defaults;
  for (const RemoteSwitch& s : remoteSwitches()) defaults.emplace_back(s.key, true);
  return defaults;
}

// Overwrites all eight fields on each call, so a flag changed by hand, for instance with
// setGameStateField(), lasts only until the next copy.
void copyRemoteSwitches(const RemoteConfig& config) {
  for (const RemoteSwitch& s : remoteSwitches()) *s.field = config.getValue(s.key).booleanValue();
}

}  // namespace nn
