#pragma once
// The events waiting for the collector, in order, kept on disk until it has
// acknowledged them. An event is written to the outbox file before append()
// returns, so a killed process loses nothing; the uploader's worker flushes
// the files to the device before it sends anything, so a power cut cannot
// lose what the collector has not yet confirmed. The outbox holds at most
// `capacity` events: past that the oldest are dropped, and the next sync logs
// how many.
//
// Disk layout in the folder: "events-<first sequence number>.jsonl" files of
// one JSON record per line, and "next", the sequence number of the oldest
// event still owed (everything below it was acknowledged or dropped).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace nn {

class Log;

struct OutboxEvent {
  std::uint64_t seq = 0;
  std::string line;  // the JSON record, without its line end
};

struct OutboxDef {
  /// Empty keeps events in memory only.
  std::filesystem::path folder;
  /// Prefix of every event id: ids are "<installId>-<seq>", unique to the install.
  std::string installId;
  std::size_t capacity = 5000;
  /// Null or outlives the outbox.
  Log* log = nullptr;
};

/// Events per file; a file goes once all of its events are acknowledged.
inline constexpr std::size_t kOutboxFileEvents = 256;

class EventOutbox {
 public:
  /// Loads what earlier runs left in the folder. A folder that cannot be used is logged and the
  /// outbox keeps events in memory only (see diskError()).
  explicit EventOutbox(OutboxDef def);
  /// Flushes and closes its files.
  ~EventOutbox();
  EventOutbox(const EventOutbox&) = delete;
  EventOutbox& operator=(const EventOutbox&) = delete;

  /// Queues one event: {"id", "seq", "time" (unix seconds), "event" and, when given, "user"}.
  /// Safe from any thread; never waits for the device.
  void append(const std::string& name, double unixTime, const nlohmann::json& user = {});
  /// Up to `max` of the oldest events still owed, oldest first; only those on the device already
  /// (flushed by sync()) while the outbox has a folder.
  std::vector<OutboxEvent> oldest(std::size_t max) const;
  /// The collector holds every event up to and including `seq`.
  void acknowledge(std::uint64_t seq);
  /// Flushes appended events to the device, records acknowledgements, removes spent files and
  /// logs drops. Slow: the uploader's worker calls it, never a frame.
  void sync();

  std::size_t pending() const;
  /// Events dropped for space since this outbox was made.
  std::uint64_t dropped() const;
  /// Why the folder is not used, or empty.
  std::string diskError() const;

 private:
  struct File {
    std::uint64_t first = 0, last = 0;
    std::filesystem::path path;
  };

  void load();
  void loadFile(const std::filesystem::path& path, std::uint64_t& highest, std::size_t& broken);
  void dropOverCapacity();                  // with mutex_ held
  void startFile(std::uint64_t seq);        // with mutex_ held
  void diskFailed(const std::string& why);  // with mutex_ held
  void warn(const std::string& text) const;

  OutboxDef def_;
  mutable std::mutex mutex_;
  std::deque<OutboxEvent> events_;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t firstOwed_ = 1;
  std::uint64_t syncedThrough_ = 0;  // events up to here are on the device
  std::string diskError_;
  std::vector<File> files_;
  int fd_ = -1;                    // the file being appended to (files_.back())
  std::vector<int> filesToClose_;  // finished files, flushed and closed by sync()
  bool unsynced_ = false, folderChanged_ = false, markerChanged_ = false;
  std::uint64_t dropped_ = 0, droppedUnlogged_ = 0;
};

}  // namespace nn
