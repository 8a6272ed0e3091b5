/*
 * Polls a preference once a frame and turns the value 5 into one delayed interstitial request.
 */
#include "ads/load_interstitial.h"

#include "ads/ad_handler.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"

namespace nn {

void LoadInterstitial::onFrame() {
  PreferenceStore& prefs = world().prefs();
  if (prefs.getInt("loadInterstitialAD", 0) != 5) {
    check = false;
    return;
  }
  if (check) return;
  count += world().clock().deltaTime();
  if (count < 3.3f) return;
  intLoaded = true;
  if (auto* ads = world().findComponent<AdHandler>()) ads->LoadInterstitialAd();
  count = 0;
  check = true;
  // Once a frame sees a value other than 5, check clears and a later 5 can fire again.
  prefs.setInt("loadInterstitialAD", 0);
}

}  // namespace nn
