/*
 * Turns ad values into the text used in logs, and banner anchors into names and back by way of
 * tables indexed by enumerator value.
 */
#include "platform/ads/ad_types.h"

#include <fmt/format.h>

#include <array>

#include "platform/ads/name_table.h"

namespace nn::adnet {

namespace {
constexpr std::array<const char*, 4> kKindNames = {"interstitial", "rewarded", "rewarded interstitial", "app open"};
// Kept in enumerator order, since a matching index is cast straight to the enum: "TopRight" at
// index 3 becomes BannerAnchor::TopRight.
constexpr std::array<const char*, 7> kAnchorNames = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                     "BottomLeft", "BottomRight", "Center"};
}  // namespace

std::string AdError::toString() const { return fmt::format("code {}: {}", code, message); }

std::string ResponseInfo::toString() const {
  // With just one of the two set, the line is still written and the other stays blank.
  if (responseId.empty() && adapterName.empty()) return {};
  return fmt::format("adapter {}, response {}", adapterName, responseId);
}

const char* kindName(FullScreenKind k) { return detail::nameIn(kKindNames, k); }

const char* bannerSizeName(BannerSize s) { return s == BannerSize::Standard ? "standard" : "medium rectangle"; }

const char* anchorName(BannerAnchor a) { return detail::nameIn(kAnchorNames, a); }

std::optional<BannerAnchor> anchorFromName(std::string_view name) {
  return detail::valueIn<BannerAnchor>(kAnchorNames, name);
}

}  // namespace nn::adnet
