#pragma once
// Values that travel between the game's ads code and an ad network: requests, errors, paid
// values, rewards, response information and banner placement. Plain data, copyable, no network
// behind them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nn::adnet {

/// What a load asks for. Targeting beyond the consent flag is not offered.
struct AdRequest {
  /// Ask for ads chosen without personal data (the player refused personalised ads).
  bool nonPersonalized = false;
};

/// Why a load, a show or a consent step failed. Codes are the network's own; these are the
/// ones every implementation uses for the common cases.
struct AdError {
  static constexpr int kInternal = 0;
  static constexpr int kInvalidRequest = 1;
  static constexpr int kNetwork = 2;
  static constexpr int kNoFill = 3;
  static constexpr int kAlreadyUsed = 4;       // show: the ad was shown before
  static constexpr int kAnotherAdShowing = 5;  // show: a full-screen ad is already on screen

  int code = kInternal;
  std::string message{};

  /// "code N: message", the form the game writes into its log lines.
  std::string toString() const;
  friend bool operator==(const AdError&, const AdError&) = default;
};

/// How sure the network is about a paid value.
enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };

/// What an impression earned, reported by the paid event.
struct AdValue {
  std::int64_t valueMicros = 0;  // millionths of a currency unit
  std::string currencyCode{};    // ISO 4217, e.g. "USD"
  PrecisionType precision = PrecisionType::Unknown;
};

/// What the viewer earned by watching a rewarded ad to the end.
struct Reward {
  std::string type{};
  double amount = 0;
};

/// Where an ad came from; the game only logs it.
struct ResponseInfo {
  std::string responseId{};
  std::string adapterName{};  // the network or adapter that served the ad

  /// "adapter <name>, response <id>"; empty when both are empty.
  std::string toString() const;
};

/// The full-screen kinds a primary network loads by unit id.
enum class FullScreenKind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

/// True for the kinds shown with a reward callback.
constexpr bool isRewarded(FullScreenKind k) {
  return k == FullScreenKind::Rewarded || k == FullScreenKind::RewardedInterstitial;
}

enum class BannerSize { Standard, MediumRectangle };

/// The seven screen anchors of a banner; the values are the game's stored anchor numbers.
enum class BannerAnchor { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

/// "interstitial", "rewarded", "rewarded interstitial", "app open".
const char* kindName(FullScreenKind k);
/// "standard", "medium rectangle".
const char* bannerSizeName(BannerSize s);
/// "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center".
const char* anchorName(BannerAnchor a);
/// The anchor named exactly like anchorName(); none for any other text.
std::optional<BannerAnchor> anchorFromName(std::string_view name);

}  // namespace nn::adnet
