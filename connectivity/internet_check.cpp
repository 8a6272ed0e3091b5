#include "connectivity/internet_check.h"

#include "connectivity/host_bridge.h"
#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "state/game_constants.h"

namespace nn {

void internetCheck::onStart() {
  world().keepAcrossLoads(&object());
  startRoutine(CheckInternetConnectionRoutine());
}

Routine internetCheck::CheckInternetConnectionRoutine() {
  co_await WaitSeconds{checkInterval};
  for (;;) {
    CheckInternetConnection();
    co_await WaitSeconds{checkInterval};
  }
}

void internetCheck::CheckInternetConnection() {
  // Only "not reachable" is offline; nothing is sent over the network to find out.
  if (world().app().reachability() == Reachability::NotReachable && GameConstants::noInternetCheck)
    ShowInternetPopup();
  else
    internetPopup->setActive(false);
}

void internetCheck::ShowInternetPopup() { internetPopup->setActive(true); }

void internetCheck::RetryInternetCheck() {
  if (world().app().reachability() != Reachability::NotReachable) {
    internetPopup->setActive(false);
    return;
  }
  // The popup stays; the next periodic check hides it once the device is back online.
  hostBridge().openWifiSettings(world().log());
}

}  // namespace nn
