#pragma once
// The ad networks of the process, as the game's ads code sees them: the interfaces only. The host
// (the app, a test) makes the implementations, installs them here before the first scene loads
// and takes them away again only after their threads have stopped.
#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"

namespace nn::adnet {

struct AdNetworks {
  PrimaryNetwork* primary = nullptr;
  SecondaryNetwork* secondary = nullptr;
};

/// The installed networks; both null until installed. Main thread.
AdNetworks adNetworks();
/// Installs `networks` (null ones: none) and returns the previous ones. Main thread; the
/// networks must outlive their installation.
AdNetworks installAdNetworks(AdNetworks networks);

}  // namespace nn::adnet
