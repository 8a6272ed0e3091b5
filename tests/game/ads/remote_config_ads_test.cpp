// The startup scene's ads manager fetching the eight switches from a real server: each outcome
// with its log lines and its effect on the switches, hostile answers that change nothing, the
// runs that make no request at all, and a server that turns the ads off for the rest of the run.
#include <gtest/gtest.h>

#include "ads/r4m_ad_handler.h"
#include "engine/core/prefs.h"
#include "remote_ads_support.h"

namespace nn::adscene {
namespace {

using namespace std::chrono_literals;

// The expected lines in the form `sequence()` gives them, with the level in front. `kLoaded` stops
// before the fetch time, which differs from run to run, so it has to be compared as a prefix and
// not as a whole line.
const char* const kConfigured = "info: RemoteConfig configured and ready!";
const char* const kFetching = "info: Fetching data...";
const char* const kCompleted = "info: Fetch completed successfully!";
const char* const kFaulted = "info: Fetch encountered an error.";
const char* const kLoaded = "info: Remote data loaded and ready (last fetch time ";
const char* const kUnknown = "info: Fetch failed for unknown reason";

// One server answer and what the run must make of it. The last entry of `lines` is also the one
// the test waits for, so `lines` must not be empty.
struct Row {
  const char* name;
  int status;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  /// The sequence's lines in order; each is matched as the start of its line.
  std::vector<std::string> lines;
  // In table order, as `switches()` returns them: enableAds, noInternetCheck, showAdOnPause,
  // showAdBeforeGP, showAdOnLevelComplete, showAdOnLevelFail, enableBanner1, enableBanner2. In the
  // "success" row the string "false" makes the fourth false and the number 0 the fifth, while the
  // number 1 makes the sixth true.
  std::vector<bool> switches;
  /// A warning that must be in the log (empty: none asked for).
  std::string warning;
  bool adsOffAtStart = false;
};

// GoogleTest prints the parameter with this when a case fails; without it the message would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }

// `WithParamInterface` is added to the fixture because `RemoteAdsTest` is already a GoogleTest
// fixture; `TestWithParam` would bring in a second `Test` base.
class FetchOutcome : public RemoteAdsTest, public ::testing::WithParamInterface<Row> {};

// Runs one row from the server's answer to the switches. The server comes first because its URL is
// needed for the service, and the service is installed before the ads start so that the ads
// manager's fetch goes to this server.
TEST_P(FetchOutcome, WritesItsLinesAndLeavesTheSwitchesAsTheTableSays) {
  const Row& row = GetParam();
  TestHttpServer server(testing::answering(row.status, row.body, row.headers));
  useServers(server.url("/config"));
  // Has to happen before the startup scene is loaded, since that load sets off the fetch whose
  // outcome is being tested.
  startAds();
  // A failed fetch forces the ads back on; a run that starts with them off shows it.
  if (row.adsOffAtStart) GameConstants::enableAds = false;
  ok("load Startup");
  // The log text has no level in front, so the part up to the first ": " is cut off: "info: Fetch
  // failed for unknown reason" is awaited as "Fetch failed for unknown reason".
  ASSERT_GE(untilLine(row.lines.back().substr(row.lines.back().find(": ") + 2)), 0)
      << "never came: " << row.lines.back();
  // A little more time after the last expected line, so that a surplus line or a second request
  // would turn up in the counts below.
  runFor(0.05);
  const std::vector<std::string> got = sequence();
  // Stops the test on a different length, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(got.size(), row.lines.size()) << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(row.lines[i], 0), 0u) << got[i];
  EXPECT_EQ(switches(), row.switches);
  EXPECT_EQ(server.requests(), 1) << "one fetch per run, no retry";
  if (!row.warning.empty()) {
    std::vector<std::string> warnings = problems();
    // The warning is searched for anywhere in the line, since the text around it can hold the
    // server's port, which is not known when the table is written.
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [&](const std::string& w) { return w.find(row.warning) != std::string::npos; }))
        << "no warning with '" << row.warning << "' in " << ::testing::PrintToString(warnings);
  }
}

// The built-in value of the eight switches. Vectors of different length are never equal, so a
// ninth switch in the table would fail these comparisons until the count is raised here and in
// `RemoteAdsTest::allTrue()`.
const std::vector<bool> kAllTrue(8, true);

INSTANTIATE_TEST_SUITE_P(
    TheTable, FetchOutcome,
    ::testing::Values(
        // Every key, in table order, each in one of the forms the boolean view reads.
        Row{"success",
            200,
            R"({"enableAds": false, "noInternetCheck": true, "showAdOnPause": false, "showAdBeforeGP": "false",
                "showAdOnLevelComplete": 0, "showAdOnLevelFail": 1, "enableBanner1": "true", "enableBanner2": false})",
            {},
            {kConfigured, kFetching, kCompleted, kLoaded},
            {false, true, false, false, false, true, true, false},
            "",
            false},
        Row{"someKeys",
            200,
            R"({"enableBanner2": false, "showAdOnPause": "false"})",
            {},
            {kConfigured, kFetching, kCompleted, kLoaded},
            {true, true, false, true, true, true, true, false},
            "",
            false},
        Row{"throttled",
            429,
            "slow down",
            {{"Retry-After", "120"}},
            {kConfigured, kFetching, kFaulted, "info: Fetch throttled until "},
            kAllTrue,
            "is throttling fetches until",
            false},
        // A faulted fetch sets enableAds back to true.
        Row{"error",
            500,
            "oops",
            {},
            {kConfigured, kFetching, kFaulted, kUnknown},
            kAllTrue,
            "answered HTTP 500",
            true}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Answers no server should give: every switch keeps its built-in value and the log says why.
INSTANTIATE_TEST_SUITE_P(
    HostileAnswers, FetchOutcome,
    ::testing::Values(Row{"notJson",
                          200,
                          "enableAds=false",
                          {},
                          {kConfigured, kFetching, kFaulted, kUnknown},
                          kAllTrue,
                          "fetch from http://127.0.0.1:",
                          false},
                      Row{"notAnObject",
                          200,
                          "[false, false]",
                          {},
                          {kConfigured, kFetching, kFaulted, kUnknown},
                          kAllTrue,
                          "fetch from http://127.0.0.1:",
                          false},
                      Row{"hugeBody",
                          200,
                          "{\"enableAds\": false, \"pad\": \"" + std::string(200 * 1024, 'x') + "\"}",
                          {},
                          {kConfigured, kFetching, kFaulted, kUnknown},
                          kAllTrue,
                          "fetch from http://127.0.0.1:",
                          false},
                      Row{"redirectToAnotherScheme",
                          302,
                          "",
                          {{"Location", "ftp://127.0.0.1/config"}},
                          {kConfigured, kFetching, kFaulted, kUnknown},
                          kAllTrue,
                          "redirects are not followed",
                          false},
                      // Values of the wrong type read as their defaults, each with a warning naming its key.
                      Row{"wrongTypes",
                          200,
                          R"({"enableAds": "no", "showAdOnPause": 2, "enableBanner2": [false]})",
                          {},
                          {kConfigured, kFetching, kCompleted, kLoaded},
                          kAllTrue,
                          "\"enableBanner2\" is [false], not a boolean",
                          false}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

using RemoteConfigAds = RemoteAdsTest;

// A config server that counts each request and never answers it.
void silentConfigServer(httplib::Server& s, TestHttpServer& self) {
  // The handler runs on one of httplib's worker threads, so holding it does not stop the test's
  // frames. It counts before it holds; the other way round, the request would stay uncounted for
  // as long as it is held.
  s.Get("/config", [&self](const httplib::Request&, httplib::Response&) {
    self.countRequest();
    self.hold();
  });
}

// The fetch ends through the 500 ms timeout set in `serviceDef`, and the test measures how many
// frames ran in the meantime.
TEST_F(RemoteConfigAds, AServerThatNeverAnswersBlocksNoFrameAndTheSwitchesStay) {
  TestHttpServer server(silentConfigServer);
  useServers(server.url("/config"));
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Fetching data..."), 0);
  // Counts from the moment the "Fetching data..." line was seen. With a sleep of 2 ms after each
  // frame, 500 ms leave room for at most about 250 frames; the bound of 20 allows for slow frames
  // and still fails if a frame waits for the server.
  const long frames = untilLine("Fetch failed for unknown reason");
  ASSERT_GE(frames, 0);
  EXPECT_GT(frames, 20) << "the frames went on while the server kept silent";
  EXPECT_TRUE(anyStartsWith(problems(), "remote configuration: fetch from " + server.url("/config") + " failed"))
      << ::testing::PrintToString(problems());
  EXPECT_EQ(switches(), allTrue());
}

// The cancelled branch without any earlier success: there are no fetched values to copy, so the
// sequence ends at the pending line and `enableAds` is the one switch that is written.
TEST_F(RemoteConfigAds, ACancelledFetchForcesTheAdsOnAndFindsTheFetchStillPending) {
  TestHttpServer server(silentConfigServer);
  useServers(server.url("/config"));
  startAds();
  // Turned off first, so that the final `allTrue()` shows the cancel turning it on again and not
  // merely its built-in value.
  GameConstants::enableAds = false;
  ok("load Startup");
  ASSERT_GE(untilLine("Fetching data..."), 0);
  const std::int64_t before = world->clock().frameCount();
  // Must stay well below the service's timeout of 500 ms, otherwise the fetch would fail by itself
  // before it can be cancelled.
  runFor(0.1);
  EXPECT_GT(world->clock().frameCount(), before + 5) << "frames run while the fetch waits";
  analyticsService().remoteConfig().cancelFetches();
  ASSERT_GE(untilLine("Latest Fetch call still pending."), 0);
  // Compared in full, so a faulted line next to the cancelled one would fail the test.
  EXPECT_EQ(sequence(), (std::vector<std::string>{kConfigured, kFetching, "info: Fetch canceled.",
                                                  "info: Latest Fetch call still pending."}));
  EXPECT_EQ(switches(), allTrue());
}

// Shows that the copy depends on the last successful fetch and not on how the manager's own
// request ended.
TEST_F(RemoteConfigAds, ACancelledFetchAfterAnEarlierSuccessStillCopiesThoseValues) {
  // The first request answers; the ads manager's own request then waits until it is cancelled.
  TestHttpServer server([](httplib::Server& s, TestHttpServer& self) {
    s.Get("/config", [&self](const httplib::Request&, httplib::Response& res) {
      self.countRequest();
      // The count has just been raised, so the first request reads 1 and gets the answer, while
      // the second reads 2 and is held.
      if (self.requests() > 1) return self.hold();
      res.set_content(R"({"enableAds": false, "showAdOnPause": false})", "application/json");
    });
  });
  useServers(server.url("/config"));
  // Made directly on the service before the ads start, so it adds no line to the sequence. It has
  // to succeed, or there would be no earlier values for the cancelled fetch to fall back on.
  ASSERT_TRUE(analyticsService().remoteConfig().fetch(0ms).waitFor(5s));
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Fetching data..."), 0);
  // Time for the second request to get under way, so that the cancel meets a waiting fetch.
  runFor(0.05);
  analyticsService().remoteConfig().cancelFetches();
  ASSERT_GE(untilLine("Remote data loaded"), 0);
  const std::vector<std::string> got = sequence();
  // Four lines, all from the manager's own request: configured, fetching, cancelled, loaded. The
  // size is asserted because the entries are indexed next.
  ASSERT_EQ(got.size(), 4u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[2], "info: Fetch canceled.");
  EXPECT_EQ(got[3].rfind(kLoaded, 0), 0u) << got[3];
  // The first answer named two keys, the first and third in table order. The others keep true.
  EXPECT_EQ(switches(), (std::vector<bool>{false, true, false, true, true, true, true, true}))
      << "enableAds forced on by the cancel, then off again by the copy";
}

// The collector's ftp address is what makes the check fail. The config server is in order and
// would switch the ads off, so zero requests and unchanged switches show that the run stopped
// before the fetch.
TEST_F(RemoteConfigAds, AFailedDependencyCheckNamesItsStatusAndAsksNothing) {
  TestHttpServer server(testing::answering(200, R"({"enableAds": false})"));
  useServers(server.url("/config"), "ftp://127.0.0.1/events");
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Could not resolve all Cindral dependencies"), 0);
  // Leaves time for a late request to arrive before the count is taken as zero.
  runFor(0.2);
  EXPECT_EQ(sequence(), std::vector<std::string>{"error: Could not resolve all Cindral dependencies: bad setting"});
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(switches(), allTrue());
  EXPECT_EQ(field("AdsManager", "AdsManager.isCindralInitialized"), false);
}

// The decision is made once, at the start of the run. Neither the returning network nor a second
// visit to the startup scene may lead to a fetch, although the ad networks do start later.
TEST_F(RemoteConfigAds, OfflineAtStartNothingIsAskedForTheWholeRunEvenOnceTheNetworkIsBack) {
  TestHttpServer server(testing::answering(200, R"({"enableAds": false})"));
  useServers(server.url("/config"));
  // Set before the startup scene loads, because that is when the manager looks at the network.
  network = Reachability::NotReachable;
  startAds();
  ok("load Startup");
  runFor(0.1);
  network = Reachability::LocalAreaNetwork;
  wait(7);  // past the networks' delayed start and on to the main menu
  runFor(0.2);
  ok("load Startup");  // a later visit of the startup scene starts nothing again
  runFor(0.2);
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(sequence(), std::vector<std::string>{});
  EXPECT_EQ(switches(), allTrue());
  EXPECT_TRUE(ads().network(Network::Primary).initialized) << "the ad networks did start";
}

TEST_F(RemoteConfigAds, WithoutAServerTheSequenceRunsItsErrorBranchWithoutAWarning) {
  useServers("");
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Fetch failed for unknown reason"), 0);
  // The same four lines as the table's "error" row, but here `problems()` must stay empty, where
  // that row demands a warning.
  EXPECT_EQ(sequence(), (std::vector<std::string>{kConfigured, kFetching, kFaulted, kUnknown}));
  EXPECT_EQ(switches(), allTrue());
  EXPECT_EQ(problems(), std::vector<std::string>{}) << "running without a server is a setting";
}

// Walks through the moments that normally bring an ad: after the splash, before a level, on pause,
// and on direct request. Loading is still allowed; what must not happen is a show.
TEST_F(RemoteConfigAds, AdsSwitchedOffByTheServerShowNoAdForTheRestOfTheRunWhileTheNetworksStayUp) {
  TestHttpServer server(testing::answering(200, R"({"enableAds": false, "enableBanner2": false})"));
  useServers(server.url("/config"));
  startAds();
  ok("setpref unlockedLevels 11");
  ok("load Startup");
  // The switches have to be copied before the app-open ad's moment comes, or that ad could still
  // appear.
  ASSERT_GE(untilLine("Remote data loaded"), 0);
  EXPECT_FALSE(GameConstants::enableAds);
  EXPECT_FALSE(GameConstants::enableBanner2);
  wait(6.1);  // the app-open ad's moment passes without one
  ASSERT_EQ(world->activeScene(), "MainMenu");
  ok("click Canvas/PlayButton");
  wait(3.1);
  ok("click Canvas/Levels/Level2");
  wait(3.1);
  ASSERT_EQ(world->activeScene(), "GamePlay");
  EXPECT_EQ(onScreen(), "") << "no interstitial before the game";
  ok("step");
  tap("Canvas/ObjectivePanel/Window/CloseButton");
  tap("Canvas/HUD/PauseButton");
  wait(1);
  EXPECT_FALSE(shown(kOverlay));
  EXPECT_EQ(onScreen(), "") << "no interstitial on pause";
  // Asks the handler directly, so the switch is also tested without the game's own triggers in
  // between.
  R4MAdHandler::ShowInterstitial();
  R4MAdHandler::ShowOpenAd();
  wait(1);
  EXPECT_EQ(onScreen(), "");
  // Looks at the whole request history, which would also reveal an ad that was shown and gone
  // between two looks at the screen.
  for (const adnet::RequestRecord& r : ads().requests())
    EXPECT_NE(r.kind, adnet::RequestKind::Show) << adnet::formatName(r.format) << " was shown";
  EXPECT_TRUE(ads().network(Network::Primary).initialized) << "the networks stay initialised";
  EXPECT_TRUE(ads().network(Network::Secondary).initialized);
  // Also keeps the loop above from passing on an empty list.
  EXPECT_GT(requestCount(), 0u) << "ads were loaded before the switch arrived";
}

// The two small banners are asked for together, so a difference between them can come from the
// switch alone.
TEST_F(RemoteConfigAds, ASecondBannerSwitchedOffByTheServerNeverShowsWhileTheFirstDoes) {
  TestHttpServer server(testing::answering(200, R"({"enableBanner2": false})"));
  useServers(server.url("/config"));
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Remote data loaded"), 0);
  EXPECT_FALSE(GameConstants::enableBanner2);
  wait(9.1);  // the main menu has asked for both small banners
  ASSERT_EQ(world->activeScene(), "MainMenu");
  // A further explicit request once the menu has made its own; it must not bring up the second
  // banner either.
  R4MAdHandler::showBanner();
  std::vector<std::string> visible;
  // Loaded and visible are separate flags, and a banner counts as on screen when both are set.
  for (const adnet::BannerRecord& b : ads().banners())
    if (b.loaded && b.visible) visible.push_back(adnet::formatName(b.format));
  EXPECT_EQ(visible, std::vector<std::string>{"banner1"});
  EXPECT_EQ(world->prefs().getInt("showBanner1", -1), 5);
  // The key exists and holds 0; -1 would mean that it was never written.
  EXPECT_EQ(world->prefs().getInt("showBanner2", -1), 0) << "never shown";
  // The screen check covers one moment, while this covers the whole run: the second banner may be
  // loaded but has no show request.
  for (const adnet::RequestRecord& r : ads().requests())
    EXPECT_FALSE(r.format == Format::Banner2 && r.kind == adnet::RequestKind::Show);
}

}  // namespace
}  // namespace nn::adscene
