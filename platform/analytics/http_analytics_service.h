#pragma once
// The analytics service that talks to servers over HTTP, in the background:
// remote configuration from one address, and the events uploaded to a
// collector through an outbox in the data folder. Without a collector address
// events stay in the local record only; without a remote-configuration address
// every fetch fails and the defaults stand.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_service.h"

namespace nn {

class EventOutbox;
class EventUploader;

struct HttpAnalyticsDef {
  /// Holds the local record, the outbox and the install id; empty keeps everything in memory.
  std::filesystem::path dataDir;
  /// The remote-configuration server, answering GET with a JSON object of key -> value.
  std::string remoteConfigUrl;
  /// The collector that takes the events (docs/analytics-collector.md).
  std::string collectorUrl;
  /// Bounds connecting and each wait for answer bytes, for both servers.
  std::chrono::milliseconds timeout{5000};
  std::size_t maxConfigBytes = 64 * 1024;
  /// Waits between failed uploads double from the first up to the longest.
  std::chrono::milliseconds retryFirst{1000};
  std::chrono::milliseconds retryLongest{60000};
  std::size_t batchSize = 100;
  /// Events waiting for the collector; the oldest go first past it.
  std::size_t outboxCapacity = 5000;
  /// Null or outlives the service.
  Log* log = nullptr;
};

/// The name of the outbox folder in the data folder.
inline constexpr const char* kOutboxFolderName = "analytics-outbox";

class HttpAnalyticsService final : public AnalyticsService {
 public:
  explicit HttpAnalyticsService(HttpAnalyticsDef def);
  /// Cancels fetches and the upload in flight; what was not acknowledged stays in the outbox.
  ~HttpAnalyticsService() override;

  void logEvent(const std::string& name) override;
  std::vector<std::string> events(std::size_t from = 0) const override;
  std::size_t eventCount() const override;
  /// Checks both addresses and, with a collector, the outbox folder, on a thread of its own.
  Task<DependencyStatus> checkAndFixDependencies() override;
  AnalyticsApp defaultApp() const override { return {"default", installId_}; }
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setAnalyticsCollectionEnabled(bool enabled) override;
  RemoteConfig& remoteConfig() override { return remote_; }

  /// Events waiting for the collector (0 without one).
  std::size_t eventsOwed() const;

 private:
  HttpAnalyticsDef def_;
  LocalAnalyticsService local_;
  RemoteConfig remote_;
  std::string collectorError_;  // why the collector address is unusable
  std::string installId_;
  std::unique_ptr<EventOutbox> outbox_;
  std::unique_ptr<EventUploader> uploader_;

  mutable std::mutex mutex_;
  nlohmann::json user_ = nlohmann::json::object();
  std::optional<bool> collection_;
  std::vector<std::thread> checks_;
};

}  // namespace nn
