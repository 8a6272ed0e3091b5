/*
 * Numbers each event, writes it as a JSON line to a file and keeps the same line in a memory queue
 * until it is acknowledged or dropped. An event passes through append(), then sync(), then
 * oldest(), which withholds what no sync has covered, then acknowledge(); a later sync records the
 * new oldest number and deletes files that hold nothing owed. The queue, the numbers and the file
 * list share one mutex, which sync() releases during its slow device calls. At construction load()
 * rebuilds that state from the folder. After a disk failure the queue carries on in memory alone.
 */
#include "platform/analytics/event_outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/core/log.h"
#include "platform/analytics/durable_file.h"

namespace nn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkerName = "next";

std::string fileName(std::uint64_t firstSeq) {
  // A 64-bit number has at most 20 digits, so padding to 20 makes names sort by number. The name
  // takes 7 + 20 + 6 characters and a terminator, 34 of the 48 bytes.
  char name[48];
  std::snprintf(name, sizeof name, "events-%020llu.jsonl", static_cast<unsigned long long>(firstSeq));
  return name;
}

bool isEventFile(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.starts_with("events-") && name.ends_with(".jsonl");
}

// The text must be one whole number after trailing spaces and line ends are cut: "42\n" gives 42,
// while "42x", an empty text and "0" give nothing. Zero is refused because numbering starts at 1.
std::optional<std::uint64_t> readNumber(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

}  // namespace

EventOutbox::EventOutbox(OutboxDef def) : def_(std::move(def)) {
  if (!def_.folder.empty()) load();
}

EventOutbox::~EventOutbox() {
  // sync() duplicates fd_ to flush it, so the descriptor has to stay open until it returns.
  sync();
  if (fd_ >= 0) ::close(fd_);
}

void EventOutbox::warn(const std::string& text) const {
  if (def_.log)
    def_.log->warning(text);
  else
    std::fprintf(stderr, "[warning] %s\n", text.c_str());
}

void EventOutbox::diskFailed(const std::string& why) {
  // A non-empty diskError_ is the switch to memory-only work: append() stops writing, oldest()
  // stops waiting for a sync, and sync() leaves the marker and the files alone.
  diskError_ = why;
  warn("analytics: the outbox in " + def_.folder.string() + " cannot be used (" + why +
       "); events wait for the collector in memory only and a restart loses them");
}

// Runs from the constructor, before another thread can know the object, so it takes no lock. The
// marker is read before the event files because loadFile() compares each number with firstOwed_;
// without a marker that stays 1 and every readable event counts as owed.
void EventOutbox::load() {
  std::error_code ec;
  fs::create_directories(def_.folder, ec);
  if (ec) return diskFailed("cannot create it: " + ec.message());
  std::string text, error;
  const fs::path marker = def_.folder / kMarkerName;
  if (fs::exists(marker, ec)) {
    if (!readFileText(marker, text, error)) return diskFailed(error);
    if (auto n = readNumber(text))
      firstOwed_ = *n;
    else
      warn("analytics: " + marker.string() + " does not hold a sequence number; every stored event is sent again");
  }
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(def_.folder, ec))
    if (entry.is_regular_file() && isEventFile(entry.path())) paths.push_back(entry.path());
  if (ec) return diskFailed("cannot list it: " + ec.message());
  // Fixed-width numbers in the names: the name order is the event order.
  std::sort(paths.begin(), paths.end());
  std::uint64_t highest = 0;
  std::size_t broken = 0;
  for (const fs::path& path : paths) loadFile(path, highest, broken);
  if (broken > 0)
    warn("analytics: skipped " + std::to_string(broken) + " unreadable lines in the outbox " + def_.folder.string() +
         " (a write cut short)");
  // Both sources are needed so that no number is used twice. With every file removed and a marker
  // of 301, highest is 0 and numbering goes on at 301; with files up to 320 and the same marker it
  // goes on at 321.
  nextSeq_ = std::max(highest + 1, firstOwed_);
  // Lets oldest() hand out the loaded events without waiting for a sync of this run.
  syncedThrough_ = highest;
  dropOverCapacity();
  // Files whose events are all settled go at the next sync.
}

void EventOutbox::loadFile(const fs::path& path, std::uint64_t& highest, std::size_t& broken) {
  std::string text, error;
  if (!readFileText(path, text, error)) {
    warn("analytics: " + error + "; its events are not sent");
    return;
  }
  File file{0, 0, path};
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line end is still tried; start then lands past the text and ends the
    // loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // With exceptions off, bad JSON yields a discarded value that is not an object, so it is
    // counted as broken below instead of throwing.
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    const auto seq = record.is_object() ? record.find("seq") : record.end();
    if (!record.is_object() || seq == record.end() || !seq->is_number_unsigned()) {
      ++broken;
      continue;
    }
    const std::uint64_t n = seq->get<std::uint64_t>();
    if (file.first == 0) file.first = n;
    // Settled events count here too, since sync() compares the highest number in the file with
    // firstOwed_ to decide whether the file can go.
    file.last = std::max(file.last, n);
    highest = std::max(highest, n);
    // Keeps the queue strictly rising, which acknowledge() relies on when it pops from the front:
    // after 7, another 7 or a 5 is left out.
    const bool inOrder = events_.empty() || n > events_.back().seq;
    if (n >= firstOwed_ && inOrder) events_.push_back({n, std::move(line)});
  }
  // A file with no readable record keeps last at 0, below every possible firstOwed_, so the next
  // sync removes it.
  files_.push_back(std::move(file));
}

void EventOutbox::dropOverCapacity() {
  while (events_.size() > def_.capacity) {
    events_.pop_front();
    ++dropped_;
    ++droppedUnlogged_;
  }
  if (droppedUnlogged_ > 0) {
    // Dropped events are settled like acknowledged ones. With a capacity of 5000 and events 1 to
    // 5001, event 1 goes and firstOwed_ becomes 2; a capacity of 0 empties the queue and leaves
    // the next unused number.
    firstOwed_ = events_.empty() ? nextSeq_ : events_.front().seq;
    markerChanged_ = true;
  }
}

void EventOutbox::startFile(std::uint64_t seq) {
  // The finished file may hold unflushed lines, so its descriptor is handed to sync() rather than
  // closed here, which also spares append() the wait for the device.
  if (fd_ >= 0) filesToClose_.push_back(fd_);
  const fs::path path = def_.folder / fileName(seq);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return diskFailed(systemError("cannot create " + path.string()));
  files_.push_back({seq, seq, path});
  folderChanged_ = true;
}

void EventOutbox::append(const std::string& name, double unixTime, const nlohmann::json& user) {
  std::lock_guard lock(mutex_);
  // The number is taken under the same lock as the write and the push, so file order, queue order
  // and number order agree.
  const std::uint64_t seq = nextSeq_++;
  nlohmann::ordered_json record;
  record["id"] = def_.installId + "-" + std::to_string(seq);
  record["seq"] = seq;
  record["time"] = unixTime;
  record["event"] = name;
  if (user.is_object() && !user.empty()) record["user"] = user;
  // Names may carry any bytes an ad network put in an error text; replace what is not UTF-8.
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (diskError_.empty() && !def_.folder.empty()) {
    // A new file each run as well: the last line of an old one may have been cut short.
    if (fd_ < 0 || seq - files_.back().first >= kOutboxFileEvents) startFile(seq);
    // Checked again because startFile() may just have failed and left fd_ negative.
    if (fd_ >= 0) {
      const std::string withEnd = line + '\n';
      // O_APPEND and one write per line: a line is either whole in the file or missing.
      const ssize_t wrote = ::write(fd_, withEnd.data(), withEnd.size());
      if (wrote != static_cast<ssize_t>(withEnd.size()))
        diskFailed(wrote < 0 ? systemError("cannot write") : "a write was cut short");
      else
        files_.back().last = seq;
      unsynced_ = true;
    }
  }
  // The event joins the queue even when its write failed, so it can still be sent during this run.
  events_.push_back({seq, std::move(line)});
  dropOverCapacity();
}

std::vector<OutboxEvent> EventOutbox::oldest(std::size_t max) const {
  std::lock_guard lock(mutex_);
  const bool disk = diskError_.empty() && !def_.folder.empty();
  std::vector<OutboxEvent> out;
  for (const OutboxEvent& event : events_) {
    // Numbers rise along the queue, so the first unflushed event ends the search. With
    // syncedThrough_ at 40 and events 38 to 45 queued, the result is 38, 39 and 40.
    if (out.size() >= max || (disk && event.seq > syncedThrough_)) break;
    out.push_back(event);
  }
  return out;
}

void EventOutbox::acknowledge(std::uint64_t seq) {
  std::lock_guard lock(mutex_);
  while (!events_.empty() && events_.front().seq <= seq) events_.pop_front();
  // With 10 to 14 queued, acknowledging 12 leaves 13 owed; acknowledging 14 leaves the next unused
  // number. Only memory changes here, and the following sync() writes the marker.
  const std::uint64_t owed = events_.empty() ? nextSeq_ : events_.front().seq;
  if (owed != firstOwed_) {
    firstOwed_ = owed;
    markerChanged_ = true;
  }
}

// Takes a snapshot of the pending work and clears its flags under the lock, then does the device
// calls without it, so append() waits only for the bookkeeping.
void EventOutbox::sync() {
  std::vector<int> toClose;
  int current = -1;
  bool folderChanged = false;
  std::optional<std::uint64_t> marker;
  std::vector<File> spent;
  std::uint64_t droppedNow = 0, droppedAll = 0;
  bool disk = false;
  std::uint64_t written = 0;
  {
    std::lock_guard lock(mutex_);
    disk = diskError_.empty() && !def_.folder.empty();
    // Read under the same lock as the descriptors below, so events appended later have higher
    // numbers and stay withheld until another sync.
    written = nextSeq_ - 1;
    toClose = std::exchange(filesToClose_, {});
    // A duplicate keeps the descriptor valid while append() may move on to a new file.
    if (unsynced_ && fd_ >= 0) current = ::dup(fd_);
    unsynced_ = false;
    folderChanged = std::exchange(folderChanged_, false);
    if (std::exchange(markerChanged_, false)) marker = firstOwed_;
    if (disk) {
      std::vector<File> kept;
      for (std::size_t i = 0; i < files_.size(); ++i) {
        // The file being appended to is kept even when all its events are settled, because
        // append() reads files_.back(). Any other file goes once its last number is below
        // firstOwed_, for example 256 against 257.
        const bool appending = fd_ >= 0 && i + 1 == files_.size();
        (!appending && files_[i].last < firstOwed_ ? spent : kept).push_back(std::move(files_[i]));
      }
      files_ = std::move(kept);
    }
    droppedNow = std::exchange(droppedUnlogged_, 0);
    droppedAll = dropped_;
  }
  for (int fd : toClose) {
    ::fsync(fd);
    ::close(fd);
  }
  if (current >= 0) {
    ::fdatasync(current);
    ::close(current);
  }
  std::string error;
  if (disk && folderChanged && !syncFolder(def_.folder, error)) warn("analytics: " + error);
  {
    std::lock_guard lock(mutex_);
    syncedThrough_ = std::max(syncedThrough_, written);
  }
  // The marker first: a file may only go once the device knows its events are settled, or a
  // restart would hand their sequence numbers out again.
  if (disk && marker && !replaceFileDurably(def_.folder / kMarkerName, std::to_string(*marker) + "\n", error)) {
    warn("analytics: " + error + "; acknowledged events may be sent again after a restart");
    std::lock_guard lock(mutex_);
    markerChanged_ = true;
    // The files go back to the front, so files_.back() is still the one being appended to, and the
    // flag set above makes the next sync try the marker again.
    files_.insert(files_.begin(), std::make_move_iterator(spent.begin()), std::make_move_iterator(spent.end()));
    spent.clear();
  }
  std::error_code ec;
  for (const File& file : spent) fs::remove(file.path, ec);
  if (!spent.empty() && !syncFolder(def_.folder, error)) warn("analytics: " + error);
  if (droppedNow > 0)
    warn("analytics: the outbox holds at most " + std::to_string(def_.capacity) + " events; dropped the " +
         std::to_string(droppedNow) + " oldest (" + std::to_string(droppedAll) + " since start)");
}

std::size_t EventOutbox::pending() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

std::uint64_t EventOutbox::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::string EventOutbox::diskError() const {
  std::lock_guard lock(mutex_);
  return diskError_;
}

}  // namespace nn
