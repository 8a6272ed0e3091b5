#pragma once
// What the simulated networks share, guarded by the core's mutex. Internal to platform/ads.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ads/consent_service.h"
#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"
#include "platform/ads/simulated_ads.h"
#include "platform/ads/simulation_core.h"

namespace nn::adnet::detail {

struct FullScreenState {
  FullScreenKind kind = FullScreenKind::Interstitial;
  Format format = Format::Interstitial;
  std::string unit;
  ResponseInfo response;
  FullScreenAdEvents events;
  RewardCallback onReward;
  bool shown = false, destroyed = false;
};

struct BannerState {
  BannerDef def;
  Format format = Format::Banner1;
  ResponseInfo response;
  BannerEvents events;
  bool loaded = false, visible = true, impressed = false, destroyed = false;
  std::uint64_t load = 0;  // the latest load request; older answers are dropped
};

struct OnScreen {
  ShownAd ad;
  std::shared_ptr<FullScreenState> primary;  // or, for the secondary network:
  SecondaryShowListener listener;
  std::uint64_t token = 0;
};

struct ConsentState {
  ConsentStatus status = ConsentStatus::Unknown;
  bool updated = false, formAvailable = false, formShowing = false;
  ConsentDone formDone;
  std::optional<bool> answer;
  /// Kept from an earlier run or the last answer; an update finds it instead of the configured
  /// status until the status is set anew.
  std::optional<ConsentStatus> remembered;
  std::function<void(const SavedConsent&)> answered;
};

class SimulatedPrimary;
class SimulatedSecondary;
class SimulatedConsent;

struct SimState : std::enable_shared_from_this<SimState> {
  explicit SimState(const SimulatedAdsDef& def);
  ~SimState();

  std::shared_ptr<SimulationCore> core;
  AdsConfig config;
  std::vector<RequestRecord> requests;
  std::optional<OnScreen> onScreen;
  std::uint64_t nextToken = 1, nextResponse = 1;
  std::vector<std::shared_ptr<BannerState>> banners;  // live views, in creation order
  std::vector<std::string> standardUnits;             // first seen first
  NetworkRecord networks[2];
  std::set<std::string> loadedPlacements;
  ConsentState consent;

  std::unique_ptr<SimulatedPrimary> primary;
  std::unique_ptr<SimulatedSecondary> secondary;
  std::unique_ptr<SimulatedConsent> consentService;

  // All with the core's mutex held.
  void record(Network n, Format f, const std::string& unit, RequestKind kind, bool nonPersonalized = false);
  ResponseInfo nextResponseInfo(Network n);
  /// Leaves the ad on screen: the reward first when `watched` and rewarded, then the close.
  void leaveLocked(bool watched);
  /// Lets the viewer leave the ad of `token` on their own, as `format`'s behaviour says.
  void scriptViewerLocked(Network n, Format f, std::uint64_t token);
  /// Delivers `obj`'s event handler `member` with `args` after `delay`: the handler is read
  /// when it is due, so one replaced or destroyed meanwhile is not called.
  template <typename Obj, typename Member, typename... Args>
  void deliverEvent(double delay, std::shared_ptr<Obj> obj, Member member, Args... args) {
    SimulationCore* c = core.get();
    c->schedule(delay, [c, obj = std::move(obj), member, args...] {
      std::remove_cvref_t<decltype(obj->events.*member)> handler;
      {
        std::lock_guard lock(c->mutex());
        if (!obj->destroyed) handler = obj->events.*member;
      }
      if (handler) handler(args...);
    });
  }
  /// Delivers a call of a copied callback (a completion or a listener) after `delay`.
  template <typename Fn, typename... Args>
  void deliverCall(double delay, const Fn& fn, Args... args) {
    if (!fn) return;
    core->schedule(delay, [fn, args...] { fn(args...); });
  }
};

/// Shows up in every answer the simulation serves.
inline constexpr const char* kAdapterName = "simulated";

/// The paid value of one simulated impression.
AdValue simulatedPaidValue();

}  // namespace nn::adnet::detail
