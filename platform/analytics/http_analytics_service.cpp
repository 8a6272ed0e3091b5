/*
 * Connects game-side analytics calls to a local record, a remote configuration and, when a usable
 * collector address is set, an outbox with its uploader. A logged event goes to the local record
 * first, then with a copy of the user properties into the outbox, and the uploader is woken.
 * Without a collector both pointers stay null, and the methods that use them test for that. The
 * mutex guards the user properties, the collection choice and the list of check threads.
 */
#include "platform/analytics/http_analytics_service.h"

#include <chrono>

#include "engine/core/log.h"
#include "platform/analytics/event_outbox.h"
#include "platform/analytics/event_uploader.h"
#include "platform/analytics/install_id.h"

namespace nn {
namespace {

RemoteConfigDef remoteDef(const HttpAnalyticsDef& def) {
  RemoteConfigDef out;
  out.url = def.remoteConfigUrl;
  out.timeout = def.timeout;
  out.maxBodyBytes = def.maxConfigBytes;
  out.log = def.log;
  return out;
}

std::filesystem::path localFile(const HttpAnalyticsDef& def) {
  return def.dataDir.empty() ? std::filesystem::path{} : def.dataDir / kAnalyticsFileName;
}

}  // namespace

HttpAnalyticsService::HttpAnalyticsService(HttpAnalyticsDef def)
    : def_(std::move(def)), local_(localFile(def_), def_.log), remote_(remoteDef(def_)) {
  auto warn = [this](const std::string& text) {
    if (def_.log) def_.log->warning(text);
  };
  if (def_.dataDir.empty()) {
    installId_ = newInstallId();
  } else {
    std::string error;
    installId_ = loadInstallId(def_.dataDir, error);
    if (!error.empty()) warn("analytics: the install id cannot be kept (" + error + "); it lasts for this run only");
  }
  if (def_.collectorUrl.empty()) return;
  std::string error;
  std::optional<HttpUrl> url = parseHttpUrl(def_.collectorUrl, error);
  if (!url) {
    collectorError_ = "analytics: the collector address " + error;
    warn(collectorError_ + "; events stay in the local record");
    return;
  }
  OutboxDef outbox;
  // Without a data folder the path stays empty, which makes the outbox keep events in memory only.
  if (!def_.dataDir.empty()) outbox.folder = def_.dataDir / kOutboxFolderName;
  outbox.installId = installId_;
  outbox.capacity = def_.outboxCapacity;
  outbox.log = def_.log;
  outbox_ = std::make_unique<EventOutbox>(std::move(outbox));
  UploaderDef uploader;
  uploader.url = std::move(*url);
  uploader.timeout = def_.timeout;
  uploader.retryFirst = def_.retryFirst;
  uploader.retryLongest = def_.retryLongest;
  uploader.batchSize = def_.batchSize;
  uploader.log = def_.log;
  // The uploader holds a reference to the outbox, so it is built second. Members are destroyed in
  // reverse order of declaration, so its worker is joined before the outbox goes.
  uploader_ = std::make_unique<EventUploader>(*outbox_, std::move(uploader));
}

HttpAnalyticsService::~HttpAnalyticsService() {
  std::vector<std::thread> checks;
  {
    std::lock_guard lock(mutex_);
    checks = std::move(checks_);
  }
  // The check threads read remote_ and outbox_ through `this`, so they must end before the members
  // are destroyed.
  for (std::thread& t : checks) t.join();
}

void HttpAnalyticsService::logEvent(const std::string& name) {
  local_.logEvent(name);
  if (!outbox_) return;
  nlohmann::json user;
  {
    std::lock_guard lock(mutex_);
    // Only an explicit false stops the event. While no choice has been made the optional is empty,
    // the comparison is false and the event is queued; the uploader holds it back until
    // setSending(true).
    if (collection_ == false) return;
    // Copied so that the outbox write below runs without this lock.
    user = user_;
  }
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  outbox_->append(name, now, user);
  uploader_->wake();
}

std::vector<std::string> HttpAnalyticsService::events(std::size_t from) const { return local_.events(from); }

std::size_t HttpAnalyticsService::eventCount() const { return local_.eventCount(); }

Task<DependencyStatus> HttpAnalyticsService::checkAndFixDependencies() {
  TaskSource<DependencyStatus> source;
  Task<DependencyStatus> task = source.task();
  std::lock_guard lock(mutex_);
  // The thread gets its own copy of `source`, as the local one ends with this call. The thread is
  // kept in checks_ for the destructor to join.
  checks_.emplace_back([this, source] {
    // A bad address is reported ahead of an unusable folder when both apply.
    if (!remote_.settingError().empty() || !collectorError_.empty())
      source.complete(DependencyStatus::badSetting);
    else if (outbox_ && !outbox_->diskError().empty())
      source.complete(DependencyStatus::dataFolderUnwritable);
    else
      source.complete(DependencyStatus::available);
  });
  return task;
}

void HttpAnalyticsService::setUserProperty(const std::string& name, const std::string& value) {
  if (std::string problem = userPropertyProblem(name, value); !problem.empty()) {
    if (def_.log) def_.log->warning(std::move(problem));
    return;
  }
  std::lock_guard lock(mutex_);
  // A second value for the same name replaces the first. Events already queued keep the old one,
  // since append() has written the properties into their line.
  user_[name] = value;
}

void HttpAnalyticsService::setAnalyticsCollectionEnabled(bool enabled) {
  {
    std::lock_guard lock(mutex_);
    collection_ = enabled;
  }
  // Called after the lock is released. Turning collection off also holds back events already
  // queued; turning it on lets that backlog go out.
  if (uploader_) uploader_->setSending(enabled);
}

std::size_t HttpAnalyticsService::eventsOwed() const { return outbox_ ? outbox_->pending() : 0; }

}  // namespace nn
