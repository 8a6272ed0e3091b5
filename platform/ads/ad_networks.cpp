/*
 * Keeps one process-wide pair of network pointers, handed out and swapped as plain copies.
 */
#include "platform/ads/ad_networks.h"

#include <utility>

namespace nn::adnet {

namespace {
AdNetworks installed;
}  // namespace

AdNetworks adNetworks() { return installed; }

AdNetworks installAdNetworks(AdNetworks networks) { return std::exchange(installed, networks); }

}  // namespace nn::adnet
