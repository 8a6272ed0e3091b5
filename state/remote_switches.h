#pragma once
// The eight remote switches: their keys, their registered defaults and the
// copy of the values in force into the game state.
#include <array>

#include "platform/analytics/remote_config.h"

namespace nn {

struct RemoteSwitch {
  const char* key;  // the remote key, also the name of the GameConstants field
  bool* field;
};

/// In the order the defaults are registered and the values are copied.
const std::array<RemoteSwitch, 8>& remoteSwitches();

/// Every key mapped to true, in table order.
ConfigDefaults remoteSwitchDefaults();

/// Reads each key's boolean view from `config` in table order into its GameConstants field. A key
/// the server did not define reads as its registered default. Main thread only.
void copyRemoteSwitches(const RemoteConfig& config);

}  // namespace nn
