/*
 * Moves configuration values through three JSON maps guarded by one mutex. fetch() either settles
 * its task at once from the recorded state or starts a thread, whose answer reaches finish() and
 * lands in the fetched map. activate() copies that map over the active one, and getValue() looks
 * in the active map before the defaults. A fetch in flight is settled by whichever of finish() and
 * cancelFetches() takes it off inFlight_ under the mutex, so the two never both act on it.
 */
#include "platform/analytics/remote_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "platform/analytics/http_caller.h"

namespace nn {

const char* lastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::success:
      return "success";
    case LastFetchStatus::failure:
      return "failure";
    case LastFetchStatus::pending:
      return "pending";
  }
  return "unknown";
}

const char* fetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::invalid:
      return "invalid";
    case FetchFailureReason::throttled:
      return "throttled";
    case FetchFailureReason::error:
      return "error";
  }
  return "unknown";
}

namespace {

// Leaves `out` untouched when it returns false; booleanValue() relies on that for its fallback.
// The match is strict: "True", 2 and the floating-point 1.0 are all refused.
bool readBoolean(const nlohmann::json& value, bool& out) {
  if (value.is_boolean()) {
    out = value.get<bool>();
    return true;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text != "true" && text != "false") return false;
    out = text == "true";
    return true;
  }
  if (value.is_number_integer() && (value == 0 || value == 1)) {
    out = value == 1;
    return true;
  }
  return false;
}

std::string shown(const nlohmann::json& value) {
  // The replace handler matters because dump() throws on invalid UTF-8 by default, and a log line
  // must not fail on a bad value.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A whole answer may sit under one key; the log needs only enough to recognise it.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

}  // namespace

ConfigValue::ConfigValue(std::string key, ValueSource source, nlohmann::json value, nlohmann::json fallback, Log* log)
    : key_(std::move(key)), source_(source), value_(std::move(value)), fallback_(std::move(fallback)), log_(log) {}

ValueSource ConfigValue::source() const { return source_; }

const nlohmann::json& ConfigValue::json() const { return value_; }

bool ConfigValue::booleanValue() const {
  bool out = false;
  if (readBoolean(value_, out)) return out;
  // The result of the second read is ignored on purpose: with a null or non-boolean default,
  // `fallback` stays false.
  bool fallback = false;
  readBoolean(fallback_, fallback);
  // A static value is null because the key is unknown, which is no malformed value, so it reads as
  // false without a warning.
  if (source_ != ValueSource::staticValue && log_)
    log_->warning("remote configuration: \"" + key_ + "\" is " + shown(value_) +
                  ", not a boolean (true/false, \"true\"/\"false\" or 1/0); it reads as its default " +
                  (fallback ? "true" : "false"));
  return fallback;
}

// State shared by the caller, the fetch thread and inFlight_. `before` is the info record to go
// back to on cancelling; `cancelled` is read and written under mutex_.
struct RemoteConfig::Fetch {
  TaskSource<void> source;
  std::shared_ptr<HttpCaller> caller;
  ConfigInfo before;
  bool cancelled = false;
};

RemoteConfig::RemoteConfig(RemoteConfigDef def) : def_(std::move(def)) {
  if (def_.url.empty()) return;
  // settingError_ first receives the parser's bare reason and gets its prefix below. With an empty
  // address neither it nor url_ is set, which lets fetch() tell "no address" from "bad address".
  url_ = parseHttpUrl(def_.url, settingError_);
  if (!url_) {
    settingError_ = "remote configuration: the address " + settingError_;
    note(true, settingError_ + "; the defaults stand");
  }
}

RemoteConfig::~RemoteConfig() {
  {
    std::lock_guard lock(mutex_);
    // Set before cancelling, so that no later fetch() can add a thread while the loop below joins
    // them. The joins run without the mutex because finish() needs it on those threads.
    closing_ = true;
  }
  cancelFetches();
  for (std::thread& t : threads_) t.join();
}

void RemoteConfig::note(bool warning, const std::string& text) const {
  if (!def_.log) return;
  if (warning)
    def_.log->warning(text);
  else
    def_.log->info(text);
}

// Builds the new map aside and swaps it in once every entry has passed, so a bad entry leaves the
// old defaults whole. When a key comes twice, the later value wins.
Task<void> RemoteConfig::setDefaults(ConfigDefaults defaults) {
  TaskSource<void> source;
  nlohmann::json map = nlohmann::json::object();
  for (auto& [key, value] : defaults) {
    if (key.empty()) {
      source.fault("remote configuration: a default has an empty key");
      return source.task();
    }
    if (!value.is_boolean() && !value.is_number() && !value.is_string()) {
      source.fault("remote configuration: the default of \"" + key + "\" is " + shown(value) +
                   "; defaults are booleans, numbers or texts");
      return source.task();
    }
    map[key] = std::move(value);
  }
  {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(map);
  }
  source.complete();
  return source.task();
}

Task<void> RemoteConfig::fetch(std::chrono::milliseconds cacheExpiration) {
  auto fetch = std::make_shared<Fetch>();
  Task<void> task = fetch->source.task();
  const SystemTime now = std::chrono::system_clock::now();
  std::string refusal;
  // Running without a server is a setting, not a fault: the log says so without a warning.
  bool warn = true;
  {
    std::lock_guard lock(mutex_);
    if (closing_) {
      fetch->source.cancel();
      return task;
    }
    // The epoch marks that no fetch has succeeded yet. With a success 10 s ago and an expiration
    // of 60 s the task completes without a request; this is tested before throttling, so a fresh
    // cache still serves then.
    const bool fresh = info_.lastFetchTime != SystemTime{} && now - info_.lastFetchTime < cacheExpiration;
    if (fresh) {
      // Ending the task under the lock runs no foreign code: the task has not been returned yet,
      // so it has no continuations.
      fetch->source.complete();
      return task;
    }
    if (!url_) {
      info_.lastFetchStatus = LastFetchStatus::failure;
      info_.lastFetchFailureReason = FetchFailureReason::error;
      warn = !def_.url.empty();
      refusal = def_.url.empty() ? "remote configuration: no address is set; no request made, the defaults stand"
                                 : settingError_ + "; no request made";
    } else if (now < info_.throttledUntil) {
      info_.lastFetchStatus = LastFetchStatus::failure;
      info_.lastFetchFailureReason = FetchFailureReason::throttled;
      refusal = "remote configuration: " + url_->text + " is throttling fetches until " +
                dateTimeText(info_.throttledUntil) + "; no request made";
    } else {
      fetch->caller = std::make_shared<HttpCaller>(*url_, def_.timeout);
      // Copied before the status turns pending, or cancelling would restore the pending state.
      fetch->before = info_;
      info_.lastFetchStatus = LastFetchStatus::pending;
      inFlight_.push_back(fetch);
      // The new thread cannot get past the lock in finish() until this block ends, so it always
      // finds its fetch in inFlight_.
      threads_.emplace_back([this, fetch] { run(fetch); });
      return task;
    }
  }
  note(warn, refusal);
  fetch->source.fault(refusal);
  return task;
}

// Runs on the fetch's own thread without the mutex, which the blocking exchange would otherwise
// hold against every other call. def_ and url_ need no lock, as they do not change after
// construction.
void RemoteConfig::run(const std::shared_ptr<Fetch>& fetch) {
  const HttpAnswer answer = fetch->caller->get(def_.maxBodyBytes);
  finish(fetch, readConfigAnswer(answer, def_.maxBodyBytes, std::chrono::system_clock::now()));
}

void RemoteConfig::finish(const std::shared_ptr<Fetch>& fetch, const ConfigAnswer& answer) {
  const std::string& url = url_->text;
  {
    std::lock_guard lock(mutex_);
    // cancelFetches() has already emptied inFlight_ and restored info_, so a late answer must
    // change nothing; the erase below would also be given end(), which is undefined.
    if (fetch->cancelled) return;
    inFlight_.erase(std::find(inFlight_.begin(), inFlight_.end(), fetch));
    switch (answer.kind) {
      case ConfigAnswer::Kind::values:
        fetched_ = answer.values;
        fetchedIsNew_ = true;
        info_.lastFetchStatus = LastFetchStatus::success;
        info_.lastFetchFailureReason = FetchFailureReason::invalid;
        info_.lastFetchTime = std::chrono::system_clock::now();
        break;
      case ConfigAnswer::Kind::throttled:
        info_.lastFetchStatus = LastFetchStatus::failure;
        info_.lastFetchFailureReason = FetchFailureReason::throttled;
        info_.throttledUntil = answer.throttledUntil;
        break;
      case ConfigAnswer::Kind::error:
        info_.lastFetchStatus = LastFetchStatus::failure;
        info_.lastFetchFailureReason = FetchFailureReason::error;
        break;
    }
  }
  // Tasks are ended after the lock is released because their continuations run right here, and one
  // that calls activate() or getValue() would deadlock on the non-recursive mutex_.
  switch (answer.kind) {
    case ConfigAnswer::Kind::values:
      note(false, "remote configuration: fetched " + std::to_string(answer.values.size()) + " values from " + url);
      fetch->source.complete();
      return;
    case ConfigAnswer::Kind::throttled: {
      std::string text = "remote configuration: " + url + " is throttling fetches until " +
                         dateTimeText(answer.throttledUntil) + " (" + answer.cause + ")";
      note(true, text);
      fetch->source.fault(std::move(text));
      return;
    }
    case ConfigAnswer::Kind::error: {
      std::string text =
          "remote configuration: fetch from " + url + " failed: " + answer.cause + "; the values in force stay";
      note(true, text);
      fetch->source.fault(std::move(text));
      return;
    }
  }
}

Task<bool> RemoteConfig::activate() {
  TaskSource<bool> source;
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    if (fetchedIsNew_) {
      // The whole map is replaced, so a key missing from the new answer falls back to its default.
      // Fetching {"a":1} when {"a":1} is already active reports false, yet still uses up the
      // fetched values.
      changed = active_ != fetched_;
      active_ = fetched_;
      fetchedIsNew_ = false;
    }
  }
  source.complete(changed);
  return source.task();
}

ConfigInfo RemoteConfig::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

// Returns copies, so a ConfigValue keeps its value through a later activate(). The default travels
// along with a remote value for booleanValue(): remote "maybe" over default true reads as true,
// with a warning.
ConfigValue RemoteConfig::getValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto fallback = defaults_.find(key);
  nlohmann::json fallbackValue = fallback == defaults_.end() ? nlohmann::json() : *fallback;
  if (auto remote = active_.find(key); remote != active_.end())
    return ConfigValue(key, ValueSource::remoteValue, *remote, std::move(fallbackValue), def_.log);
  if (fallback != defaults_.end())
    return ConfigValue(key, ValueSource::defaultValue, fallbackValue, fallbackValue, def_.log);
  return ConfigValue(key, ValueSource::staticValue, nlohmann::json(), nlohmann::json(), def_.log);
}

void RemoteConfig::cancelFetches() {
  std::vector<std::shared_ptr<Fetch>> cancelled;
  {
    std::lock_guard lock(mutex_);
    if (inFlight_.empty()) return;
    info_ = inFlight_.front()->before;
    cancelled = std::exchange(inFlight_, {});
    for (auto& f : cancelled) f->cancelled = true;
  }
  // Runs outside the lock because ending a task runs its continuations. The caller is cancelled
  // first so that its blocked thread can finish and be joined by the destructor.
  for (auto& f : cancelled) {
    f->caller->cancel();
    note(false, "remote configuration: fetch from " + url_->text + " cancelled");
    f->source.cancel();
  }
}

}  // namespace nn
