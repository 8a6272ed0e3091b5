/*
 * Records analytics events in memory and optionally as JSON lines on disk, and holds the analytics
 * service the process uses. Logging stores the name first and then tries the file; the first file
 * failure switches writing off for good while memory keeps growing. One mutex guards events,
 * properties, the collection setting and the output stream. The process-wide part pairs an owning
 * pointer with an atomic raw pointer, so that readers never touch the owner during a swap.
 */
#include "platform/analytics/analytics_service.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace nn {

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::available:
      return "available";
    case DependencyStatus::badSetting:
      return "bad setting";
    case DependencyStatus::dataFolderUnwritable:
      return "data folder unwritable";
  }
  // Reached only by a value outside the enumeration; leaving out a default lets compilers warn
  // when a new status has no case.
  return "unknown";
}

std::string userPropertyProblem(const std::string& name, const std::string& value) {
  // The casts matter because the character tests are undefined for negative char values, which
  // bytes above 127 can be. The length is tested before name[0] is read.
  const bool nameOk = !name.empty() && name.size() <= 40 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                      std::all_of(name.begin(), name.end(),
                                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  if (!nameOk)
    return "analytics: user property name '" + name +
           "' refused: 1 to 40 letters, digits and '_', starting with a letter";
  // Counts bytes, not characters: 100 bytes pass and 101 are refused, so text with accents reaches
  // the limit sooner.
  if (value.size() > 100)
    return "analytics: user property '" + name + "' refused: its value is " + std::to_string(value.size()) +
           " bytes, at most 100";
  return {};
}

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path file, Log* log)
    : file_(std::move(file)), log_(log), remote_([log] {
        RemoteConfigDef def;
        def.log = log;
        return def;
      }()) {}

Task<DependencyStatus> LocalAnalyticsService::checkAndFixDependencies() {
  TaskSource<DependencyStatus> source;
  // Completed before it is handed out, so the caller receives a task that already has its result.
  source.complete(DependencyStatus::available);
  return source.task();
}

void LocalAnalyticsService::setUserProperty(const std::string& name, const std::string& value) {
  if (std::string problem = userPropertyProblem(name, value); !problem.empty()) {
    if (log_) log_->warning(std::move(problem));
    return;
  }
  std::lock_guard lock(mutex_);
  userProperties_[name] = value;
}

void LocalAnalyticsService::setAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  // Only remembered for collectionEnabled(); logEvent() does not consult it, so events are
  // recorded either way.
  collection_ = enabled;
}

std::map<std::string, std::string> LocalAnalyticsService::userProperties() const {
  std::lock_guard lock(mutex_);
  return userProperties_;
}

std::optional<bool> LocalAnalyticsService::collectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collection_;
}

void LocalAnalyticsService::logEvent(const std::string& name) {
  // Read before the lock, so the time is that of the call and excludes any wait for another
  // thread.
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard lock(mutex_);
  // Memory comes first, so a failing file cannot lose the event from events().
  events_.push_back(name);
  if (!file_.empty() && !failed_) append(now, name);
}

void LocalAnalyticsService::append(double unixSeconds, const std::string& name) {
  if (!out_.is_open()) {
    std::error_code ec;
    // The error code only keeps this from throwing; if the folder is really missing, the open
    // below fails and reports it.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app);
    if (!out_) return fail("cannot open it");
  }
  // Ordered so each line reads time first, as the record's readers expect.
  nlohmann::ordered_json line;
  line["time"] = unixSeconds;
  line["event"] = name;
  // Names may carry any bytes an ad network put in an error text; replace what is not UTF-8.
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushing pushes each line out of the stream's buffer and brings a write error to light here,
  // where the next line tests for it.
  out_.flush();
  if (!out_) fail("a write failed");
}

void LocalAnalyticsService::fail(const std::string& why) {
  // Never reset, so logEvent() stops calling append() and the warning appears once.
  failed_ = true;
  out_.close();
  std::string text =
      "analytics: cannot write " + file_.string() + " (" + why + "); events are kept in memory only from now on";
  if (log_)
    log_->warning(std::move(text));
  else
    std::fprintf(stderr, "[warning] %s\n", text.c_str());
}

std::vector<std::string> LocalAnalyticsService::events(std::size_t from) const {
  std::lock_guard lock(mutex_);
  // With five events, from 3 gives the last two and from 5 gives none; the test also keeps the
  // iterator below within the vector.
  if (from >= events_.size()) return {};
  return {events_.begin() + static_cast<std::ptrdiff_t>(from), events_.end()};
}

std::size_t LocalAnalyticsService::eventCount() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

bool LocalAnalyticsService::fileFailed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::unique_ptr<LocalAnalyticsService> makeLocalAnalytics(const std::filesystem::path& dataDir, Log* log) {
  // Joining an empty folder with the file name would give a relative path and write into the
  // working directory.
  if (dataDir.empty()) return std::make_unique<LocalAnalyticsService>(std::filesystem::path{}, log);
  return std::make_unique<LocalAnalyticsService>(dataDir / kAnalyticsFileName, log);
}

namespace {
std::unique_ptr<AnalyticsService>& owned() {
  // Built on first use, so the service is available even to code running during static
  // initialisation.
  static std::unique_ptr<AnalyticsService> service = std::make_unique<LocalAnalyticsService>();
  return service;
}
// Readers on other threads see the pointer, never the unique_ptr being swapped.
std::atomic<AnalyticsService*>& current() {
  static std::atomic<AnalyticsService*> service{owned().get()};
  return service;
}
}  // namespace

// The acquire pairs with the release in installAnalyticsService(), so a thread that sees the new
// pointer also sees the service fully built.
AnalyticsService& analyticsService() { return *current().load(std::memory_order_acquire); }

std::unique_ptr<AnalyticsService> installAnalyticsService(std::unique_ptr<AnalyticsService> service) {
  if (!service) service = std::make_unique<LocalAnalyticsService>();
  current();  // the default exists before it is handed back
  // The old service stays alive here until the new pointer is published, and then passes to the
  // caller. Readers may still hold a reference to it, so destroying the returned pointer ends
  // their use.
  std::unique_ptr<AnalyticsService> previous = std::move(owned());
  owned() = std::move(service);
  current().store(owned().get(), std::memory_order_release);
  return previous;
}

}  // namespace nn
