#pragma once
// The startup scene's ads manager against real HTTP servers on 127.0.0.1: the analytics service the
// game runs, pointed at a config server and a collector started by the test, and frames that keep
// running while the servers take their time.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ad_scene_support.h"
#include "platform/analytics/http_analytics_service.h"
#include "state/remote_switches.h"
#include "support/http_test_server.h"

namespace nn::adscene {

using testing::TestCollector;
using testing::TestHttpServer;

class RemoteAdsTest : public AdSceneTest {
 protected:
  void TearDown() override {
    // The service's threads post to the world's queue: it goes before the world.
    if (host) host->shutdown();
    installAnalyticsService(nullptr);
    AdSceneTest::TearDown();
  }

  HttpAnalyticsDef serviceDef(const std::string& config, const std::string& collector = {}) {
    HttpAnalyticsDef d;
    d.dataDir = dir;
    d.remoteConfigUrl = config;
    d.collectorUrl = collector;
    d.timeout = std::chrono::milliseconds(500);
    d.retryFirst = std::chrono::milliseconds(20);
    d.retryLongest = std::chrono::milliseconds(100);
    d.log = &world->log();
    return d;
  }
  /// The service the app installs, talking to `config` and `collector`.
  void useServers(const std::string& config, const std::string& collector = {}) {
    installAnalyticsService(std::make_unique<HttpAnalyticsService>(serviceDef(config, collector)));
  }

  /// Runs frames, letting a little real time pass between them, until `line` is in the log
  /// (at most `limit` real seconds); returns the frames that ran, or -1 when it never came.
  long untilLine(const std::string& line, double limit = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    const std::int64_t first = world->clock().frameCount();
    while (std::chrono::steady_clock::now() < end) {
      if (hasLine(line)) return static_cast<long>(world->clock().frameCount() - first);
      ok("step");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }
  /// Frames with real time between them, for `seconds` of real time.
  void runFor(double seconds) { untilLine("\x01never", seconds); }

  bool hasLine(const std::string& start) const {
    for (const LogLine& l : world->log().lines())
      if (l.text.rfind(start, 0) == 0) return true;
    return false;
  }
  /// The lines of the remote-configuration sequence, in order, as "level: text".
  std::vector<std::string> sequence() const {
    static const char* const starts[] = {"RemoteConfig configured", "Fetching data", "Fetch ",
                                         "Remote data loaded",      "Latest Fetch",  "Could not resolve"};
    std::vector<std::string> out;
    for (const LogLine& l : world->log().lines())
      for (const char* s : starts)
        if (l.text.rfind(s, 0) == 0) {
          out.push_back(std::string(logLevelName(l.level)) + ": " + l.text);
          break;
        }
    return out;
  }

  /// The eight switches in table order.
  static std::vector<bool> switches() {
    std::vector<bool> out;
    for (const RemoteSwitch& s : remoteSwitches()) out.push_back(*s.field);
    return out;
  }
  static std::vector<bool> allTrue() { return std::vector<bool>(8, true); }
};

/// A line starting with `prefix` among `lines`.
inline bool anyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace nn::adscene
