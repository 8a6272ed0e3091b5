#include "connectivity/connectivity_types.h"

#include "connectivity/internet_check.h"
#include "engine/runtime/engine_types.h"
#include "engine/core/type_builder.h"

namespace nn {

void registerConnectivityTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerEngineTypes();
  using C = internetCheck;
  typeRegistry()
      .add<C, Component>("internetCheck")
      .field("internetPopup", &C::internetPopup)
      .field("checkInterval", &C::checkInterval)
      .op("CheckInternetConnection", &C::CheckInternetConnection)
      .op("ShowInternetPopup", &C::ShowInternetPopup)
      .op("RetryInternetCheck", &C::RetryInternetCheck);
}

}  // namespace nn
