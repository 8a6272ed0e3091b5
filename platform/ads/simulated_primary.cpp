/*
 * Simulates the primary network: start-up, full-screen loads and banner views. A request is
 * recorded and its behaviour read under the core's mutex, then the answer is scheduled after the
 * configured delay. Handles given to the game pair the whole SimState with the state of one ad;
 * scheduled work uses that inner state, so it can outlast the handle and checks `destroyed` where
 * that matters. Destroying a handle takes the delivery mutex before the state mutex, and that
 * order must be kept.
 */
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "platform/ads/simulated_networks.h"

namespace nn::adnet::detail {

namespace {

// The handles hold the whole simulation state, so a handle kept past the simulation's shutdown
// stays safe to call; it just never hears anything again.
class SimFullScreenAd final : public FullScreenAd {
 public:
  SimFullScreenAd(std::shared_ptr<SimState> s, std::shared_ptr<FullScreenState> ad)
      : s_(std::move(s)), ad_(std::move(ad)) {}
  // Dropping the last handle while its ad is showing therefore takes the ad off the screen.
  ~SimFullScreenAd() override { destroy(); }

  FullScreenKind kind() const override { return ad_->kind; }
  const std::string& unitId() const override { return ad_->unit; }
  ResponseInfo responseInfo() const override { return ad_->response; }

  void setEvents(FullScreenAdEvents events) override {
    std::lock_guard lock(s_->core->mutex());
    // The swap leaves the old handlers in the parameter, so what they captured is released after
    // the mutex.
    if (!ad_->destroyed) std::swap(ad_->events, events);
  }

  bool canShow() const override {
    std::lock_guard lock(s_->core->mutex());
    // Says nothing about the screen: an unused ad reports true even while another is showing, and
    // show would then fail.
    return !ad_->destroyed && !ad_->shown;
  }

  void show(RewardCallback onReward) override {
    std::lock_guard lock(s_->core->mutex());
    if (ad_->destroyed) return;
    // Recorded before the checks, so refused attempts appear in the request log too.
    s_->record(Network::Primary, ad_->format, ad_->unit, RequestKind::Show);
    if (ad_->shown) return fail(AdError{AdError::kAlreadyUsed, "The ad has already been shown."});
    // Comes before `shown` is set, so an ad refused because the screen is taken can be shown
    // later. A simulated show failure, by contrast, uses the ad up.
    if (s_->onScreen) return fail(AdError{AdError::kAnotherAdShowing, "Another full-screen ad is on screen."});
    ad_->shown = true;
    if (s_->config[Network::Primary][ad_->format].fill == Fill::ShowFail)
      return fail(AdError{AdError::kInternal, "Simulated failure to show."});
    // For an unrewarded kind the callback is dropped and never called.
    if (isRewarded(ad_->kind)) ad_->onReward = std::move(onReward);
    const std::uint64_t token = s_->nextToken++;
    // The empty braces are the secondary listener, unused here: the ad pointer beside them makes
    // leaveLocked and clickAd treat this as a primary ad.
    s_->onScreen = OnScreen{ShownAd{Network::Primary, ad_->format, ad_->unit, isRewarded(ad_->kind)}, ad_, {}, token};
    s_->deliverEvent(0, ad_, &FullScreenAdEvents::opened);
    s_->deliverEvent(0, ad_, &FullScreenAdEvents::impression);
    s_->deliverEvent(0, ad_, &FullScreenAdEvents::paid, simulatedPaidValue());
    // Scheduled after the opening events are queued, so a viewer with 0 view seconds is not put
    // ahead of them.
    s_->scriptViewerLocked(Network::Primary, ad_->format, token);
  }

  void destroy() override {
    // Waits for a handler running on the simulation's thread; re-entrant from the ad's own.
    std::lock_guard delivery(s_->core->deliveryMutex());
    // Declared before the state lock so that they are destroyed after it is released; a handler
    // may have captured objects whose destructors need that mutex.
    FullScreenAdEvents dropped;
    RewardCallback droppedReward;
    std::lock_guard lock(s_->core->mutex());
    if (ad_->destroyed) return;
    ad_->destroyed = true;
    std::swap(dropped, ad_->events);
    std::swap(droppedReward, ad_->onReward);
    // Frees the screen without queuing a closed event, and only if this ad is the one showing. The
    // viewer step scheduled for it then finds no matching token.
    if (s_->onScreen && s_->onScreen->primary == ad_) s_->onScreen.reset();
  }

 private:
  void fail(const AdError& error) { s_->deliverEvent(0, ad_, &FullScreenAdEvents::failedToOpen, error); }

  std::shared_ptr<SimState> s_;
  std::shared_ptr<FullScreenState> ad_;
};

class SimBannerView final : public BannerView {
 public:
  SimBannerView(std::shared_ptr<SimState> s, std::shared_ptr<BannerState> b) : s_(std::move(s)), b_(std::move(b)) {}
  ~SimBannerView() override { destroy(); }

  const BannerDef& def() const override { return b_->def; }

  void setEvents(BannerEvents events) override {
    std::lock_guard lock(s_->core->mutex());
    if (!b_->destroyed) std::swap(b_->events, events);
  }

  void load(const AdRequest& request) override {
    std::lock_guard lock(s_->core->mutex());
    if (b_->destroyed) return;
    s_->record(Network::Primary, b_->format, b_->def.unitId, RequestKind::Load, request.nonPersonalized);
    // A copy, so changing the behaviour while the load is pending does not affect its answer.
    const FormatBehaviour behaviour = s_->config[Network::Primary][b_->format];
    const std::uint64_t load = ++b_->load;
    SimState* s = s_.get();
    std::shared_ptr<BannerState> b = b_;
    s_->core->scheduleStep(behaviour.loadSeconds, [s, b, load, behaviour] {
      // Only the latest load answers. If load 1 takes 5 seconds and load 2, made a second later,
      // takes 1, load 2 arrives first; when load 1 comes due the counter is 2 and it is dropped
      // without an event.
      if (b->destroyed || b->load != load) return;
      if (behaviour.fill == Fill::Yes) {
        b->loaded = true;
        // A refreshed ad counts as new, so it gets its own impression and payment.
        b->impressed = false;
        b->response = s->nextResponseInfo(Network::Primary);
        s->deliverEvent(0, b, &BannerEvents::loaded);
        impressLocked(*s, b);
      } else {
        // A failed refresh also takes away the ad loaded earlier, so the banner can no longer be
        // clicked.
        b->loaded = false;
        s->deliverEvent(0, b, &BannerEvents::failedToLoad, loadError(behaviour));
      }
    });
  }

  void show() override { setVisible(true, RequestKind::Show); }
  // Hiding is not a request, so nothing is logged.
  void hide() override { setVisible(false, std::nullopt); }

  void setAnchor(BannerAnchor anchor) override {
    std::lock_guard lock(s_->core->mutex());
    b_->def.anchor = anchor;
  }

  ResponseInfo responseInfo() const override {
    std::lock_guard lock(s_->core->mutex());
    return b_->loaded ? b_->response : ResponseInfo{};
  }

  void destroy() override {
    std::lock_guard delivery(s_->core->deliveryMutex());
    // Outlives the state lock, for the same reason as in the full-screen ad's destroy.
    BannerEvents dropped;
    std::lock_guard lock(s_->core->mutex());
    if (b_->destroyed) return;
    b_->destroyed = true;
    b_->visible = false;
    std::swap(dropped, b_->events);
    // Takes the view out of the list that banners() and clickBanner go through.
    std::erase(s_->banners, b_);
  }

  // Also used for full-screen loads. Fill::No ignores the configured code; Fill::Error with code 3
  // gives code 3 and "Simulated load error 3."
  static AdError loadError(const FormatBehaviour& b) {
    if (b.fill == Fill::No) return AdError{AdError::kNoFill, "No fill."};
    return AdError{b.errorCode, fmt::format("Simulated load error {}.", b.errorCode)};
  }

 private:
  // A loaded ad records its impression and is paid the first time it is visible.
  static void impressLocked(SimState& s, const std::shared_ptr<BannerState>& b) {
    // Reached both when a load arrives and when visibility changes, so the order does not matter:
    // an ad loaded while hidden waits for show(), and one shown first is counted on loading.
    // Hiding and showing again adds nothing.
    if (!b->loaded || !b->visible || b->impressed || b->destroyed) return;
    b->impressed = true;
    s.deliverEvent(0, b, &BannerEvents::impression);
    s.deliverEvent(0, b, &BannerEvents::paid, simulatedPaidValue());
  }

  void setVisible(bool visible, std::optional<RequestKind> record) {
    std::lock_guard lock(s_->core->mutex());
    if (b_->destroyed) return;
    if (record) s_->record(Network::Primary, b_->format, b_->def.unitId, *record);
    b_->visible = visible;
    impressLocked(*s_, b_);
  }

  std::shared_ptr<SimState> s_;
  std::shared_ptr<BannerState> b_;
};

}  // namespace

Format formatOf(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial:
      return Format::Interstitial;
    case FullScreenKind::Rewarded:
      return Format::Rewarded;
    case FullScreenKind::RewardedInterstitial:
      return Format::RewardedInterstitial;
    case FullScreenKind::AppOpen:
      return Format::AppOpen;
  }
  // Reached only for a value outside the enum.
  return Format::Interstitial;
}

void SimulatedPrimary::initialize(std::function<void(const InitStatus&)> done) {
  std::lock_guard lock(s_.core->mutex());
  NetworkRecord& net = s_.networks[static_cast<size_t>(Network::Primary)];
  // Set at the call, while `initialized` waits for the step, so a report can tell starting from
  // started. Loads do not check either flag.
  net.initRequested = true;
  SimState* s = &s_;
  s_.core->scheduleStep(s_.config[Network::Primary].initSeconds, [s, done = std::move(done)] {
    s->networks[static_cast<size_t>(Network::Primary)].initialized = true;
    s->deliverCall(0, done, InitStatus{{AdapterStatus{kAdapterName, true, "Ready."}}});
  });
}

void SimulatedPrimary::load(FullScreenKind kind, const std::string& unitId, const AdRequest& request,
                            LoadCompletion done) {
  std::lock_guard lock(s_.core->mutex());
  const Format format = formatOf(kind);
  s_.record(Network::Primary, format, unitId, RequestKind::Load, request.nonPersonalized);
  const FormatBehaviour behaviour = s_.config[Network::Primary][format];
  // Fill::ShowFail is not refused here: that load succeeds and the failure comes from show.
  if (behaviour.fill == Fill::No || behaviour.fill == Fill::Error) {
    s_.deliverCall(behaviour.loadSeconds, done, std::shared_ptr<FullScreenAd>{},
                   std::optional<AdError>{SimBannerView::loadError(behaviour)});
    return;
  }
  auto ad = std::make_shared<FullScreenState>();
  ad->kind = kind;
  ad->format = format;
  ad->unit = unitId;
  // Taken at the request, so the numbers follow the order of loads and not the order in which they
  // arrive.
  ad->response = s_.nextResponseInfo(Network::Primary);
  // The handle is made where it is delivered, so an answer dropped at shutdown leaves nothing.
  std::shared_ptr<SimState> s = s_.shared_from_this();
  // Unlike the scheduleStep callbacks, this one calls the game directly and must run without the
  // state mutex: if `done` drops the handle at once, its destructor locks that mutex.
  s_.core->schedule(behaviour.loadSeconds, [s, ad, done = std::move(done)] {
    if (done) done(std::make_shared<SimFullScreenAd>(s, ad), std::nullopt);
  });
}

std::shared_ptr<BannerView> SimulatedPrimary::createBanner(const BannerDef& def) {
  std::lock_guard lock(s_.core->mutex());
  auto b = std::make_shared<BannerState>();
  b->def = def;
  if (def.size == BannerSize::MediumRectangle) {
    b->format = Format::Mrec;
  } else if (auto listed = s_.config.units.find(def.unitId);
             listed != s_.config.units.end() &&
             (listed->second == Format::Banner1 || listed->second == Format::Banner2)) {
    b->format = listed->second;
  } else {
    // Unlisted units are ranked by first use: with A, B and C created in turn, A is Banner1 and
    // the others Banner2, and a second view of A is Banner1 again. A unit listed under a format
    // that is not a standard banner is ranked here too.
    if (std::find(s_.standardUnits.begin(), s_.standardUnits.end(), def.unitId) == s_.standardUnits.end())
      s_.standardUnits.push_back(def.unitId);
    b->format = s_.standardUnits.front() == def.unitId ? Format::Banner1 : Format::Banner2;
  }
  s_.banners.push_back(b);
  return std::make_shared<SimBannerView>(s_.shared_from_this(), b);
}

}  // namespace nn::adnet::detail
