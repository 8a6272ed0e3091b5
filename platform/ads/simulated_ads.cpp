/*
 * Builds the shared simulation state, plays the ways a viewer leaves a full-screen ad, and gives
 * tests and the console their controls. SimulatedAds forwards clock calls to the core; its
 * inspection and control calls take the core's mutex and then work on the one SimState that the
 * network and consent objects also use. A show puts an OnScreen record there, and closeAd, watchAd
 * or the scripted viewer step take it off through leaveLocked, which queues the callbacks.
 * Functions ending in Locked, like record, expect the mutex to be held already.
 */
#include "platform/ads/simulated_ads.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "platform/ads/simulated_networks.h"

namespace nn::adnet {

namespace detail {

AdValue simulatedPaidValue() { return AdValue{1500, "USD", PrecisionType::Estimated}; }

// The three services only store the reference to this state, so they may be given *this before
// construction has finished.
SimState::SimState(const SimulatedAdsDef& def)
    : core(std::make_shared<SimulationCore>(def.config.delivery, def.mainThread, def.manualClock, def.log)),
      config(def.config),
      primary(std::make_unique<SimulatedPrimary>(*this)),
      secondary(std::make_unique<SimulatedSecondary>(*this)),
      consentService(std::make_unique<SimulatedConsent>(*this)) {
  if (def.savedConsent) {
    // The saved status waits in `remembered` until a consent update picks it up, while the saved
    // answer can be read at once.
    consent.remembered = def.savedConsent->status;
    consent.answer = def.savedConsent->personalized;
  }
  consent.answered = def.consentAnswered;
}

// Queued steps hold plain pointers to this state, so the core has to stop before the members go.
SimState::~SimState() { core->stop(); }

void SimState::record(Network n, Format f, const std::string& unit, RequestKind kind, bool nonPersonalized) {
  requests.push_back({core->nowLocked(), n, f, unit, kind, nonPersonalized});
}

// One counter numbers the responses whatever the network: with it at 4, two calls for different
// networks end in -4 and -5.
ResponseInfo SimState::nextResponseInfo(Network n) {
  return ResponseInfo{fmt::format("{}-{}", networkName(n), nextResponse++), kAdapterName};
}

void SimState::leaveLocked(bool watched) {
  if (!onScreen) return;
  // Moved out before the reset, so the ad, its listener and its unit id last until the callbacks
  // below are queued.
  OnScreen left = std::move(*onScreen);
  onScreen.reset();
  if (left.primary) {
    // The reward is queued ahead of the closed event, and only for an ad that was watched to the
    // end.
    if (watched && left.ad.rewarded) {
      // Read when due, so an ad destroyed meanwhile grants nothing; taken, so it grants once.
      SimulationCore* c = core.get();
      c->schedule(0, [c, ad = left.primary] {
        // The callback is taken out under the mutex but called after it is released, so the
        // handler can load or show another ad.
        RewardCallback onReward;
        {
          std::lock_guard lock(c->mutex());
          if (!ad->destroyed) onReward = std::exchange(ad->onReward, {});
        }
        if (onReward) onReward(Reward{"reward", 1});
      });
    }
    deliverEvent(0, left.primary, &FullScreenAdEvents::closed);
    return;
  }
  // A rewarded placement closed early is skipped; any other way out completes it.
  const CompletionState state = watched || !left.ad.rewarded ? CompletionState::Completed : CompletionState::Skipped;
  deliverCall(0, left.listener.complete, left.ad.unit, state);
}

// Reads the behaviour at show time, so a later setBehaviour does not alter a viewer step already
// scheduled.
void SimState::scriptViewerLocked(Network n, Format f, std::uint64_t token) {
  const FormatBehaviour& b = config[n][f];
  if (b.viewer == Viewer::Wait) return;
  const bool watch = b.viewer == Viewer::Watch;
  core->scheduleStep(b.viewSeconds, [this, token, watch] {
    // The token ties the step to its own show. If ad 5 was closed by hand and ad 6 is on screen
    // when ad 5's step comes due, the tokens differ and ad 6 stays.
    if (onScreen && onScreen->token == token) leaveLocked(watch);
  });
}

namespace {

// Throws on the first rule broken. setBehaviour calls it before storing anything, so a refused
// behaviour leaves the old one in force.
void checkBehaviour(Network n, Format f, const FormatBehaviour& b) {
  const auto where = fmt::format("{} {}", networkName(n), formatName(f));
  if (!serves(n, f))
    throw std::invalid_argument(fmt::format("the {} network has no {} format", networkName(n), formatName(f)));
  if (b.fill == Fill::ShowFail && !isFullScreen(f))
    throw std::invalid_argument(fmt::format("{}: \"showfail\" is only for the full-screen formats", where));
  // Checked whatever the fill is, so a bad code is refused even when the fill would not use it.
  // Both 0 and 999999 pass.
  if (b.errorCode < 0 || b.errorCode > 999999)
    throw std::invalid_argument(fmt::format("{}: error code out of range", where));
  // The isfinite test is needed for NaN, which compares false with both bounds and would otherwise
  // pass.
  for (double s : {b.loadSeconds, b.viewSeconds})
    if (!std::isfinite(s) || s < 0 || s > kMaxSeconds)
      throw std::invalid_argument(fmt::format("{}: seconds must be from 0 to {}", where, kMaxSeconds));
}

}  // namespace

}  // namespace detail

const char* requestKindName(RequestKind k) { return k == RequestKind::Load ? "load" : "show"; }

SimulatedAds::SimulatedAds(SimulatedAdsDef def) : state_(std::make_shared<detail::SimState>(def)) {
  // Started only once the state is complete and owned by a shared_ptr, since steps use its members
  // and handles are made through shared_from_this.
  state_->core->start();
}

SimulatedAds::~SimulatedAds() { shutdown(); }

PrimaryNetwork& SimulatedAds::primary() { return *state_->primary; }
SecondaryNetwork& SimulatedAds::secondary() { return *state_->secondary; }
ConsentService& SimulatedAds::consent() { return *state_->consentService; }

// Only the core stops; the state stays, so the request log and the other records can still be read
// afterwards.
void SimulatedAds::shutdown() { state_->core->stop(); }
double SimulatedAds::now() const { return state_->core->now(); }
void SimulatedAds::advance(double seconds) { state_->core->advance(seconds); }
void SimulatedAds::settle() { state_->core->settle(); }

std::vector<RequestRecord> SimulatedAds::requests(std::size_t from) const {
  std::lock_guard lock(state_->core->mutex());
  const auto& r = state_->requests;
  // Lets a caller poll for news: one that has already read 3 records passes 3, and gets an empty
  // list until a fourth is made. It also keeps the iterator below from passing the end.
  if (from >= r.size()) return {};
  return {r.begin() + static_cast<std::ptrdiff_t>(from), r.end()};
}

std::optional<ShownAd> SimulatedAds::showing() const {
  std::lock_guard lock(state_->core->mutex());
  if (!state_->onScreen) return std::nullopt;
  ShownAd ad = state_->onScreen->ad;
  // The stored ad does not carry its serial, because show keeps the token beside it; the two are
  // joined only in this copy.
  ad.serial = state_->onScreen->token;
  return ad;
}

std::vector<BannerRecord> SimulatedAds::banners() const {
  std::lock_guard lock(state_->core->mutex());
  std::vector<BannerRecord> out;
  // Follows creation order. A destroyed view has already been erased from the list.
  for (const auto& b : state_->banners)
    out.push_back({b->format, b->def.unitId, b->def.size, b->def.anchor, b->loaded, b->visible});
  return out;
}

NetworkRecord SimulatedAds::network(Network n) const {
  std::lock_guard lock(state_->core->mutex());
  return state_->networks[static_cast<size_t>(n)];
}

FormatBehaviour SimulatedAds::behaviour(Network n, Format f) const {
  std::lock_guard lock(state_->core->mutex());
  return state_->config[n][f];
}

void SimulatedAds::setBehaviour(Network n, Format f, const FormatBehaviour& behaviour) {
  // Checked before the lock, as it needs no shared state. Primary loads already under way keep the
  // copy of the behaviour they took.
  detail::checkBehaviour(n, f, behaviour);
  std::lock_guard lock(state_->core->mutex());
  state_->config[n][f] = behaviour;
}

void SimulatedAds::setFill(Network n, Format f, Fill fill, int errorCode) {
  FormatBehaviour b = behaviour(n, f);
  b.fill = fill;
  // Overwritten on every call: setting Fill::Error with code 3 and then Fill::Yes without a code
  // leaves 0. Load time and viewer settings are kept, and setBehaviour validates the result.
  b.errorCode = errorCode;
  setBehaviour(n, f, b);
}

void SimulatedAds::setLoadSeconds(Network n, Format f, double seconds) {
  FormatBehaviour b = behaviour(n, f);
  b.loadSeconds = seconds;
  setBehaviour(n, f, b);
}

bool SimulatedAds::closeAd() {
  std::lock_guard lock(state_->core->mutex());
  if (!state_->onScreen) return false;
  state_->leaveLocked(false);
  return true;
}

bool SimulatedAds::watchAd() {
  std::lock_guard lock(state_->core->mutex());
  // An unrewarded ad cannot be watched to the end; it stays on screen until closeAd or its
  // scripted viewer.
  if (!state_->onScreen || !state_->onScreen->ad.rewarded) return false;
  state_->leaveLocked(true);
  return true;
}

bool SimulatedAds::clickAd() {
  std::lock_guard lock(state_->core->mutex());
  if (!state_->onScreen) return false;
  // A set `primary` pointer marks a primary ad, which hears through its events; otherwise the
  // listener given at show time is told. The ad stays on screen, so it can be clicked again.
  if (state_->onScreen->primary)
    state_->deliverEvent(0, state_->onScreen->primary, &FullScreenAdEvents::clicked);
  else
    state_->deliverCall(0, state_->onScreen->listener.click, state_->onScreen->ad.unit);
  return true;
}

bool SimulatedAds::clickBanner(Format f) {
  std::lock_guard lock(state_->core->mutex());
  for (const auto& b : state_->banners) {
    // Only the first banner that matches, in creation order, gets the click, even if several share
    // the format.
    if (b->format != f || !b->loaded || !b->visible) continue;
    state_->deliverEvent(0, b, &BannerEvents::clicked);
    state_->deliverEvent(0, b, &BannerEvents::opened);
    state_->deliverEvent(0, b, &BannerEvents::closed);
    return true;
  }
  return false;
}

void SimulatedAds::setConsentStatus(ConsentStatus s) {
  std::lock_guard lock(state_->core->mutex());
  state_->config.consent = s;
  // A remembered status would win over config.consent at the next update, so it has to be cleared
  // for the new one to count. The stored answer is kept.
  state_->consent.remembered.reset();
  // Before the first update the current status must not move, as a game would see it change
  // without having asked.
  if (state_->consent.updated) state_->consent.status = s;
}

bool SimulatedAds::consentFormShowing() const {
  std::lock_guard lock(state_->core->mutex());
  return state_->consent.formShowing;
}

bool SimulatedAds::answerConsent(bool yes) {
  // Copied under the mutex and called after it is released, so the keeper can take its time, for
  // instance to save preferences.
  std::function<void(const SavedConsent&)> keep;
  {
    std::lock_guard lock(state_->core->mutex());
    detail::ConsentState& c = state_->consent;
    if (!c.formShowing) return false;
    c.formShowing = false;
    c.status = ConsentStatus::Obtained;
    c.remembered = ConsentStatus::Obtained;
    c.answer = yes;
    // Emptying formDone lets go of what the completion captured and leaves nothing for a later
    // answer to call twice.
    state_->deliverCall(0, std::exchange(c.formDone, {}), std::optional<AdError>{});
    keep = c.answered;
  }
  if (keep) keep(SavedConsent{ConsentStatus::Obtained, yes});
  return true;
}

std::optional<bool> SimulatedAds::consentAnswer() const {
  std::lock_guard lock(state_->core->mutex());
  return state_->consent.answer;
}

}  // namespace nn::adnet
