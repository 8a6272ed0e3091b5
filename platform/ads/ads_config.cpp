/*
 * Turns the JSON text of an ads configuration into an AdsConfig, starting from the defaults and
 * overwriting only what the document names. loadAdsConfig hands a file's text to parseAdsConfig,
 * which checks the top-level keys, reads the shared settings and passes each network's section to
 * readNetwork, and that passes each format's section to readFormat. A Reader goes along to check
 * types and ranges. The JSON pointer grows on the way down, so the first bad value ends the parse
 * with an exception naming its place.
 */
#include "platform/ads/ads_config.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_input.h"
#include "platform/ads/name_table.h"

namespace nn::adnet {

namespace {

using json = nlohmann::json;

// Must follow the order of Format and have kFormatCount entries: a forgotten one would be a null
// pointer, which the name lookup would then compare as a string.
constexpr std::array<const char*, kFormatCount> kFormatNames = {
    "interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner1", "banner2", "mrec"};
constexpr std::array<const char*, 2> kNetworkNames = {"primary", "secondary"};
constexpr std::array<const char*, 4> kFillNames = {"yes", "no", "error", "showfail"};
constexpr std::array<const char*, 3> kViewerNames = {"wait", "watch", "close"};
constexpr std::array<const char*, 2> kDeliveryNames = {"worker", "main"};

// Walks one JSON document, keeping the pointer of the value at hand for the error text.
class Reader {
 public:
  explicit Reader(const std::string& source) : source_(source) {}

  // Never returns, so the checks below can read the value straight after a failed test without an
  // else. The document root has an empty pointer and is printed as "/".
  [[noreturn]] void fail(const std::string& pointer, const std::string& what) const {
    throw AdsConfigError(fmt::format("{}: {}: {}", source_, pointer.empty() ? "/" : pointer, what));
  }

  // Escapes the two characters that have a meaning in a JSON pointer, so a unit id "a/b" is
  // reported as /units/a~1b and not as two levels.
  static std::string child(const std::string& pointer, const std::string& key) {
    std::string escaped;
    for (char c : key) {
      if (c == '~')
        escaped += "~0";
      else if (c == '/')
        escaped += "~1";
      else
        escaped += c;
    }
    return pointer + "/" + escaped;
  }

  // Fails on any key outside `known`.
  void object(const json& v, const std::string& pointer, std::initializer_list<std::string_view> known) const {
    // Comes before the key walk, and also lets callers use contains() and operator[] afterwards
    // knowing that the value is an object.
    if (!v.is_object()) fail(pointer, "must be an object");
    for (const auto& [key, value] : v.items()) {
      bool ok = false;
      for (std::string_view k : known) ok = ok || key == k;
      if (!ok) fail(child(pointer, key), "unknown key");
    }
  }

  double seconds(const json& v, const std::string& pointer) const {
    if (!v.is_number()) fail(pointer, "must be a number");
    const double s = v.get<double>();
    // The finite test is needed because NaN compares false with both bounds and would pass them.
    if (!std::isfinite(s) || s < 0 || s > kMaxSeconds)
      fail(pointer, fmt::format("must be from 0 to {} seconds", kMaxSeconds));
    return s;
  }

  int errorCode(const json& v, const std::string& pointer) const {
    if (!v.is_number_integer()) fail(pointer, "must be a whole number");
    // Large positive numbers are compared as unsigned: read as signed first, one above the int64
    // maximum would turn negative. After this check the value fits an int.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > 999999
                               : (v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 999999))
      fail(pointer, "must be from 0 to 999999");
    return static_cast<int>(v.get<std::int64_t>());
  }

  bool boolean(const json& v, const std::string& pointer) const {
    if (!v.is_boolean()) fail(pointer, "must be true or false");
    return v.get<bool>();
  }

  // The text of a string value, which must be one of `choices` (listed in the error).
  template <typename T, typename Parse>
  T name(const json& v, const std::string& pointer, Parse parse, const char* choices) const {
    if (!v.is_string()) fail(pointer, fmt::format("must be one of {}", choices));
    // `parse` is one of the FromName functions; an empty result means the text is not in its
    // table, and the error then quotes the text beside the choices.
    const std::optional<T> r = parse(v.get<std::string>());
    if (!r) fail(pointer, fmt::format("\"{}\" is not one of {}", v.get<std::string>(), choices));
    return *r;
  }

 private:
  // A reference, not a copy: the source string must outlive the Reader. In parseAdsConfig it is
  // the caller's argument, which lasts for the whole call.
  const std::string& source_;
};

std::optional<Delivery> deliveryFromName(std::string_view s) { return detail::valueIn<Delivery>(kDeliveryNames, s); }

constexpr const char* kFormatChoices =
    "\"interstitial\", \"rewarded\", \"rewardedinterstitial\", \"appopen\", \"banner1\", \"banner2\", \"mrec\"";

// Writes into `out` only for the keys present, so {"fill": "no"} leaves loadSeconds at its default
// of 0.5.
void readFormat(const Reader& r, const json& v, const std::string& p, Format format, FormatBehaviour& out) {
  r.object(v, p, {"fill", "errorCode", "loadSeconds", "viewer", "viewSeconds"});
  if (v.contains("fill")) {
    out.fill =
        r.name<Fill>(v["fill"], Reader::child(p, "fill"), fillFromName, "\"yes\", \"no\", \"error\", \"showfail\"");
    // Checked after the name is parsed, because "showfail" is a valid word that only makes sense
    // where there is a show to fail.
    if (out.fill == Fill::ShowFail && !isFullScreen(format))
      r.fail(Reader::child(p, "fill"), "\"showfail\" is only for the full-screen formats");
  }
  if (v.contains("errorCode")) out.errorCode = r.errorCode(v["errorCode"], Reader::child(p, "errorCode"));
  if (v.contains("loadSeconds")) out.loadSeconds = r.seconds(v["loadSeconds"], Reader::child(p, "loadSeconds"));
  if (v.contains("viewer")) {
    if (!isFullScreen(format)) r.fail(Reader::child(p, "viewer"), "only the full-screen formats have a viewer");
    out.viewer =
        r.name<Viewer>(v["viewer"], Reader::child(p, "viewer"), viewerFromName, "\"wait\", \"watch\", \"close\"");
  }
  if (v.contains("viewSeconds")) out.viewSeconds = r.seconds(v["viewSeconds"], Reader::child(p, "viewSeconds"));
}

// Walks the keys itself instead of using Reader::object, because the accepted set depends on the
// network. "initFails" under the primary network matches no branch and ends as an unknown key.
void readNetwork(const Reader& r, const json& v, const std::string& p, Network network, NetworkBehaviour& out) {
  if (!v.is_object()) r.fail(p, "must be an object");
  for (const auto& [key, value] : v.items()) {
    const std::string cp = Reader::child(p, key);
    if (key == "initSeconds") {
      out.initSeconds = r.seconds(value, cp);
    } else if (key == "initFails" && network == Network::Secondary) {
      out.initFails = r.boolean(value, cp);
    } else if (const std::optional<Format> f = formatFromName(key)) {
      // A format name that exists but is not served gets its own message, so "banner1" under
      // "secondary" is not reported as a misspelt key.
      if (!serves(network, *f)) r.fail(cp, "the secondary network serves only \"interstitial\" and \"rewarded\"");
      readFormat(r, value, cp, *f, out[*f]);
    } else {
      r.fail(cp, network == Network::Secondary
                     ? "unknown key (expected \"initSeconds\", \"initFails\", \"interstitial\" or \"rewarded\")"
                     : fmt::format("unknown key (expected \"initSeconds\" or one of {})", kFormatChoices));
    }
  }
}

}  // namespace

const char* networkName(Network n) { return detail::nameIn(kNetworkNames, n); }
const char* formatName(Format f) { return detail::nameIn(kFormatNames, f); }
std::optional<Network> networkFromName(std::string_view name) { return detail::valueIn<Network>(kNetworkNames, name); }
std::optional<Format> formatFromName(std::string_view name) { return detail::valueIn<Format>(kFormatNames, name); }

bool serves(Network network, Format format) {
  return network == Network::Primary || format == Format::Interstitial || format == Format::Rewarded;
}

// Lists the banners, so a format added to the enum counts as full screen until it is named here.
bool isFullScreen(Format f) { return f != Format::Banner1 && f != Format::Banner2 && f != Format::Mrec; }

const char* fillName(Fill f) { return detail::nameIn(kFillNames, f); }
std::optional<Fill> fillFromName(std::string_view name) { return detail::valueIn<Fill>(kFillNames, name); }
const char* viewerName(Viewer v) { return detail::nameIn(kViewerNames, v); }
std::optional<Viewer> viewerFromName(std::string_view name) { return detail::valueIn<Viewer>(kViewerNames, name); }

AdsConfig parseAdsConfig(std::string_view text, const std::string& source) {
  JsonRead read = readJson(text);
  if (!read.ok()) throw AdsConfigError(fmt::format("{}: not valid JSON at {}", source, read.where()));
  const json& doc = read.value;
  const Reader r(source);
  AdsConfig config;
  // Runs before any lookup, so a misspelt section name is an error and not a silent default.
  r.object(doc, "", {"delivery", "consent", "units", "primary", "secondary"});
  if (doc.contains("delivery"))
    config.delivery = r.name<Delivery>(doc["delivery"], "/delivery", deliveryFromName, "\"worker\", \"main\"");
  if (doc.contains("consent"))
    config.consent = r.name<ConsentStatus>(doc["consent"], "/consent", consentStatusFromName,
                                           "\"required\", \"notrequired\", \"obtained\", \"unknown\"");
  if (doc.contains("units")) {
    const json& units = doc["units"];
    if (!units.is_object()) r.fail("/units", "must be an object of unit id to format");
    // The id is stored as written; only the pointer in the error text is escaped.
    for (const auto& [unit, format] : units.items())
      config.units[unit] = r.name<Format>(format, Reader::child("/units", unit), formatFromName, kFormatChoices);
  }
  // The section keys come from networkName, so renaming a network in its table also renames its
  // key in the document.
  for (Network n : {Network::Primary, Network::Secondary})
    if (doc.contains(networkName(n)))
      readNetwork(r, doc[networkName(n)], std::string("/") + networkName(n), n, config[n]);
  return config;
}

AdsConfig loadAdsConfig(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AdsConfigError(fmt::format("{}: cannot be read", path));
  std::ostringstream text;
  // An empty file inserts nothing, and the parser is then given an empty string.
  text << in.rdbuf();
  if (in.bad()) throw AdsConfigError(fmt::format("{}: cannot be read", path));
  return parseAdsConfig(text.str(), path);
}

}  // namespace nn::adnet
