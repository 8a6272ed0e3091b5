#pragma once
// Remote configuration: registered defaults, values fetched from a server in
// the background, and the values in force, which change only on activate.
// Fetches run on their own threads and never block the caller; every
// operation is safe from any thread.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/analytics/config_answer.h"
#include "platform/analytics/http_url.h"
#include "platform/analytics/task.h"

namespace nn {

class Log;
class HttpCaller;

enum class LastFetchStatus { success = 0, failure = 1, pending = 2 };
/// Invalid means no failure is on record (no fetch has failed, or the last one succeeded).
enum class FetchFailureReason { invalid = 0, throttled = 1, error = 2 };

const char* lastFetchStatusName(LastFetchStatus status);
const char* fetchFailureReasonName(FetchFailureReason reason);

/// What the last fetch came to. Before any fetch has ended, and while one is in flight, the status
/// is pending. A cancelled fetch leaves the record as it was before that fetch.
struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::invalid;
  SystemTime throttledUntil{};  // the epoch when never throttled
  SystemTime lastFetchTime{};   // of the last successful fetch; the epoch before any
};

enum class ValueSource { staticValue, defaultValue, remoteValue };

/// One key's value in force: the active remote value, else the registered default, else nothing.
class ConfigValue {
 public:
  /// `fallback` is the registered default (null when none); `log` gets the boolean view's warnings.
  ConfigValue(std::string key, ValueSource source, nlohmann::json value, nlohmann::json fallback, Log* log);

  ValueSource source() const;
  /// The JSON value in force (null when the key has neither a remote value nor a default).
  const nlohmann::json& json() const;
  /// true/false, "true"/"false" and 1/0 read as booleans. Anything else writes a warning naming
  /// the key and reads as the default (false when the default is not a boolean either).
  bool booleanValue() const;

 private:
  std::string key_;
  ValueSource source_;
  nlohmann::json value_, fallback_;
  Log* log_;
};

/// Key and value pairs in the order they are registered.
using ConfigDefaults = std::vector<std::pair<std::string, nlohmann::json>>;

struct RemoteConfigDef {
  /// The server's address; empty means unreachable (every fetch fails and the defaults stand).
  std::string url;
  /// Bounds connecting and each wait for answer bytes.
  std::chrono::milliseconds timeout{5000};
  /// Longer answers are refused.
  std::size_t maxBodyBytes = 64 * 1024;
  /// Gets the outcome of every fetch; null or outlives this object.
  Log* log = nullptr;
};

class RemoteConfig {
 public:
  explicit RemoteConfig(RemoteConfigDef def);
  /// Cancels the fetches in flight and waits for their threads.
  virtual ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  /// Why the address setting is unusable, or empty (also empty when no address is set).
  const std::string& settingError() const { return settingError_; }
  /// Whether an address is set, usable or not.
  bool hasUrl() const { return !def_.url.empty(); }

  /// Replaces the defaults. Faults, changing nothing, on an empty key or a value that is not a
  /// boolean, number or text. Ends before it returns.
  /// Virtual, like info(), so a service can stand in for answers no server gives.
  virtual Task<void> setDefaults(ConfigDefaults defaults);
  /// Asks the server for values unless the last successful fetch is younger than `cacheExpiration`
  /// (zero: always ask). Completes when values arrived (or the cache served); faults on any failure,
  /// with the info record saying which; is cancelled by cancelFetches().
  Task<void> fetch(std::chrono::milliseconds cacheExpiration);
  /// Puts the fetched values in force; true when that changed what is in force. Ends before it returns.
  Task<bool> activate();
  virtual ConfigInfo info() const;
  ConfigValue getValue(const std::string& key) const;
  /// Cancels every fetch in flight.
  void cancelFetches();

 private:
  struct Fetch;
  void run(const std::shared_ptr<Fetch>& fetch);
  void finish(const std::shared_ptr<Fetch>& fetch, const ConfigAnswer& answer);
  void note(bool warning, const std::string& text) const;

  RemoteConfigDef def_;
  std::optional<HttpUrl> url_;
  std::string settingError_;

  mutable std::mutex mutex_;
  nlohmann::json defaults_ = nlohmann::json::object();
  nlohmann::json fetched_ = nlohmann::json::object();
  nlohmann::json active_ = nlohmann::json::object();
  bool fetchedIsNew_ = false;
  ConfigInfo info_;
  std::vector<std::shared_ptr<Fetch>> inFlight_;
  std::vector<std::thread> threads_;
  bool closing_ = false;
};

}  // namespace nn
