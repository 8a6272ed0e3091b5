#pragma once
// How the simulated ad networks behave: per network and per format, whether a request fills,
// has no fill, fails with an error code or fills but fails to show; how long loads take (real
// seconds); and how the viewer leaves a full-screen ad. Read from the JSON file given with
// --ads-config (format in docs/ads-config.md); the defaults fill everything after a short load.
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ads/consent_service.h"

namespace nn::adnet {

enum class Network { Primary, Secondary };
/// The formats as the game and its console name them. The secondary network serves only
/// Interstitial and Rewarded.
enum class Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner1, Banner2, Mrec };
inline constexpr int kFormatCount = 7;

/// "primary", "secondary".
const char* networkName(Network n);
/// "interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner1", "banner2", "mrec".
const char* formatName(Format f);
std::optional<Network> networkFromName(std::string_view name);
std::optional<Format> formatFromName(std::string_view name);
/// True for the formats `network` serves.
bool serves(Network network, Format format);
/// True for the formats shown full screen (every format but the banners).
bool isFullScreen(Format format);

/// How a network answers a request.
enum class Fill {
  Yes,       // loads fill
  No,        // loads end with no fill
  Error,     // loads fail with FormatBehaviour::errorCode
  ShowFail,  // loads fill, shows fail (full-screen formats only)
};
/// "yes", "no", "error", "showfail".
const char* fillName(Fill f);
std::optional<Fill> fillFromName(std::string_view name);

/// How the viewer leaves a full-screen ad on its own.
enum class Viewer {
  Wait,   // stays until a viewer action (SimulatedAds::closeAd / watchAd)
  Watch,  // watches to the end after viewSeconds (a rewarded ad earns its reward), then closes
  Close,  // closes it after viewSeconds (a rewarded ad earns nothing)
};
/// "wait", "watch", "close".
const char* viewerName(Viewer v);
std::optional<Viewer> viewerFromName(std::string_view name);

inline constexpr double kMaxSeconds = 3600;

struct FormatBehaviour {
  Fill fill = Fill::Yes;
  int errorCode = 0;         // with Fill::Error; 0..999999
  double loadSeconds = 0.5;  // 0..kMaxSeconds, real time from request to answer
  Viewer viewer = Viewer::Wait;
  double viewSeconds = 5;  // 0..kMaxSeconds, with Viewer::Watch or Close
};

struct NetworkBehaviour {
  double initSeconds = 0.2;  // 0..kMaxSeconds, real time until initialisation completes
  bool initFails = false;    // secondary only: initialisation reports a failure
  std::array<FormatBehaviour, kFormatCount> formats{};

  FormatBehaviour& operator[](Format f) { return formats[static_cast<size_t>(f)]; }
  const FormatBehaviour& operator[](Format f) const { return formats[static_cast<size_t>(f)]; }
};

/// Where the networks run their events.
enum class Delivery {
  Worker,      // on the simulation's own thread, as real networks do
  MainThread,  // posted to the engine's main-thread queue
};

struct AdsConfig {
  Delivery delivery = Delivery::Worker;
  std::array<NetworkBehaviour, 2> networks{};
  /// Which format a unit id or placement serves when the name alone does not tell (see
  /// SimulatedAds): unit id → format.
  std::map<std::string, Format> units{};
  /// The status a consent update finds until the player has answered the form (the answer is
  /// remembered across runs; see SimulatedAdsHost). Required: a first start meets the form.
  ConsentStatus consent = ConsentStatus::Required;

  NetworkBehaviour& operator[](Network n) { return networks[static_cast<size_t>(n)]; }
  const NetworkBehaviour& operator[](Network n) const { return networks[static_cast<size_t>(n)]; }
};

/// A bad configuration; what() names the source and the JSON pointer of the bad value.
class AdsConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses `text`; `source` names it in errors ("FILE: /primary/rewarded/fill: ..."). Unknown keys,
/// wrong types, out-of-range numbers and unknown names throw AdsConfigError; nothing else escapes.
AdsConfig parseAdsConfig(std::string_view text, const std::string& source);
/// Reads and parses a file; an unreadable file throws AdsConfigError too.
AdsConfig loadAdsConfig(const std::string& path);

}  // namespace nn::adnet
