#include "platform/analytics/remote_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/http_test_server.h"

namespace nn {
namespace {

using namespace std::chrono_literals;
using testing::answering;
using testing::TestHttpServer;

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.setEcho(false); }

  std::unique_ptr<RemoteConfig> make(const std::string& url, std::chrono::milliseconds timeout = 2s,
                                     std::size_t cap = 64 * 1024) {
    RemoteConfigDef def;
    def.url = url;
    def.timeout = timeout;
    def.maxBodyBytes = cap;
    def.log = &log_;
    auto config = std::make_unique<RemoteConfig>(def);
    EXPECT_TRUE(
        config->setDefaults({{"enableAds", true}, {"enableBanner2", true}, {"noInternetCheck", true}}).isCompleted());
    return config;
  }

  static void finish(const Task<void>& task) { ASSERT_TRUE(task.waitFor(10s)) << "the fetch never ended"; }

  // The last warning, or empty.
  std::string lastWarning() const {
    for (auto lines = log_.lines(); !lines.empty(); lines.pop_back())
      if (lines.back().level == LogLevel::warning) return lines.back().text;
    return {};
  }
  std::size_t warnings() const {
    std::size_t n = 0;
    for (const LogLine& line : log_.lines()) n += line.level == LogLevel::warning;
    return n;
  }

  Log log_;
};

TEST_F(RemoteConfigTest, FetchedValuesComeIntoForceOnlyOnActivate) {
  TestHttpServer server(answering(200, R"({"enableAds": false, "enableBanner2": "false", "showAdOnPause": 0})"));
  auto config = make(server.url("/config"));
  const auto before = std::chrono::system_clock::now();

  Task<void> fetch = config->fetch(0ms);
  finish(fetch);
  EXPECT_TRUE(fetch.isCompleted()) << fetch.error();
  const ConfigInfo info = config->info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::success);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::invalid);
  EXPECT_GE(info.lastFetchTime, before - 1s);
  EXPECT_LE(info.lastFetchTime, std::chrono::system_clock::now() + 1s);
  EXPECT_NE(log_.lines().back().text.find("fetched 3 values from " + server.url("/config")), std::string::npos);

  // Fetched is not in force yet.
  EXPECT_EQ(config->getValue("enableAds").source(), ValueSource::defaultValue);
  EXPECT_TRUE(config->getValue("enableAds").booleanValue());

  Task<bool> activated = config->activate();
  ASSERT_TRUE(activated.isCompleted());
  EXPECT_TRUE(activated.result());
  EXPECT_EQ(config->getValue("enableAds").source(), ValueSource::remoteValue);
  EXPECT_FALSE(config->getValue("enableAds").booleanValue());
  EXPECT_FALSE(config->getValue("enableBanner2").booleanValue());
  EXPECT_FALSE(config->getValue("showAdOnPause").booleanValue());
  // The server left this one out: its default stands.
  EXPECT_EQ(config->getValue("noInternetCheck").source(), ValueSource::defaultValue);
  EXPECT_TRUE(config->getValue("noInternetCheck").booleanValue());
  EXPECT_EQ(config->getValue("neverHeardOf").source(), ValueSource::staticValue);
  EXPECT_FALSE(config->getValue("neverHeardOf").booleanValue());
  EXPECT_EQ(warnings(), 0u);

  EXPECT_FALSE(config->activate().result()) << "nothing new was fetched";
}

TEST_F(RemoteConfigTest, ABooleanViewReadsOnlyBooleansTextsAndOneOrZero) {
  TestHttpServer server(answering(200, R"({"a": true, "b": "true", "c": 1, "d": false, "e": "false", "f": 0,
      "enableAds": "maybe", "g": 2, "h": {"x": 1}, "i": null, "j": "TRUE", "k": 1.0})"));
  auto config = make(server.url("/config"));
  ASSERT_TRUE(
      config->setDefaults({{"enableAds", true}, {"g", false}, {"h", false}, {"i", true}, {"j", false}, {"k", false}})
          .isCompleted());
  finish(config->fetch(0ms));
  config->activate();

  const std::vector<std::pair<std::string, bool>> readsAs = {{"a", true},  {"b", true},  {"c", true},
                                                             {"d", false}, {"e", false}, {"f", false}};
  for (const auto& [key, expected] : readsAs) EXPECT_EQ(config->getValue(key).booleanValue(), expected) << key;
  EXPECT_EQ(warnings(), 0u);

  // Anything else reads as the key's default, with a warning naming the key and the value.
  const std::vector<std::tuple<std::string, bool, std::string>> fallsBack = {
      {"enableAds", true, "\"maybe\""}, {"g", false, "2"},  {"h", false, "{\"x\":1}"}, {"i", true, "null"},
      {"j", false, "\"TRUE\""},         {"k", false, "1.0"}};
  for (const auto& [key, expected, shown] : fallsBack) {
    SCOPED_TRACE(key);
    const std::size_t before = warnings();
    EXPECT_EQ(config->getValue(key).booleanValue(), expected);
    ASSERT_EQ(warnings(), before + 1);
    EXPECT_NE(lastWarning().find("\"" + key + "\" is " + shown + ", not a boolean"), std::string::npos)
        << lastWarning();
    EXPECT_NE(lastWarning().find(std::string("its default ") + (expected ? "true" : "false")), std::string::npos);
  }
}

TEST_F(RemoteConfigTest, A429IsAThrottleUntilItsRetryAfterAndHoldsLaterFetchesBack) {
  const auto now = std::chrono::system_clock::now();
  const auto inTwoHours = std::chrono::system_clock::to_time_t(now + 2h);
  std::tm utc{};
  ::gmtime_r(&inTwoHours, &utc);
  char httpDate[64];
  std::strftime(httpDate, sizeof httpDate, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  const std::vector<std::pair<std::string, std::chrono::system_clock::time_point>> cases = {
      {"30", now + 30s},
      {httpDate, now + 2h},
      {"soon", now + kDefaultThrottle},
      {"Fri, 31 Dec 2100 23:59:59 GMT", now + kDefaultThrottle},  // more than a year off: a mistake
  };
  for (const auto& [retryAfter, until] : cases) {
    SCOPED_TRACE(retryAfter);
    TestHttpServer server(answering(429, "slow down", {{"Retry-After", retryAfter}}));
    auto config = make(server.url("/config"));
    Task<void> fetch = config->fetch(0ms);
    finish(fetch);
    EXPECT_TRUE(fetch.isFaulted());
    const ConfigInfo info = config->info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::throttled);
    EXPECT_LT(std::chrono::abs(info.throttledUntil - until), 5s);
    EXPECT_NE(
        lastWarning().find(server.url("/config") + " is throttling fetches until " + dateTimeText(info.throttledUntil)),
        std::string::npos)
        << lastWarning();

    // Asking again before the throttle ends makes no request.
    Task<void> again = config->fetch(0ms);
    EXPECT_TRUE(again.isFaulted());
    EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::throttled);
    EXPECT_EQ(server.requests(), 1);
    config->activate();
    EXPECT_EQ(config->getValue("enableAds").source(), ValueSource::defaultValue);
  }
}

struct BadServer {
  std::string name;
  TestHttpServer::Routes routes;
  std::string cause;
};

TEST_F(RemoteConfigTest, EveryBadAnswerIsAnErrorNamingTheAddressAndTheCauseAndTheDefaultsStand) {
  const std::string huge = "{\"pad\": \"" + std::string(100 * 1024, 'x') + "\"}";
  const std::vector<BadServer> cases = {
      {"server error", answering(500, "oops"), "answered HTTP 500 instead of 200"},
      {"not found", answering(404, "{}"), "answered HTTP 404 instead of 200"},
      {"not JSON", answering(200, "{enableAds: false"), "the answer is not JSON"},
      {"empty", answering(200, ""), "the answer is not JSON"},
      {"number too large", answering(200, "{\"interstitialEvery\": 1e400}"),
       "the answer is not JSON (at line 1, column 23: number overflow parsing '1e400')"},
      {"nested too deep", answering(200, std::string(30000, '[')),
       "the answer is not JSON (at line 1, column 129: nested deeper than 128 levels"},
      {"array", answering(200, "[{\"enableAds\": false}]"), "the answer is a JSON array, not an object"},
      {"text", answering(200, "\"enableAds\""), "the answer is a JSON string, not an object"},
      {"huge", answering(200, huge), "larger than the limit of 65536 bytes"},
      {"redirect to another scheme", answering(302, "", {{"Location", "ftp://127.0.0.1/config"}}),
       "a redirect to 'ftp://127.0.0.1/config'; redirects are not followed"},
      {"redirect to https", answering(301, "", {{"Location", "https://127.0.0.1/config"}}),
       "a redirect to 'https://127.0.0.1/config'; redirects are not followed"},
      {"never answers",
       [](httplib::Server& s, TestHttpServer& self) {
         s.Get("/config", [&self](const httplib::Request&, httplib::Response& res) {
           self.hold();
           res.set_content("{\"enableAds\": false}", "application/json");
         });
       },
       "no answer within the time-out of 0.3 s"},
  };
  for (const BadServer& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server(c.routes);
    auto config = make(server.url("/config"), 300ms);
    Task<void> fetch = config->fetch(0ms);
    finish(fetch);
    EXPECT_TRUE(fetch.isFaulted());
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::failure);
    EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::error);
    const std::string line = lastWarning();
    EXPECT_NE(line.find("fetch from " + server.url("/config") + " failed: "), std::string::npos) << line;
    EXPECT_NE(line.find(c.cause), std::string::npos) << line;
    EXPECT_EQ(fetch.error(), line);
    EXPECT_FALSE(config->activate().result());
    EXPECT_TRUE(config->getValue("enableAds").booleanValue());
    EXPECT_EQ(config->getValue("enableAds").source(), ValueSource::defaultValue);
  }
}

TEST_F(RemoteConfigTest, ARefusedConnectionIsAnError) {
  std::string url;
  {
    TestHttpServer gone(answering(200, "{}"));
    url = gone.url("/config");
  }
  auto config = make(url, 1s);
  Task<void> fetch = config->fetch(0ms);
  finish(fetch);
  EXPECT_TRUE(fetch.isFaulted());
  EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::error);
  EXPECT_NE(lastWarning().find("fetch from " + url + " failed: could not connect"), std::string::npos) << lastWarning();
}

// First request answers with values; later ones are held until the server stops.
TestHttpServer::Routes answersOnceThenHangs() {
  return [](httplib::Server& s, TestHttpServer& self) {
    s.Get("/config", [&self](const httplib::Request&, httplib::Response& res) {
      self.countRequest();
      if (self.requests() > 1) self.hold();
      res.set_content("{\"enableAds\": false}", "application/json");
    });
  };
}

TEST_F(RemoteConfigTest, AFetchInFlightIsPendingWithoutBlockingTheCallerAndCancelRestoresTheRecord) {
  TestHttpServer server(answersOnceThenHangs());
  auto config = make(server.url("/config"), 5s);

  // No earlier fetch: cancelled, the record goes back to pending.
  finish(config->fetch(0ms));
  ASSERT_EQ(config->info().lastFetchStatus, LastFetchStatus::success);
  const ConfigInfo earlier = config->info();
  Task<void> second = config->fetch(0ms);
  EXPECT_FALSE(second.isDone()) << "fetch() must return while the server is still silent";
  EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::pending);
  config->cancelFetches();
  EXPECT_TRUE(second.isCancelled());
  // An earlier success stays on record: the cancelled fetch changes nothing.
  EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::success);
  EXPECT_EQ(config->info().lastFetchTime, earlier.lastFetchTime);
  EXPECT_TRUE(config->activate().result());
  EXPECT_FALSE(config->getValue("enableAds").booleanValue());
}

TEST_F(RemoteConfigTest, ACancelledFirstFetchLeavesThePendingRecordAndClosingCancelsToo) {
  TestHttpServer server([](httplib::Server& s, TestHttpServer& self) {
    s.Get("/config", [&self](const httplib::Request&, httplib::Response&) { self.hold(); });
  });
  // The server never answers: only the cancels end the exchanges, whenever they land (before the
  // request has its socket, while it connects, or while it waits for the answer).
  auto config = make(server.url("/config"), 60s);
  Task<void> first = config->fetch(0ms);
  config->cancelFetches();
  EXPECT_TRUE(first.isCancelled());
  EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::pending);
  EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::invalid);

  Task<void> second = config->fetch(0ms);
  const auto closing = std::chrono::steady_clock::now();
  config.reset();  // what the service does when it shuts down; it waits for its exchanges
  // Without its cancel an exchange would wait for the server's 10 s hold.
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s) << "an exchange went on after its cancel";
  EXPECT_TRUE(second.isCancelled());
}

TEST_F(RemoteConfigTest, AFreshEnoughFetchIsServedWithoutARequest) {
  TestHttpServer server(answering(200, "{\"enableAds\": false}"));
  auto config = make(server.url("/config"));
  finish(config->fetch(0ms));
  Task<void> cached = config->fetch(1h);
  EXPECT_TRUE(cached.isCompleted());
  EXPECT_EQ(server.requests(), 1);
  finish(config->fetch(0ms));
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigTest, WithoutAUsableAddressNoRequestIsMadeAndTheDefaultsStand) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"", "", "remote configuration: no address is set; no request made, the defaults stand"},
      {"ftp://127.0.0.1/config", "uses ftp://; only http:// and https:// are accepted",
       "'ftp://127.0.0.1/config' uses ftp://"},
      {"127.0.0.1:8080/config", "is not a web address", "is not a web address"},
  };
  for (const auto& [url, settingError, line] : cases) {
    SCOPED_TRACE(url);
    auto config = make(url);
    EXPECT_NE(config->settingError().find(settingError), std::string::npos) << config->settingError();
    EXPECT_EQ(config->settingError().empty(), settingError.empty());
    Task<void> fetch = config->fetch(0ms);
    EXPECT_TRUE(fetch.isFaulted()) << "ends before fetch() returns";
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::failure);
    EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::error);
    EXPECT_NE(fetch.error().find(line), std::string::npos) << fetch.error();
    EXPECT_TRUE(config->getValue("enableAds").booleanValue());
  }
}

TEST_F(RemoteConfigTest, DefaultsThatAreNotScalarsFaultAndChangeNothing) {
  auto config = make("");
  Task<void> bad = config->setDefaults({{"enableAds", false}, {"list", nlohmann::json::array({1})}});
  EXPECT_TRUE(bad.isFaulted());
  EXPECT_NE(bad.error().find("the default of \"list\" is [1]"), std::string::npos) << bad.error();
  EXPECT_TRUE(config->setDefaults({{"", true}}).isFaulted());
  EXPECT_TRUE(config->getValue("enableAds").booleanValue()) << "the earlier defaults stay";
}

}  // namespace
}  // namespace nn
