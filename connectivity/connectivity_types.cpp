/*
 * Makes the connectivity component's fields and operations reachable by name through the type
 * registry, after the engine's own types.
 */
#include "connectivity/connectivity_types.h"

#include <mutex>

#include "connectivity/internet_check.h"
#include "engine/core/type_builder.h"
#include "engine/runtime/engine_types.h"

namespace nn {

namespace {

void addConnectivityTypes() {
  using C = internetCheck;
  typeRegistry()
      .add<C, Component>("internetCheck")
      .field("internetPopup", &C::internetPopup)
      .field("checkInterval", &C::checkInterval)
      .op("CheckInternetConnection", &C::CheckInternetConnection)
      .op("ShowInternetPopup", &C::ShowInternetPopup)
      .op("RetryInternetCheck", &C::RetryInternetCheck);
}

}  // namespace

void registerConnectivityTypes() {
  static std::once_flag once;
  // If either step throws, the flag stays unset and the next call runs both again.
  std::call_once(once, [] {
    registerEngineTypes();
    addConnectivityTypes();
  });
}

}  // namespace nn
