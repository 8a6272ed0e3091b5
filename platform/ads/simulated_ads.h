#pragma once
// Both ad networks and the consent service, simulated: deterministic, scripted per network and
// format by an AdsConfig, with load times in real seconds. Used by the windowed game, the
// headless game and the tests; the game's ads code sees only the PrimaryNetwork and
// SecondaryNetwork interfaces and cannot tell it from a real network.
//
//   SimulatedAds ads({.config = loadAdsConfig(path), .mainThread = &world.mainThread()});
//   ads.primary().load(FullScreenKind::Interstitial, unit, {}, done);
//   ...                      // the viewer, from the console or a test:
//   ads.closeAd();           // leaves the full-screen ad on screen
//   ads.watchAd();           // watches the rewarded ad on screen to the end, then leaves
//
// Delivery: by default every completion and event runs on the simulation's own thread, as real
// networks do; Delivery::MainThread posts them to the engine's main-thread queue instead.
//
// Time: real seconds from a steady clock, or with `manualClock` a clock that moves only with
// advance() (tests, and the headless game, which feeds it the frames' real time). advance()
// returns once everything it made due has been delivered (worker) or posted (main thread).
//
// Formats: a full-screen load is the format of its kind. A banner view of medium-rectangle size
// is "mrec"; a standard one is the format its unit is listed under in AdsConfig::units, else
// "banner1" for the first standard unit seen and "banner2" for any other. A secondary placement
// is the format listed in AdsConfig::units, else "rewarded" when its id holds "reward" (any
// case), else "interstitial".
//
// Answers follow the behaviour of the format when the request is made (a show fails when the
// behaviour at show time is Fill::ShowFail). One full-screen ad is on screen at a time; it
// opens, records its impression and is paid at once, then stays until the viewer leaves it.
//
// Shutdown (the destructor) stops the thread before the simulation is gone; the owner calls
// shutdown() before it destroys anything the handlers use. No handler runs after it returns.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads_config.h"
#include "platform/ads/consent_service.h"
#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"

namespace nn {
class Log;
class MainThreadQueue;
}  // namespace nn

namespace nn::adnet {

namespace detail {
struct SimState;
}

/// The consent service's memory of an answered form.
struct SavedConsent {
  ConsentStatus status = ConsentStatus::Obtained;
  bool personalized = false;  // the answer: personalised ads allowed
};

struct SimulatedAdsDef {
  AdsConfig config{};
  /// Required when config.delivery is Delivery::MainThread; must outlive the simulation.
  MainThreadQueue* mainThread = nullptr;
  /// Time moves only with advance().
  bool manualClock = false;
  /// Gets an error line when a handler throws on the simulation's thread; may be null.
  Log* log = nullptr;
  /// What the consent service remembered from an earlier run (a real service keeps it on the
  /// device): the status and the answer, in place of config.consent.
  std::optional<SavedConsent> savedConsent{};
  /// Told each answer to the form, on the thread that answered, to keep it for the next run.
  std::function<void(const SavedConsent&)> consentAnswered{};
};

enum class RequestKind { Load, Show };
/// "load", "show".
const char* requestKindName(RequestKind k);

/// One load or show request, as made.
struct RequestRecord {
  double time = 0;  // the simulation clock's seconds
  Network network = Network::Primary;
  Format format = Format::Interstitial;
  std::string unit{};  // unit id or placement
  RequestKind kind = RequestKind::Load;
  /// A load that asked for non-personalised ads (shows never do).
  bool nonPersonalized = false;
};

/// The full-screen ad on screen.
struct ShownAd {
  Network network = Network::Primary;
  Format format = Format::Interstitial;
  std::string unit{};
  bool rewarded = false;
  /// Each show puts a new serial on screen, so a watcher tells one ad from the next of the same unit.
  std::uint64_t serial = 0;
};

/// One live banner view.
struct BannerRecord {
  Format format = Format::Banner1;
  std::string unit{};
  BannerSize size = BannerSize::Standard;
  BannerAnchor anchor = BannerAnchor::Top;
  bool loaded = false;   // holds an ad
  bool visible = false;  // not hidden (it shows something only when loaded too)
};

struct NetworkRecord {
  bool initRequested = false;
  bool initialized = false;  // initialisation completed
  std::string gameId{};      // secondary
  bool testMode = false;     // secondary
};

class SimulatedAds {
 public:
  /// Throws std::invalid_argument for main-thread delivery without a queue.
  explicit SimulatedAds(SimulatedAdsDef def = {});
  ~SimulatedAds();
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  PrimaryNetwork& primary();
  SecondaryNetwork& secondary();
  ConsentService& consent();

  /// Stops the simulation's thread and every later event; idempotent. Never from a handler.
  void shutdown();
  /// The simulation clock in seconds.
  double now() const;
  /// Moves the clock forward by `seconds` (both clocks), then settles.
  void advance(double seconds);
  /// Waits until everything due by now has been delivered or posted.
  void settle();

  // What the networks hold, for the console's `ads` report.
  std::vector<RequestRecord> requests(std::size_t from = 0) const;
  std::optional<ShownAd> showing() const;
  std::vector<BannerRecord> banners() const;
  NetworkRecord network(Network n) const;
  FormatBehaviour behaviour(Network n, Format f) const;

  // Behaviour switches for later requests; throw std::invalid_argument for a format the network
  // does not serve, Fill::ShowFail on a banner, or a number out of range.
  void setBehaviour(Network n, Format f, const FormatBehaviour& behaviour);
  void setFill(Network n, Format f, Fill fill, int errorCode = 0);
  void setLoadSeconds(Network n, Format f, double seconds);

  // The viewer. Each returns false, changing nothing, when there is nothing to act on.
  /// Leaves the full-screen ad on screen; a rewarded ad closed this way earns nothing.
  bool closeAd();
  /// Watches the rewarded ad on screen to the end (the reward is earned), then leaves it.
  bool watchAd();
  /// Clicks the full-screen ad on screen.
  bool clickAd();
  /// Clicks the visible, loaded banner of `f`: clicked, then its content opens and closes.
  bool clickBanner(Format f);

  // Consent.
  /// The status the next consent update finds; also the current one once an update has run.
  void setConsentStatus(ConsentStatus s);
  /// True while a consent form is on screen.
  bool consentFormShowing() const;
  /// The player answers the form on screen (yes: personalised ads allowed); the status becomes
  /// Obtained.
  bool answerConsent(bool yes);
  /// The last answer, none before the first.
  std::optional<bool> consentAnswer() const;

 private:
  std::shared_ptr<detail::SimState> state_;
};

}  // namespace nn::adnet
