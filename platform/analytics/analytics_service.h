#pragma once
// Analytics: every event is a name only (no parameters travel with it). The
// game reaches the service installed for the process through analyticsService().
//
// A remote service (collection switch, user property, remote values) will be a
// further implementation of this interface; the local one below keeps events in
// memory and, when given a file, as JSON lines on disk.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nn {

class Log;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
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

  /// The JSON-lines file, or empty.
  const std::filesystem::path& file() const { return file_; }
  /// True once writing to the file has failed; later events are kept in memory only.
  bool fileFailed() const;

 private:
  void append(double unixSeconds, const std::string& name);  // with mutex_ held
  void fail(const std::string& why);                        // with mutex_ held

  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::filesystem::path file_;
  Log* log_;
  std::ofstream out_;
  bool failed_ = false;
};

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
