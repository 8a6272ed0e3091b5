/*
 * Checks an analytics service that sends logged events over HTTP in batches and keeps them in an
 * on-disk outbox until the collector acknowledges them. The tests run it against a local test
 * collector that can be stopped, or made to lose its answers, and compare the event names it
 * stored with those logged. Sending happens in the background, so results are waited for rather
 * than read at once. Building a second service over the same data folder stands for a restart. Two
 * further tests cover the dependency check and remote config values.
 */
#include "platform/analytics/http_analytics_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "platform/analytics/install_id.h"
#include "support/http_test_server.h"

namespace nn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TestCollector;

// Polls `done` every few milliseconds for up to `limit`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  // The steady clock keeps a change of system time from stretching or cutting the wait.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // The condition is tested before the time limit, so it is evaluated at least once even with a
    // limit of zero.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Both ends are included: prefix "e" from 1 to 3 gives e1, e2, e3.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> names;
  for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

class HttpAnalyticsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("nn-http-analytics-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Retry waits of 20 to 100 ms let a test sit through several failed attempts quickly. An empty
  // address leaves that part of the service without a server.
  HttpAnalyticsDef def(const std::string& collector = {}, const std::string& config = {}) {
    HttpAnalyticsDef d;
    d.dataDir = dir_;
    d.collectorUrl = collector;
    d.remoteConfigUrl = config;
    d.timeout = 1s;
    d.retryFirst = 20ms;
    d.retryLongest = 100ms;
    // Small enough that the 250 events of the ordering test need at least three batches.
    d.batchSize = 100;
    d.log = &log_;
    return d;
  }
  // The data folder stays the same within a test, so a second service finds the install id and the
  // unsent events of the first.
  std::unique_ptr<HttpAnalyticsService> make(const std::string& collector = {}, const std::string& config = {}) {
    return std::make_unique<HttpAnalyticsService>(def(collector, config));
  }
  static void logAll(AnalyticsService& service, const std::vector<std::string>& names) {
    for (const auto& n : names) service.logEvent(n);
  }
  bool logged(const std::string& text) const {
    for (const LogLine& line : log_.lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  Log log_;
};

TEST_F(HttpAnalyticsServiceTest, TheDependencyCheckNamesWhatIsWrong) {
  // One row for each outcome, with the printable name of the status checked next to its value.
  struct Case {
    std::string name, collector, config;
    bool folderIsAFile;
    DependencyStatus status;
    const char* statusName;
  };
  // Empty addresses count as available, because running without a collector or remote config is
  // allowed. A scheme other than http and an address with no scheme are both bad settings.
  const std::vector<Case> cases = {
      {"all usable", "http://127.0.0.1:9/events", "http://127.0.0.1:9/config", false, DependencyStatus::available,
       "available"},
      {"no addresses", "", "", false, DependencyStatus::available, "available"},
      {"bad config address", "", "ftp://127.0.0.1/config", false, DependencyStatus::badSetting, "bad setting"},
      {"bad collector address", "events.example.org", "", false, DependencyStatus::badSetting, "bad setting"},
      {"data folder is a file", "http://127.0.0.1:9/events", "", true, DependencyStatus::dataFolderUnwritable,
       "data folder unwritable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts with nothing at the path, so a plain file left by one row cannot affect the
    // next.
    fs::remove_all(dir_);
    if (c.folderIsAFile) std::ofstream(dir_.string()) << "x";
    auto service = make(c.collector, c.config);
    // The check may end before the continuation is attached; then it runs here, else on the check's thread.
    Task<void> done = service->checkAndFixDependencies().continueWith(
        [&](const Task<DependencyStatus>& t) { EXPECT_EQ(t.result(), c.status); });
    // The continuation refers to c by reference and holds the real status check, so the loop must
    // not move on before it has run.
    ASSERT_TRUE(done.waitFor(5s));
    EXPECT_TRUE(done.isCompleted()) << done.error();
    EXPECT_STREQ(dependencyStatusName(c.status), c.statusName);
    // The service goes before its folder is removed, so it is not still using the files.
    service.reset();
    fs::remove_all(dir_);
  }
}

TEST_F(HttpAnalyticsServiceTest, EventsReachTheCollectorInOrderWithIdsUniqueToTheInstall) {
  TestCollector collector;
  auto service = make(collector.url());
  // Set before the first event is logged, since every record checked below must carry it.
  service->setUserProperty("allow_personalized_ads", "false");
  service->setAnalyticsCollectionEnabled(true);
  const auto names = numbered("level_start_level_", 1, 250);
  logAll(*service, names);
  ASSERT_TRUE(collector.waitForEvents(names.size()));
  EXPECT_EQ(collector.names(), names);
  EXPECT_EQ(collector.repeats(), 0);
  const std::string install = service->defaultApp().installId;
  EXPECT_EQ(install.size(), 32u);
  const auto records = collector.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The folder is new, so numbering starts at 1: record 0 has the id ending in "-1" and record
    // 249 the one ending in "-250".
    EXPECT_EQ(records[i]["id"], install + "-" + std::to_string(i + 1));
    EXPECT_EQ(records[i]["user"]["allow_personalized_ads"], "false");
  }
  // The collector stores a batch before its answer gets back to the service, so the count of owed
  // events may reach zero a little later.
  EXPECT_TRUE(eventually([&] { return service->eventsOwed() == 0; }));
  // The local record keeps every event as before.
  EXPECT_EQ(service->events(), names);
}

TEST_F(HttpAnalyticsServiceTest, EventsWaitUntilCollectionIsEnabledAndAreNotQueuedWhileItIsOff) {
  TestCollector collector;
  auto service = make(collector.url());
  // Collection has not been enabled yet: the events are queued and owed, but no batch goes out.
  logAll(*service, {"before_1", "before_2"});
  EXPECT_EQ(service->eventsOwed(), 2u);
  EXPECT_EQ(collector.batches(), 0);
  service->setAnalyticsCollectionEnabled(true);
  ASSERT_TRUE(collector.waitForEvents(2));
  // Waiting for the acknowledgement here makes the zero below mean that the event logged while off
  // was not queued, rather than mixing it up with earlier ones.
  ASSERT_TRUE(eventually([&] { return service->eventsOwed() == 0; })) << "acknowledged";
  service->setAnalyticsCollectionEnabled(false);
  logAll(*service, {"while_off"});
  EXPECT_EQ(service->eventsOwed(), 0u);
  service->setAnalyticsCollectionEnabled(true);
  logAll(*service, {"after"});
  ASSERT_TRUE(collector.waitForEvents(3));
  EXPECT_EQ(collector.names(), (std::vector<std::string>{"before_1", "before_2", "after"}));
  // Four events were logged and three sent; only the local record has all of them.
  EXPECT_EQ(service->events().size(), 4u) << "the local record keeps the event sent while collection was off";
}

TEST_F(HttpAnalyticsServiceTest, AnOutageLosesNothingAndEveryEventArrivesOnceInOrder) {
  TestCollector collector;
  auto service = make(collector.url());
  service->setAnalyticsCollectionEnabled(true);
  logAll(*service, numbered("e", 1, 10));
  ASSERT_TRUE(collector.waitForEvents(10));
  ASSERT_TRUE(eventually([&] { return service->eventsOwed() == 0; })) << "acknowledged";
  // Events 11 to 30 are logged with nothing listening. Waiting for the failure message proves that
  // at least one attempt failed before more events arrive.
  collector.stop();
  logAll(*service, numbered("e", 11, 30));
  ASSERT_TRUE(eventually([&] { return logged("events to the collector " + collector.url() + " failed"); }));
  logAll(*service, numbered("e", 31, 40));
  // The service was given the address once, at the start, so the collector has to come back on the
  // same one.
  collector.start();
  ASSERT_TRUE(collector.waitForEvents(40));
  EXPECT_EQ(collector.names(), numbered("e", 1, 40));
  // No repeats are expected because the first ten were acknowledged before the stop, and no later
  // event was stored before the collector came back.
  EXPECT_EQ(collector.repeats(), 0);
  EXPECT_TRUE(eventually([&] { return logged("takes events again after"); }));
  EXPECT_TRUE(eventually([&] { return service->eventsOwed() == 0; }));
}

TEST_F(HttpAnalyticsServiceTest, ARestartResendsWhatWasNotAcknowledgedAndTheCollectorDropsRepeats) {
  TestCollector collector;
  collector.loseAcknowledgements(1000);  // stored, but every answer fails
  {
    auto service = make(collector.url());
    service->setAnalyticsCollectionEnabled(true);
    logAll(*service, numbered("e", 1, 5));
    ASSERT_TRUE(collector.waitForEvents(5));
    // A repeat shows that the events were sent again. All five are still owed, since storing them
    // without a successful answer settles nothing.
    ASSERT_TRUE(eventually([&] { return collector.repeats() > 0; })) << "resent while no acknowledgement came";
    EXPECT_EQ(service->eventsOwed(), 5u);
  }
  collector.loseAcknowledgements(0);
  // Read while no service exists, so no sender can change the count in between.
  const int repeatsBefore = collector.repeats();
  auto service = make(collector.url());
  service->setAnalyticsCollectionEnabled(true);
  logAll(*service, {"e6"});
  ASSERT_TRUE(collector.waitForEvents(6));
  EXPECT_TRUE(eventually([&] { return service->eventsOwed() == 0; }));
  EXPECT_EQ(collector.names(), numbered("e", 1, 6));
  // The new service sends e1 to e5 again, once each, which adds five repeats. e6 is new, and the
  // collector still lists each name once.
  EXPECT_EQ(collector.repeats(), repeatsBefore + 5);
}

TEST_F(HttpAnalyticsServiceTest, AKilledProcessLosesNoEvent) {
  TestCollector collector;
  // Stopped before the fork, so the child can deliver nothing and whatever arrives later must have
  // come from disk.
  collector.stop();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No destructor runs past SIGKILL: what survives is what logEvent put in the outbox.
    HttpAnalyticsService service(def(collector.url()));
    service.setAnalyticsCollectionEnabled(true);
    for (const auto& name : numbered("e", 1, 7)) service.logEvent(name);
    ::kill(::getpid(), SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  // Besides collecting the exit status, this makes sure the child has finished with the folder
  // before the parent opens it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by this signal shows that the child got through all its logging. An earlier crash or a
  // normal exit would end differently and fail here.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  collector.start();
  auto service = make(collector.url());
  service->setAnalyticsCollectionEnabled(true);
  ASSERT_TRUE(collector.waitForEvents(7));
  EXPECT_EQ(collector.names(), numbered("e", 1, 7));
  std::string error;
  // The id on disk was in use before the kill, and the parent's service carries on with it: the
  // child's first event keeps number 1 under that same install id.
  EXPECT_EQ(collector.records()[0]["id"], loadInstallId(dir_, error) + "-1");
}

TEST_F(HttpAnalyticsServiceTest, BadUserPropertiesAreRefusedWithAWarning) {
  TestCollector collector;
  auto service = make(collector.url());
  // A name that starts with a digit is refused.
  service->setUserProperty("1st", "x");
  EXPECT_TRUE(logged("user property name '1st' refused"));
  // One byte over the limit of 100.
  service->setUserProperty("note", std::string(101, 'x'));
  EXPECT_TRUE(logged("user property 'note' refused: its value is 101 bytes, at most 100"));
  service->setAnalyticsCollectionEnabled(true);
  service->logEvent("plain");
  ASSERT_TRUE(collector.waitForEvents(1));
  // With both properties refused, the record has no "user" key at all, not an empty one.
  EXPECT_FALSE(collector.records()[0].contains("user"));
}

TEST_F(HttpAnalyticsServiceTest, RemoteValuesComeFromTheConfiguredAddress) {
  // Answers requests with one fixed body. The service gets no collector, so this test depends on
  // the config address alone.
  testing::TestHttpServer server(testing::answering(200, R"({"enableAds": false})"));
  auto service = make({}, server.url("/config"));
  RemoteConfig& config = service->remoteConfig();
  // The default is the opposite of the served value, so the final check passes only if the fetched
  // one has replaced it.
  config.setDefaults({{"enableAds", true}});
  ASSERT_TRUE(config.fetch(0ms).waitFor(5s));
  config.activate();
  EXPECT_FALSE(config.getValue("enableAds").booleanValue());
}

}  // namespace
}  // namespace nn
