#include "platform/ads/ad_types.h"

#include <array>

#include <fmt/format.h>

namespace nn::adnet {

namespace {
constexpr std::array<const char*, 7> kAnchorNames = {"Top",      "Bottom",      "TopLeft", "TopRight",
                                                     "BottomLeft", "BottomRight", "Center"};
}

std::string AdError::toString() const { return fmt::format("code {}: {}", code, message); }

std::string ResponseInfo::toString() const {
  if (responseId.empty() && adapterName.empty()) return {};
  return fmt::format("adapter {}, response {}", adapterName, responseId);
}

const char* kindName(FullScreenKind k) {
  switch (k) {
    case FullScreenKind::Interstitial: return "interstitial";
    case FullScreenKind::Rewarded: return "rewarded";
    case FullScreenKind::RewardedInterstitial: return "rewarded interstitial";
    case FullScreenKind::AppOpen: return "app open";
  }
  return "?";
}

const char* bannerSizeName(BannerSize s) { return s == BannerSize::Standard ? "standard" : "medium rectangle"; }

const char* anchorName(BannerAnchor a) {
  const auto i = static_cast<size_t>(a);
  return i < kAnchorNames.size() ? kAnchorNames[i] : "?";
}

std::optional<BannerAnchor> anchorFromName(std::string_view name) {
  for (size_t i = 0; i < kAnchorNames.size(); ++i)
    if (name == kAnchorNames[i]) return static_cast<BannerAnchor>(i);
  return std::nullopt;
}

}  // namespace nn::adnet
