/*
 * Checks how a JSON text becomes the settings of two simulated ad networks. Accepted texts are
 * checked field by field, so a setting that is left out is seen to keep its default. Refused texts
 * are checked by their whole exception message: the file name, a JSON pointer to the bad value or
 * a position in the text, then the reason. Loading from disk reports through the same exception
 * type, with the file's path in front. The last test takes enum values to their names and back.
 */
#include "platform/ads/ads_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ads/ad_types.h"

namespace nn::adnet {
namespace {

TEST(AdsConfigTest, AnEmptyObjectFillsEveryFormatOfBothNetworksAfterAShortLoad) {
  const AdsConfig c = parseAdsConfig("{}", "ads.json");
  EXPECT_EQ(c.delivery, Delivery::Worker);
  EXPECT_EQ(c.consent, ConsentStatus::Required);
  // The defaults are checked as a range above 0 and up to 1 second, so an answer always takes some
  // time but a test need not wait long. The load helper in ads_sim_support.h waits 0.5 seconds, so
  // a larger default load time would make its callers get no ad.
  for (Network n : {Network::Primary, Network::Secondary}) {
    EXPECT_GT(c[n].initSeconds, 0);
    EXPECT_LE(c[n].initSeconds, 1);
    EXPECT_FALSE(c[n].initFails);
    for (int i = 0; i < kFormatCount; ++i) {
      // The cast relies on the formats being numbered from 0 without gaps up to kFormatCount. The
      // loop also reads formats the secondary network does not serve: the settings have an entry
      // for each format under both networks, and the limit is applied while parsing.
      const FormatBehaviour& b = c[n][static_cast<Format>(i)];
      EXPECT_EQ(b.fill, Fill::Yes);
      EXPECT_GT(b.loadSeconds, 0);
      EXPECT_LE(b.loadSeconds, 1);
      EXPECT_EQ(b.viewer, Viewer::Wait);
    }
  }
}

TEST(AdsConfigTest, ReadsEverySettingAndLeavesTheRestAtTheirDefaults) {
  const AdsConfig c = parseAdsConfig(R"({
    "delivery": "main",
    "consent": "required",
    "units": {"unit/b2": "banner2", "Placement_A": "rewarded"},
    "primary": {
      "initSeconds": 0,
      "interstitial": {"fill": "showfail", "loadSeconds": 2.5},
      "rewarded": {"fill": "error", "errorCode": 17, "viewer": "watch", "viewSeconds": 3},
      "mrec": {"fill": "no"}
    },
    "secondary": {"initFails": true, "rewarded": {"viewer": "close", "viewSeconds": 0}}
  })",
                                     "ads.json");
  EXPECT_EQ(c.delivery, Delivery::MainThread);
  EXPECT_EQ(c.consent, ConsentStatus::Required);
  // The key is the unit id exactly as written, slash included. Escaping matters only when an id
  // appears in the pointer of an error message.
  EXPECT_EQ(c.units.at("unit/b2"), Format::Banner2);
  EXPECT_EQ(c.units.at("Placement_A"), Format::Rewarded);
  EXPECT_EQ(c[Network::Primary].initSeconds, 0);
  EXPECT_EQ(c[Network::Primary][Format::Interstitial].fill, Fill::ShowFail);
  EXPECT_EQ(c[Network::Primary][Format::Interstitial].loadSeconds, 2.5);
  const FormatBehaviour& rewarded = c[Network::Primary][Format::Rewarded];
  EXPECT_EQ(rewarded.fill, Fill::Error);
  EXPECT_EQ(rewarded.errorCode, 17);
  EXPECT_EQ(rewarded.viewer, Viewer::Watch);
  EXPECT_EQ(rewarded.viewSeconds, 3);
  EXPECT_EQ(c[Network::Primary][Format::Mrec].fill, Fill::No);
  // Banner1 has no entry although its network has others, so naming some formats must not disturb
  // the rest.
  EXPECT_EQ(c[Network::Primary][Format::Banner1].fill, Fill::Yes);
  EXPECT_TRUE(c[Network::Secondary].initFails);
  EXPECT_EQ(c[Network::Secondary][Format::Rewarded].viewer, Viewer::Close);
  EXPECT_EQ(c[Network::Secondary][Format::Interstitial].fill, Fill::Yes);
}

// Callers see these messages as they are, so a change of wording, of the list of allowed words or
// of its order has to be made here too.
TEST(AdsConfigTest, BadFilesAreRefusedWithTheFileAndThePointerOfTheBadValue) {
  struct Case {
    const char* text;
    const char* message;  // the whole error text after "ads.json: "
  };
  // The numbers probe different stages. 1e300 fits a double and fails the range check, while 1e400
  // overflows it and is refused by the JSON reader with a line and column. 18446744073709551615 is
  // 2^64-1, which would turn into -1 if narrowed to a signed type before the range check. In a
  // JSON pointer "~" is written "~0" and "/" is written "~1", so the unit "a/b~c" is reported as
  // "a~1b~0c". A cut-off text is reported one past its end: 12 characters give column 13, an empty
  // text column 1.
  const Case cases[] = {
      {R"([])", "/: must be an object"},
      {R"({"primry": {}})", "/primry: unknown key"},
      {R"({"delivery": "thread"})", R"(/delivery: "thread" is not one of "worker", "main")"},
      {R"({"delivery": 1})", R"(/delivery: must be one of "worker", "main")"},
      {R"({"consent": "maybe"})",
       R"(/consent: "maybe" is not one of "required", "notrequired", "obtained", "unknown")"},
      {R"({"units": []})", "/units: must be an object of unit id to format"},
      {R"({"units": {"a/b~c": "banner3"}})",
       R"(/units/a~1b~0c: "banner3" is not one of "interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner1", "banner2", "mrec")"},
      {R"({"primary": []})", "/primary: must be an object"},
      {R"({"primary": {"initFails": true}})",
       R"(/primary/initFails: unknown key (expected "initSeconds" or one of "interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner1", "banner2", "mrec"))"},
      {R"({"primary": {"initSeconds": -1}})", "/primary/initSeconds: must be from 0 to 3600 seconds"},
      {R"({"primary": {"initSeconds": "1"}})", "/primary/initSeconds: must be a number"},
      {R"({"primary": {"interstitial": {"fill": "maybe"}}})",
       R"(/primary/interstitial/fill: "maybe" is not one of "yes", "no", "error", "showfail")"},
      {R"({"primary": {"interstitial": {"fill": true}}})",
       R"(/primary/interstitial/fill: must be one of "yes", "no", "error", "showfail")"},
      {R"({"primary": {"interstitial": {"loadSeconds": 3601}}})",
       "/primary/interstitial/loadSeconds: must be from 0 to 3600 seconds"},
      {R"({"primary": {"interstitial": {"loadSeconds": 1e300}}})",
       "/primary/interstitial/loadSeconds: must be from 0 to 3600 seconds"},
      {R"({"primary": {"rewarded": {"errorCode": 1.5}}})", "/primary/rewarded/errorCode: must be a whole number"},
      {R"({"primary": {"rewarded": {"errorCode": -3}}})", "/primary/rewarded/errorCode: must be from 0 to 999999"},
      {R"({"primary": {"rewarded": {"errorCode": 18446744073709551615}}})",
       "/primary/rewarded/errorCode: must be from 0 to 999999"},
      {R"({"primary": {"rewarded": {"viewer": "blink"}}})",
       R"(/primary/rewarded/viewer: "blink" is not one of "wait", "watch", "close")"},
      {R"({"primary": {"rewarded": {"colour": 1}}})", "/primary/rewarded/colour: unknown key"},
      {R"({"primary": {"banner1": {"fill": "showfail"}}})",
       R"(/primary/banner1/fill: "showfail" is only for the full-screen formats)"},
      {R"({"primary": {"mrec": {"viewer": "watch"}}})",
       "/primary/mrec/viewer: only the full-screen formats have a viewer"},
      {R"({"secondary": {"banner1": {}}})",
       R"(/secondary/banner1: the secondary network serves only "interstitial" and "rewarded")"},
      {R"({"secondary": {"initFails": "yes"}})", "/secondary/initFails: must be true or false"},
      {R"({"secondary": {"appopen": {}}})",
       R"(/secondary/appopen: the secondary network serves only "interstitial" and "rewarded")"},
      {R"({"secondary": {"speed": 2}})",
       R"(/secondary/speed: unknown key (expected "initSeconds", "initFails", "interstitial" or "rewarded"))"},
      {R"({"primary": {"interstitial": {"loadSeconds": 1e400}}})",
       "not valid JSON at line 1, column 46: number overflow parsing '1e400'"},
      {R"({"primary": )",
       "not valid JSON at line 1, column 13: syntax error while parsing value - unexpected end of input; expected "
       "'[', '{', or a literal"},
      {"",
       "not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
       "'[', '{', or a literal"},
  };
  for (const Case& c : cases) {
    // The trace prints the input with a failure, which is the only way to tell which row of the
    // table it came from.
    SCOPED_TRACE(c.text);
    try {
      parseAdsConfig(c.text, "ads.json");
      // Reached only when nothing was thrown. The failure is recorded without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const AdsConfigError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("ads.json: ") + c.message);
    }
  }
}

TEST(AdsConfigTest, LoadsAFileAndNamesAFileItCannotRead) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  const auto dir = std::filesystem::temp_directory_path() / ("nn-ads-config-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = (dir / "ads.json").string();
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line reads it. Opening the file again further down truncates it, which
  // replaces the first text.
  std::ofstream(file) << R"({"primary": {"appopen": {"fill": "no"}}})";
  EXPECT_EQ(loadAdsConfig(file)[Network::Primary][Format::AppOpen].fill, Fill::No);
  std::ofstream(file) << R"({"primary": {"appopen": {"fill": 3}}})";
  // EXPECT_THROW checks only the type, so the inner handler compares the message first and then
  // throws the exception on for the macro to see.
  EXPECT_THROW(
      {
        try {
          loadAdsConfig(file);
        } catch (const AdsConfigError& e) {
          EXPECT_EQ(std::string(e.what()),
                    file + R"(: /primary/appopen/fill: must be one of "yes", "no", "error", "showfail")");
          throw;
        }
      },
      AdsConfigError);
  const auto missing = (dir / "missing.json").string();
  try {
    loadAdsConfig(missing);
    ADD_FAILURE() << "read a missing file";
  } catch (const AdsConfigError& e) {
    EXPECT_EQ(std::string(e.what()), missing + ": cannot be read");
  }
  // The checks above are of the EXPECT kind, which carry on after a failure, so the folder is
  // removed then too.
  std::filesystem::remove_all(dir);
}

TEST(AdsConfigTest, NamesRoundTrip) {
  for (int i = 0; i < kFormatCount; ++i)
    EXPECT_EQ(formatFromName(formatName(static_cast<Format>(i))), static_cast<Format>(i));
  for (Network n : {Network::Primary, Network::Secondary}) EXPECT_EQ(networkFromName(networkName(n)), n);
  // The count of anchors is written out here, so an anchor added with the value 7 needs this bound
  // raised to be covered.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(anchorFromName(anchorName(static_cast<BannerAnchor>(i))), static_cast<BannerAnchor>(i));
  // A round trip also passes when both directions share a misspelling, so one name is pinned to
  // its exact text.
  EXPECT_STREQ(anchorName(BannerAnchor::BottomLeft), "BottomLeft");
  for (Fill f : {Fill::Yes, Fill::No, Fill::Error, Fill::ShowFail}) EXPECT_EQ(fillFromName(fillName(f)), f);
  // Names match by exact case: the configuration writes "interstitial". An unknown name gives an
  // empty result here, and it does not throw.
  EXPECT_FALSE(formatFromName("Interstitial"));
  EXPECT_FALSE(anchorFromName("Centre"));
  EXPECT_FALSE(networkFromName("tertiary"));
}

}  // namespace
}  // namespace nn::adnet
