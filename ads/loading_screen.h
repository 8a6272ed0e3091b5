#pragma once
// The short overlay before an interstitial: up for half a second of real time (also while the
// game is paused), then it takes itself down, and taking it down (however it happens) shows the
// interstitial.
#include "ads/ad_handler.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace nn {

class LoadingScreen : public Component {
 public:
  /// The ads manager whose interstitial follows the overlay.
  Ref<AdHandler> aDs;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  Routine hideSoon();
};

}  // namespace nn
