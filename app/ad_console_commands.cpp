/*
 * Drives the simulated ad networks from console text and reports their state as JSON. The commands
 * share one AdCommands object, which checks the words, changes the simulation, the ads clock or
 * the application's pause state, and returns null; ads without arguments returns the report
 * instead. Bad input and refused actions become CommandError. After a viewer action or a consent
 * answer, settle lets the networks' answers be delivered or posted; the viewer actions then run a
 * frame themselves, whereas a consent answer runs none.
 */
#include "app/ad_console_commands.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "ads/ads_clock.h"
#include "engine/console/console.h"
#include "engine/console/values.h"
#include "engine/core/world.h"

namespace nn {

namespace {

using adnet::Format;
using adnet::Network;
using adnet::SimulatedAds;

// This order is the order of the report's loop and of the names in the FORMAT error text.
constexpr std::array<Format, adnet::kFormatCount> kFormats = {
    Format::Interstitial, Format::Rewarded, Format::RewardedInterstitial, Format::AppOpen, Format::Banner1,
    Format::Banner2,      Format::Mrec};

// The process-wide slot of each format; the app-open ad has none.
std::optional<AdsLoadingStatus::Value> slotStatus(Format f) {
  switch (f) {
    case Format::Interstitial:
      return AdsLoadingStatus::iAdStatus;
    case Format::Rewarded:
      return AdsLoadingStatus::rAdStatus;
    case Format::RewardedInterstitial:
      return AdsLoadingStatus::riAdStatus;
    case Format::Banner1:
      return AdsLoadingStatus::smallBannerStatus;
    case Format::Banner2:
      return AdsLoadingStatus::small2ndBannerStatus;
    case Format::Mrec:
      return AdsLoadingStatus::mediumBannerStatus;
    case Format::AppOpen:
      return std::nullopt;
  }
  // Reached only by a value outside the cases above; it counts as a format without a slot.
  return std::nullopt;
}

json statusJson(std::optional<AdsLoadingStatus::Value> s) {
  // No slot becomes JSON null, which a reader can tell from the string "NotLoaded" of an empty
  // slot.
  if (!s) return nullptr;
  switch (*s) {
    case AdsLoadingStatus::NotLoaded:
      return "NotLoaded";
    case AdsLoadingStatus::Loading:
      return "Loading";
    case AdsLoadingStatus::Loaded:
      return "Loaded";
    case AdsLoadingStatus::NoInventory:
      return "NoInventory";
  }
  // A value outside the four names is reported as its number.
  return static_cast<int>(*s);
}

std::string formatList() {
  std::string out;
  for (Format f : kFormats) out += std::string(out.empty() ? "" : ", ") + adnet::formatName(f);
  return out;
}

Format formatArg(const Token& t) {
  if (auto f = adnet::formatFromName(t.text)) return *f;
  throw CommandError("FORMAT must be one of " + formatList() + "; got '" + t.text + "'");
}

Network networkArg(const Token& t) {
  if (auto n = adnet::networkFromName(t.text)) return *n;
  throw CommandError("NETWORK must be primary or secondary; got '" + t.text + "'");
}

// The command name is not counted but the action is: "ads clock +5" has a count of 2.
void needArgs(const Console::Args& args, std::size_t count, const char* usage) {
  if (args.size() != count) throw CommandError(std::string("usage: ") + usage);
}

// The switches throw for a format the network does not serve and the like; the console says why.
template <typename Fn>
void applySwitch(Fn&& fn) {
  try {
    // Only invalid_argument is turned into a console error; other exceptions pass through
    // unchanged.
    fn();
  } catch (const std::invalid_argument& e) {
    throw CommandError(e.what());
  }
}

class AdCommands {
 public:
  AdCommands(SimulatedAds& ads, AdsReportHooks hooks) : ads_(ads), hooks_(std::move(hooks)) {}

  json run(CommandContext& ctx, const Console::Args& args) {
    if (args.empty()) return report();
    const std::string& action = args[0].text;
    if (action == "close") return viewer(ctx, args, false);
    if (action == "watch") return viewer(ctx, args, true);
    if (action == "fill") return fill(args);
    if (action == "loadtime") return loadTime(args);
    if (action == "clock") return clock(args);
    throw CommandError("unknown action '" + action + "'; expected close, watch, fill, loadtime or clock");
  }

  json consent(const Console::Args& args) {
    if (args[0].text == "answer") {
      needArgs(args, 2, "consent answer yes|no");
      const std::string& a = args[1].text;
      if (a != "yes" && a != "no") throw CommandError("consent answer takes yes or no; got '" + a + "'");
      if (!ads_.answerConsent(a == "yes")) throw CommandError("no consent form is on screen");
      ads_.settle();
      return nullptr;
    }
    needArgs(args, 1, "consent required|notrequired|obtained|unknown, or consent answer yes|no");
    const auto status = adnet::consentStatusFromName(args[0].text);
    if (!status)
      throw CommandError("STATUS must be one of required, notrequired, obtained, unknown; got '" + args[0].text + "'");
    ads_.setConsentStatus(*status);
    return nullptr;
  }

  json application(CommandContext& ctx, bool background) {
    World& w = ctx.world();
    // Pausing twice or resuming while running is refused, so w.pause is called only when the state
    // really changes.
    if (background && w.applicationPaused()) throw CommandError("the application is in the background already");
    if (!background) {
      if (!w.applicationPaused()) throw CommandError("the application is not in the background");
      // A phone comes back to the ad, not to the game.
      if (const auto ad = ads_.showing())
        throw CommandError(std::string("a full-screen ") + adnet::formatName(ad->format) +
                           " ad is on screen; the application comes back when it closes (ads close)");
    }
    // The frame runs after the switch, so the game has run once in the new state when the command
    // returns.
    w.pause(background);
    ctx.runFrame();
    return nullptr;
  }

 private:
  json report() const {
    json formats = json::object();
    for (Format f : kFormats) {
      // A set status hook replaces the slots entirely: if it returns none, the report says null
      // and the slot is not consulted.
      const std::optional<AdsLoadingStatus::Value> status = hooks_.status ? hooks_.status(f) : slotStatus(f);
      // Without a source hook the network is judged from this same reading, so the status and
      // source of an entry agree.
      formats[adnet::formatName(f)] = {{"status", statusJson(status)}, {"source", source(f, status)}};
    }
    json showing = nullptr;
    if (const auto ad = ads_.showing())
      showing = {
          {"format", adnet::formatName(ad->format)}, {"network", adnet::networkName(ad->network)}, {"unit", ad->unit}};
    json banners = json::array();
    for (const adnet::BannerRecord& b : ads_.banners())
      banners.push_back({{"format", adnet::formatName(b.format)},
                         {"unit", b.unit},
                         {"anchor", adnet::anchorName(b.anchor)},
                         {"loaded", b.loaded},
                         {"visible", b.visible}});
    json requests = json::array();
    for (const adnet::RequestRecord& r : ads_.requests())
      requests.push_back({{"time", roundSeconds(r.time)},
                          {"network", adnet::networkName(r.network)},
                          {"format", adnet::formatName(r.format)},
                          {"unit", r.unit},
                          {"kind", adnet::requestKindName(r.kind)},
                          {"nonPersonalized", r.nonPersonalized}});
    return {{"formats", formats}, {"showing", showing}, {"banners", banners}, {"requests", requests}};
  }

  // Without the manager's word, a loaded slot's ad is taken to come from where its format's latest
  // load went: the only network asked, until a fallback exists to ask the other.
  json source(Format f, std::optional<AdsLoadingStatus::Value> status) const {
    // A set source hook has the last word, even for a format whose status is not Loaded.
    if (hooks_.source) {
      const std::optional<Network> n = hooks_.source(f);
      return n ? json(adnet::networkName(*n)) : json(nullptr);
    }
    // An empty status also compares unequal to Loaded, so a format without a slot gets null.
    if (status != AdsLoadingStatus::Loaded) return nullptr;
    const std::vector<adnet::RequestRecord> all = ads_.requests();
    // Walks back from the end of the list and skips records of another kind: after a primary load,
    // a secondary load and then a record that is no load, the secondary network is named.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->format == f && it->kind == adnet::RequestKind::Load) return adnet::networkName(it->network);
    return nullptr;
  }

  json viewer(CommandContext& ctx, const Console::Args& args, bool watch) {
    needArgs(args, 1, watch ? "ads watch" : "ads close");
    // watchAd is tried first, and only its refusal leads to the question of what is on screen, so
    // the error can tell an ad without a reward from no ad.
    if (watch && !ads_.watchAd()) {
      if (const auto ad = ads_.showing())
        throw CommandError(std::string("the ad on screen (") + adnet::formatName(ad->format) +
                           ") has no reward to watch for; ads close leaves it");
      throw CommandError("no rewarded ad is on screen");
    }
    if (!watch && !ads_.closeAd()) throw CommandError("no full-screen ad is on screen");
    // What the networks answer is delivered or posted before the frame runs.
    ads_.settle();
    // Game code that reacts to the closed or watched ad gets a frame before the command returns.
    ctx.runFrame();
    return nullptr;
  }

  json fill(const Console::Args& args) {
    const char* usage = "ads fill FORMAT NETWORK yes|no|error CODE|showfail";
    // Tested before formatArg, because args[1] to args[3] are read before the exact count is
    // known.
    if (args.size() < 4) throw CommandError(std::string("usage: ") + usage);
    const Format f = formatArg(args[1]);
    const Network n = networkArg(args[2]);
    const auto fill = adnet::fillFromName(args[3].text);
    if (!fill) throw CommandError("the answer must be yes, no, error CODE or showfail; got '" + args[3].text + "'");
    int code = 0;
    // A code belongs to this answer alone: "error 3" makes five arguments, while yes, no and
    // showfail make four, so a stray code after them is refused.
    if (*fill == adnet::Fill::Error) {
      needArgs(args, 5, usage);
      code = static_cast<int>(integerArg(args[4], "CODE", 0, 999999));
    } else {
      needArgs(args, 4, usage);
    }
    applySwitch([&] { ads_.setFill(n, f, *fill, code); });
    return nullptr;
  }

  json loadTime(const Console::Args& args) {
    needArgs(args, 4, "ads loadtime FORMAT NETWORK SECONDS");
    const Format f = formatArg(args[1]);
    const Network n = networkArg(args[2]);
    const double seconds = numberArg(args[3], "SECONDS", 0, adnet::kMaxSeconds);
    applySwitch([&] { ads_.setLoadSeconds(n, f, seconds); });
    return nullptr;
  }

  static json clock(const Console::Args& args) {
    needArgs(args, 2, "ads clock +SECONDS");
    const std::string& t = args[1].text;
    // The length test refuses a lone plus sign and guards t[0] against empty text. For +14400 the
    // sign is cut off and the clock moves by 14400 seconds, which is four hours.
    if (t.size() < 2 || t[0] != '+')
      throw CommandError("ads clock moves forward only: +SECONDS, e.g. +14400; got '" + t + "'");
    const double seconds = numberArg(Token{t.substr(1)}, "SECONDS", 0, 1e9);
    AdsClock::advance(seconds);
    return nullptr;
  }

  SimulatedAds& ads_;
  AdsReportHooks hooks_;
};

}  // namespace

void addAdCommands(Console& console, SimulatedAds& ads, AdsReportHooks hooks) {
  // The four handlers hold this object by shared_ptr, so it stays alive after this function
  // returns for as long as one of them exists. It keeps a reference to ads, hence the lifetime
  // rule in the header.
  auto commands = std::make_shared<AdCommands>(ads, std::move(hooks));
  console.addCommand("ads", "[ACTION] [ARG]...",
                     [commands](CommandContext& ctx, const Console::Args& args) { return commands->run(ctx, args); });
  console.addCommand("consent", "STATUS|answer [yes|no]",
                     [commands](CommandContext&, const Console::Args& args) { return commands->consent(args); });
  console.addCommand("pause_app", "", [commands](CommandContext& ctx, const Console::Args&) {
    return commands->application(ctx, true);
  });
  console.addCommand("resume_app", "", [commands](CommandContext& ctx, const Console::Args&) {
    return commands->application(ctx, false);
  });
}

}  // namespace nn
