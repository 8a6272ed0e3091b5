#pragma once
// Watches the network reachability for the whole run and shows the no-internet popup while the
// device is offline and the remote switch GameConstants::noInternetCheck asks for it. Its object
// survives every scene load, so the popup covers the menus and the gameplay scene alike. It has no
// guard against a second copy: put it in a scene that is loaded once (the startup scene).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace nn {

// The class keeps the name its scenes and the console know it by.
class internetCheck : public Component {
 public:
  ObjectRef internetPopup;  ///< the popup, with a retry button bound to RetryInternetCheck
  float checkInterval = 3;  ///< scaled seconds between two checks; read again before every wait

  /// Retry button: online hides the popup at once; offline opens the system's Wi-Fi settings
  /// through the host bridge and leaves the popup to the next check.
  void RetryInternetCheck();
  /// Shows the popup while offline with noInternetCheck set, hides it otherwise.
  void CheckInternetConnection();
  /// Activates the popup.
  void ShowInternetPopup();

 protected:
  /// Keeps its object across scene loads and starts the periodic check.
  void onStart() override;

 private:
  /// Waits checkInterval, then checks and waits again, forever.
  Routine CheckInternetConnectionRoutine();
};

}  // namespace nn
