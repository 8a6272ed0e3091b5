/*
 * Plays the secondary ad network on the simulation's clock: initialising, loading and showing
 * return without waiting, and outcomes reach the game's listeners through the core's timetable.
 * Initialise and load settle their outcome in a step that runs after a configured delay, while
 * show checks its conditions and takes the screen immediately. The three calls meet in the shared
 * state under the core's mutex: initialising sets a flag, loading adds the placement to a set, and
 * showing needs both and uses up the placement.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "platform/ads/simulated_networks.h"

namespace nn::adnet::detail {

namespace {

// A configured unit decides only if this network serves its format; otherwise the name does.
// "Level_Reward" becomes "level_reward" and counts as rewarded, while "level_end" falls back to
// interstitial.
Format placementFormat(const AdsConfig& config, const std::string& placement) {
  if (auto listed = config.units.find(placement);
      listed != config.units.end() && serves(Network::Secondary, listed->second))
    return listed->second;
  std::string lower = placement;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("reward") != std::string::npos ? Format::Rewarded : Format::Interstitial;
}

NetworkRecord& record(SimState& s) { return s.networks[static_cast<size_t>(Network::Secondary)]; }

}  // namespace

void SimulatedSecondary::initialize(const std::string& gameId, bool testMode, SecondaryInitListener listener) {
  std::lock_guard lock(s_.core->mutex());
  NetworkRecord& net = record(s_);
  net.initRequested = true;
  net.gameId = gameId;
  net.testMode = testMode;
  SimState* s = &s_;
  const bool fails = s_.config[Network::Secondary].initFails;
  // The step runs with the mutex held, so it may write the record directly. An empty game id is
  // reported ahead of a configured failure.
  s_.core->scheduleStep(s_.config[Network::Secondary].initSeconds, [s, fails, empty = gameId.empty(), listener] {
    if (empty)
      return s->deliverCall(0, listener.failed, SecondaryInitError::InvalidArgument,
                            std::string("The game id is empty."));
    if (fails)
      return s->deliverCall(0, listener.failed, SecondaryInitError::InternalError,
                            std::string("Simulated initialisation failure."));
    record(*s).initialized = true;
    s->deliverCall(0, listener.complete);
  });
}

void SimulatedSecondary::load(const std::string& placement, SecondaryLoadListener listener) {
  std::lock_guard lock(s_.core->mutex());
  const Format format = placementFormat(s_.config, placement);
  s_.record(Network::Secondary, format, placement, RequestKind::Load);
  const FormatBehaviour behaviour = s_.config[Network::Secondary][format];
  SimState* s = &s_;
  s_.core->scheduleStep(behaviour.loadSeconds, [s, placement, behaviour, listener] {
    // Tested when the load falls due, not when it was requested: with a 1 s initialisation and a 2
    // s load started together, the load succeeds.
    if (!record(*s).initialized)
      return s->deliverCall(0, listener.failedToLoad, placement, SecondaryLoadError::InitializeFailed,
                            std::string("The network is not initialised."));
    if (behaviour.fill == Fill::No)
      return s->deliverCall(0, listener.failedToLoad, placement, SecondaryLoadError::NoFill, std::string("No fill."));
    if (behaviour.fill == Fill::Error)
      return s->deliverCall(0, listener.failedToLoad, placement, SecondaryLoadError::InternalError,
                            fmt::format("Simulated load error {}.", behaviour.errorCode));
    s->loadedPlacements.insert(placement);
    s->deliverCall(0, listener.loaded, placement);
  });
}

void SimulatedSecondary::show(const std::string& placement, SecondaryShowListener listener) {
  std::lock_guard lock(s_.core->mutex());
  const Format format = placementFormat(s_.config, placement);
  s_.record(Network::Secondary, format, placement, RequestKind::Show);
  auto fail = [&](SecondaryShowError e, std::string message) {
    s_.deliverCall(0, listener.failure, placement, e, std::move(message));
  };
  if (!record(s_).initialized) return fail(SecondaryShowError::NotInitialized, "The network is not initialised.");
  if (s_.onScreen) return fail(SecondaryShowError::AlreadyShowing, "Another full-screen ad is on screen.");
  // Erasing both tests and consumes the load, so each show needs a fresh one, even after a
  // simulated show failure. The on-screen test comes first so that a refused show keeps its loaded
  // placement.
  if (s_.loadedPlacements.erase(placement) == 0)
    return fail(SecondaryShowError::NotReady, fmt::format("Placement {} is not loaded.", placement));
  if (s_.config[Network::Secondary][format].fill == Fill::ShowFail)
    return fail(SecondaryShowError::VideoPlayerError, "Simulated failure to show.");
  const std::uint64_t token = s_.nextToken++;
  // Queued before the listener is moved away below, and before the viewer's script, so start keeps
  // its place ahead of calls due at the same time.
  s_.deliverCall(0, listener.start, placement);
  s_.onScreen = OnScreen{ShownAd{Network::Secondary, format, placement, format == Format::Rewarded}, nullptr,
                         std::move(listener), token};
  s_.scriptViewerLocked(Network::Secondary, format, token);
}

}  // namespace nn::adnet::detail
