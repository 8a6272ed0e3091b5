// The outcomes a real server cannot produce (a failure with no reason on record, defaults the
// service refuses), through a service that stands in for them in front of a real fetch; and the
// events of a played level reaching a collector in order, once each, across an outage.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ads/r4m_ad_handler.h"
#include "remote_ads_support.h"

namespace nn::adscene {
namespace {

using namespace std::chrono_literals;

// A remote configuration that fetches for real but can refuse its defaults or report a record
// of its choosing afterwards.
class StandInConfig : public RemoteConfig {
 public:
  using RemoteConfig::RemoteConfig;
  bool refuseDefaults = false;
  // While set, this replaces what info() reports. The fetch itself still runs for real, so the
  // reported status can contradict what the server answered.
  std::optional<ConfigInfo> record;

  Task<void> setDefaults(ConfigDefaults defaults) override {
    if (!refuseDefaults) return RemoteConfig::setDefaults(std::move(defaults));
    // The base class never receives the defaults on this path. The caller gets a task that has
    // already faulted, so it meets the refusal as a failed task, not as an exception thrown from
    // this call.
    TaskSource<void> refused;
    refused.fault("the stand-in refuses defaults");
    return refused.task();
  }
  ConfigInfo info() const override { return record ? *record : RemoteConfig::info(); }
};

// Hands every call except remoteConfig() to a local service, so events, user properties and the
// collection switch can be read back from `local`, while the configuration comes from the
// controllable `config`.
class StandInService : public AnalyticsService {
 public:
  explicit StandInService(RemoteConfigDef def) : config(std::move(def)) {}
  Task<DependencyStatus> checkAndFixDependencies() override { return local.checkAndFixDependencies(); }
  AnalyticsApp defaultApp() const override { return local.defaultApp(); }
  void setUserProperty(const std::string& n, const std::string& v) override { local.setUserProperty(n, v); }
  void setAnalyticsCollectionEnabled(bool on) override { local.setAnalyticsCollectionEnabled(on); }
  RemoteConfig& remoteConfig() override { return config; }
  void logEvent(const std::string& name) override { local.logEvent(name); }
  std::vector<std::string> events(std::size_t from) const override { return local.events(from); }
  std::size_t eventCount() const override { return local.eventCount(); }

  LocalAnalyticsService local;
  StandInConfig config;
};

class StandInAds : public RemoteAdsTest {
 protected:
  StandInService& useStandIn(const std::string& url) {
    RemoteConfigDef def;
    def.url = url;
    def.log = &world->log();
    auto service = std::make_unique<StandInService>(std::move(def));
    // Taken before the move below empties the pointer. The object itself stays where it is, so
    // tests can go on changing the installed service through this reference.
    StandInService& out = *service;
    installAnalyticsService(std::move(service));
    return out;
  }
};

TEST_F(StandInAds, AFailureWithNoReasonOnRecordWritesNothingAndCopiesNothing) {
  TestHttpServer server(testing::answering(200, R"({"enableAds": false})"));
  StandInService& service = useStandIn(server.url("/config"));
  ConfigInfo invalid;
  invalid.lastFetchStatus = LastFetchStatus::failure;
  invalid.lastFetchFailureReason = FetchFailureReason::invalid;
  // Set before startAds() so the contradiction is in place from the start: the server answers 200
  // and the fetch completes, yet the record says failure with an invalid reason.
  service.config.record = invalid;
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Fetch completed successfully!"), 0);
  // Time for anything that follows the completion line, so that the exact comparison below would
  // catch an extra log line.
  runFor(0.1);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"info: RemoteConfig configured and ready!", "info: Fetching data...",
                                                  "info: Fetch completed successfully!"}));
  EXPECT_EQ(switches(), allTrue()) << "the fetched false was not copied";
  EXPECT_EQ(service.local.userProperties().at("allow_personalized_ads"), "false") << "no consent yet at start";
  EXPECT_EQ(service.local.collectionEnabled(), true);
}

TEST_F(StandInAds, RefusedDefaultsForceTheAdsOnAndNoFetchIsMade) {
  TestHttpServer server(testing::answering(200, R"({"enableAds": false})"));
  StandInService& service = useStandIn(server.url("/config"));
  service.config.refuseDefaults = true;
  startAds();
  // Cleared by hand after startAds(), so the true expected at the end has to come from what runs
  // once Startup loads, not from a leftover value.
  GameConstants::enableAds = false;
  ok("load Startup");
  runFor(0.2);
  // Not even the "configured and ready" line may appear. Together with the zero request count,
  // this shows that the sequence ends at the refused defaults.
  EXPECT_EQ(sequence(), std::vector<std::string>{});
  EXPECT_EQ(server.requests(), 0);
  EXPECT_TRUE(GameConstants::enableAds);
  EXPECT_FALSE(managerFlag("isCindralInitialized"));
}

TEST_F(StandInAds, PersonalisedAdsFollowTheStoredConsentAtStartAndTheConsentGivenLater) {
  StandInService& service = useStandIn("");
  // Stored before the ads start, so the first value of the property has to come from the saved
  // preference. The later init(false) must then overwrite it.
  ok("setpref personalizedAds 1");
  startAds();
  ok("load Startup");
  ASSERT_GE(untilLine("Fetching data..."), 0);
  EXPECT_EQ(service.local.userProperties().at("allow_personalized_ads"), "true");
  R4MAdHandler::init(false);  // the player declines on the privacy panel
  EXPECT_EQ(service.local.userProperties().at("allow_personalized_ads"), "false");
}

using CollectorAds = RemoteAdsTest;

TEST_F(CollectorAds, TheEventsOfAPlayedLevelArriveInOrderOnceEachAcrossAnOutage) {
  TestCollector collector;
  useServers("", collector.url());
  startAds();
  playLevel(1);
  // What the game has sent so far is the yardstick. The collector has to catch up to this count
  // before it is stopped, otherwise the check during the outage could not tell late arrivals from
  // new ones.
  const std::size_t early = events().size();
  ASSERT_TRUE(collector.waitForEvents(early)) << collector.names().size() << " of " << early;

  collector.stop();
  tap("Canvas/HUD/PauseButton");  // an interstitial with its events while the collector is down
  ASSERT_GE(untilOverlay(false), 0);
  ok("step 3");
  // An ad may or may not be up after the step, so it is closed only if there is one, before the
  // resume button is tapped.
  if (!onScreen().empty()) leaveAd(false);
  tap("Canvas/PausePanel/Window/ResumeButton");
  wait(2);
  const std::vector<std::string> sent = events();
  // Without at least one event sent during the outage, the rest of the test would prove nothing
  // about catching up.
  ASSERT_GT(sent.size(), early);
  EXPECT_EQ(collector.names().size(), early) << "nothing arrives while the collector is down";

  collector.start();
  ASSERT_TRUE(collector.waitForEvents(sent.size())) << collector.names().size() << " of " << sent.size();
  // Comparing the whole lists catches a lost, repeated or swapped event, which a count alone would
  // miss.
  EXPECT_EQ(collector.names(), sent) << "every event once, in the order it was sent";
  const std::vector<nlohmann::json> records = collector.records();
  const auto start = std::find_if(records.begin(), records.end(),
                                  [](const nlohmann::json& r) { return r["event"] == "level_start_level_1"; });
  ASSERT_NE(start, records.end());
  EXPECT_EQ((*start)["user"]["allow_personalized_ads"], "false")
      << "the menu's privacy panel gives no consent by itself";
}

}  // namespace
}  // namespace nn::adscene
