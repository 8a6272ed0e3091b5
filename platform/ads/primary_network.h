#pragma once
// The primary ad network: full-screen ads (interstitial, rewarded, rewarded interstitial,
// app open) loaded by unit id, banner views, and the consent service.
//
//   network.initialize([](const InitStatus&) { ... });
//   network.load(FullScreenKind::Interstitial, unitId, AdRequest{},
//                [](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) { ... });
//   ad->setEvents({.opened = ..., .closed = ...});
//   if (ad->canShow()) ad->show();
//
// Threads: every completion and event may arrive on a thread of the network's own, never while
// the caller is inside one of these calls. Handlers must not block on the main thread; hand state
// changes to it through the engine's main-thread queue. The calls themselves are safe from any
// thread.
//
// Lifetime: destroy() (or dropping the last reference) stops an ad's or a banner's events; it
// waits for a handler of that network that is running on another thread, so after it returns
// no handler of the ad runs again. It may be called from inside the ad's own handler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"

namespace nn::adnet {

class ConsentService;

struct AdapterStatus {
  std::string name{};
  bool ready = false;
  std::string description{};
};

/// What initialisation reports; the game does not examine it beyond logging.
struct InitStatus {
  std::vector<AdapterStatus> adapters{};
};

/// Handlers of one full-screen ad; any may be empty.
struct FullScreenAdEvents {
  std::function<void(const AdValue&)> paid{};
  std::function<void()> impression{};
  std::function<void()> clicked{};
  std::function<void()> opened{};  // the ad covers the screen
  std::function<void()> closed{};  // the viewer left it
  std::function<void(const AdError&)> failedToOpen{};
};

using RewardCallback = std::function<void(const Reward&)>;

/// One loaded full-screen ad; shows at most once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual FullScreenKind kind() const = 0;
  virtual const std::string& unitId() const = 0;
  virtual ResponseInfo responseInfo() const = 0;
  /// Replaces every handler.
  virtual void setEvents(FullScreenAdEvents events) = 0;
  /// True while the ad is loaded, not yet shown and not destroyed.
  virtual bool canShow() const = 0;
  /// Puts the ad on screen; opened follows, or failedToOpen with the reason. For the rewarded
  /// kinds `onReward` runs once when the viewer earns the reward, before closed; other kinds
  /// ignore it.
  virtual void show(RewardCallback onReward = {}) = 0;
  /// Stops every event; the ad can no longer be shown. Idempotent.
  virtual void destroy() = 0;
};

/// Gives the loaded ad, or none and the error.
using LoadCompletion = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

/// Handlers of one banner view; any may be empty.
struct BannerEvents {
  std::function<void()> loaded{};
  std::function<void(const AdError&)> failedToLoad{};
  std::function<void(const AdValue&)> paid{};
  std::function<void()> impression{};
  std::function<void()> clicked{};
  std::function<void()> opened{};  // a click opened full-screen content
  std::function<void()> closed{};  // that content was closed
};

struct BannerDef {
  std::string unitId{};
  BannerSize size = BannerSize::Standard;
  BannerAnchor anchor = BannerAnchor::Top;
};

/// One banner view: created for a unit, size and anchor; loads on request; visible from
/// creation until hidden, as the networks do. An impression is recorded the first time a loaded
/// ad is visible.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const BannerDef& def() const = 0;
  /// Replaces every handler.
  virtual void setEvents(BannerEvents events) = 0;
  /// Asks for an ad; loaded or failedToLoad follows. A new load replaces the ad shown.
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setAnchor(BannerAnchor anchor) = 0;
  virtual ResponseInfo responseInfo() const = 0;
  /// Removes the view and stops every event. Idempotent.
  virtual void destroy() = 0;
};

class PrimaryNetwork {
 public:
  virtual ~PrimaryNetwork() = default;
  /// Starts the network; `done` runs once when it is ready (it has no failure).
  virtual void initialize(std::function<void(const InitStatus&)> done) = 0;
  /// Loads one full-screen ad of `kind` for `unitId`; `done` runs once.
  virtual void load(FullScreenKind kind, const std::string& unitId, const AdRequest& request, LoadCompletion done) = 0;
  /// A new banner view; it asks for nothing until load().
  virtual std::shared_ptr<BannerView> createBanner(const BannerDef& def) = 0;
  /// The user-consent service of this network.
  virtual ConsentService& consent() = 0;
};

}  // namespace nn::adnet
