#pragma once
// Analytics and remote configuration: every event is a name only (no
// parameters travel with it). The game reaches the service installed for the
// process through analyticsService().
//
// The local service below keeps events in memory and, when given a file, as
// JSON lines on disk; its remote configuration has no server, so the defaults
// stand. The service that talks to servers is in http_analytics_service.h.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics/remote_config.h"
#include "platform/analytics/task.h"

namespace nn {

class Log;

/// What the dependency check found; only `available` lets the service work.
enum class DependencyStatus {
  available = 0,
  /// A server address setting is unusable (see the log for which and why).
  badSetting = 1,
  /// The data folder cannot hold the events waiting for the collector.
  dataFolderUnwritable = 2,
};

/// "available", "bad setting" or "data folder unwritable".
const char* dependencyStatusName(DependencyStatus status);

/// The service's default application handle.
struct AnalyticsApp {
  std::string name;       // "default"
  std::string installId;  // unique to the install; empty when the service keeps none
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  /// Checks what the service needs. The task always completes (with the status) on a thread of
  /// the service's choosing; it never faults.
  virtual Task<DependencyStatus> checkAndFixDependencies() = 0;
  virtual AnalyticsApp defaultApp() const = 0;
  /// Sets a property of this player that travels with later events. Names are 1 to 40 letters,
  /// digits and '_', starting with a letter; values at most 100 bytes. Bad input is logged and
  /// ignored. Any thread.
  virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
  /// Collection: until this is first called, events wait to be sent; true sends them; false stops
  /// sending and queues no new ones. A local record keeps every event either way. Any thread.
  virtual void setAnalyticsCollectionEnabled(bool enabled) = 0;
  /// The remote configuration of this service.
  virtual RemoteConfig& remoteConfig() = 0;
  /// Sends one event named exactly `name` (spaces, colons and case kept); safe from any thread.
  virtual void logEvent(const std::string& name) = 0;
  /// Names of the events sent so far, oldest first, from index `from` on (empty past the end).
  /// Returns a copy, so it is safe while other threads send.
  virtual std::vector<std::string> events(std::size_t from = 0) const = 0;
  /// Number of events sent so far.
  virtual std::size_t eventCount() const = 0;
};

/// Keeps events in memory and, with a file, appends each as one JSON line
/// {"time": <unix seconds>, "event": "<name>"}, flushed per line.
class LocalAnalyticsService final : public AnalyticsService {
 public:
  /// `file` empty keeps events in memory only. The file (and its folder) is created on the first
  /// event. `log`, when given, gets one warning at the first write failure and must outlive this
  /// service; events stay in memory whatever happens to the file.
  explicit LocalAnalyticsService(std::filesystem::path file = {}, Log* log = nullptr);

  void logEvent(const std::string& name) override;
  std::vector<std::string> events(std::size_t from = 0) const override;
  std::size_t eventCount() const override;
  /// Completes at once, on the caller's thread, with `available`.
  Task<DependencyStatus> checkAndFixDependencies() override;
  AnalyticsApp defaultApp() const override { return {"default", {}}; }
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setAnalyticsCollectionEnabled(bool enabled) override;
  /// Has no server: fetches fail and the defaults stand.
  RemoteConfig& remoteConfig() override { return remote_; }

  /// The user properties set so far.
  std::map<std::string, std::string> userProperties() const;
  /// Unset (nullopt) until setAnalyticsCollectionEnabled is first called.
  std::optional<bool> collectionEnabled() const;

  /// The JSON-lines file, or empty.
  const std::filesystem::path& file() const { return file_; }
  /// True once writing to the file has failed; later events are kept in memory only.
  bool fileFailed() const;

 private:
  void append(double unixSeconds, const std::string& name);  // with mutex_ held
  void fail(const std::string& why);                         // with mutex_ held

  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::filesystem::path file_;
  Log* log_;
  std::ofstream out_;
  bool failed_ = false;
  std::map<std::string, std::string> userProperties_;
  std::optional<bool> collection_;
  RemoteConfig remote_;
};

/// Why a user property is refused, or empty when it is acceptable.
std::string userPropertyProblem(const std::string& name, const std::string& value);

/// The file name of the local analytics record in the data directory.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

/// A local service writing `dataDir`/analytics.jsonl; an empty `dataDir` keeps events in memory only.
std::unique_ptr<LocalAnalyticsService> makeLocalAnalytics(const std::filesystem::path& dataDir, Log* log);

/// The service of the process: the installed one, else an in-memory LocalAnalyticsService.
/// Valid until the next installAnalyticsService.
AnalyticsService& analyticsService();
/// Installs `service` for the process (null restores a fresh in-memory one) and returns the
/// previous one. Call on the main thread at start-up, before anything may send from another thread.
std::unique_ptr<AnalyticsService> installAnalyticsService(std::unique_ptr<AnalyticsService> service);

}  // namespace nn
