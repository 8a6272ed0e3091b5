#pragma once
// The interstitial preloader, placed where a load on signal serves (beside the kept ads manager).
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace nn {

/// The interstitial preloader: while the preference "loadInterstitialAD" holds 5, it counts game
/// time, and at 3.3 s it asks the ads manager for an interstitial once and puts the preference
/// back to 0. The count carries over when the signal goes before it fires.
class LoadInterstitial : public Component {
 public:
  bool intLoaded = false;  ///< set when the preloader fired
  // The preloader's own state, public only so the reflection can read it.
  bool check = false;  ///< this signal was handled
  float count = 0;     ///< game seconds counted while the signal was there

 protected:
  void onFrame() override;
};

}  // namespace nn
