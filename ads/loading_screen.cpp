/*
 * Runs the overlay from a routine started on each enable; its deactivation reaches onDisable,
 * which requests the interstitial.
 */
#include "ads/loading_screen.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace nn {

void LoadingScreen::onEnable() { startRoutine(hideSoon()); }

Routine LoadingScreen::hideSoon() {
  co_await WaitRealSeconds{0.5f};
  object().setActive(false);
}

void LoadingScreen::onDisable() {
  if (AdHandler* ads = aDs.get()) ads->ShowInterstitialAd();
}

}  // namespace nn
