/*
 * Keeps integer and text settings in a map and mirrors them to one JSON file. The constructor
 * loads the file, changes only mark the store dirty, and save() or the destructor writes it out. A
 * write goes to a temporary sibling that is flushed and then renamed over the real file, after the
 * previous good file has become the backup. If loading finds the file unusable, recover() sets a
 * copy aside, takes the entries from the backup or else whatever could be salvaged, and saves
 * them. fileIsGood_ and fileText_ track whether the file on disk is fit to become a backup, and
 * with what content.
 */
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/prefs_format.h"

namespace nn {
namespace {

// Far above what settings and progress need; a larger file is not read (it would stall every start).
constexpr size_t kMaxFileBytes = 4 << 20;

std::string quoted(const std::filesystem::path& path) { return '"' + path.string() + '"'; }

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Well-formed UTF-8 as Unicode defines it (no overlong forms, surrogates or code points
// past U+10FFFF): the JSON writer refuses anything else.
bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // Lead bytes C0 and C1 could only start overlong forms of ASCII, and 80..BF are continuation
    // bytes, so they all fall through to the rejection below.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // The narrowed second byte shuts out what the length alone would admit: E0 80 80 is
      // overlong, ED A0 80 is the surrogate U+D800, and F4 90 80 80 would be U+110000.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test comes first, so a sequence cut off at the end of the text is rejected
    // without reading past it.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

// Writes `text` to `path` and flushes it to the device.
bool writeSyncedFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  // On failure a partly written file may stay behind; the callers unlink it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + quoted(path) + ": " + errnoText(errno);
    return false;
  }
  size_t done = 0;
  // write() may accept fewer bytes than asked, so the loop goes on from `done`; a call interrupted
  // by a signal is simply repeated.
  while (done < text.size()) {
    ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + quoted(path) + ": " + errnoText(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  if (::fsync(fd) != 0) {
    error = "cannot flush " + quoted(path) + ": " + errnoText(errno);
    ::close(fd);
    return false;
  }
  // Some file systems report a failed write only at close, so an error here counts as a failed
  // save.
  if (::close(fd) != 0) {
    error = "cannot close " + quoted(path) + ": " + errnoText(errno);
    return false;
  }
  return true;
}

// A rename is only durable once the folder entry itself reaches the device.
bool syncFolder(const std::filesystem::path& folder, std::string& error) {
  // A bare file name has an empty parent path, which stands for the current directory.
  std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open folder " + quoted(dir) + ": " + errnoText(errno);
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) error = "cannot flush folder " + quoted(dir) + ": " + errnoText(errno);
  ::close(fd);
  return ok;
}

// Year to second without separators that file names dislike, so names sort by time. Two calls
// within one second give the same text; keepAside() adds a number for that.
std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return text;
}

std::string countEntries(size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

}  // namespace

// `log` may be null, which silences the messages. Otherwise it must outlive the store, because the
// destructor still saves and may report through it.
PreferenceStore::PreferenceStore(std::filesystem::path file, Log* log) : file_(std::move(file)), log_(log) {
  if (file_.empty()) return;  // kept in memory only
  // A path ending in a slash has no file name to build the sibling names from.
  if (file_.filename().empty())
    throw std::invalid_argument("PreferenceStore: " + quoted(file_) + " does not name a file");
  load();
}

PreferenceStore::~PreferenceStore() {
  try {
    save();
  } catch (...) {
    // save() reports through the log; a destructor must not throw.
  }
}

// A key that holds text gives the fallback, as a missing key does; nothing is converted.
// getString() treats integers the same way.
int PreferenceStore::getInt(const std::string& key, int fallback) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return fallback;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

std::string PreferenceStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return fallback;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : fallback;
}

bool PreferenceStore::hasKey(const std::string& key) const { return entries_.contains(key); }

void PreferenceStore::setInt(const std::string& key, int value) { set(key, value); }

// Checked on entry because the JSON writer throws on malformed text: one bad value in the map
// would make every later save fail.
void PreferenceStore::setString(const std::string& key, std::string value) {
  if (!isValidUtf8(value))
    throw std::invalid_argument("PreferenceStore: the text for key \"" + key + "\" is not valid UTF-8");
  set(key, std::move(value));
}

// Storing an equal value leaves the store clean, so save() has nothing to write. The type counts
// as part of the value: integer 1 over text "1" is a change.
void PreferenceStore::set(const std::string& key, Value value) {
  if (!isValidUtf8(key)) throw std::invalid_argument("PreferenceStore: a key is not valid UTF-8");
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second == value) return;
  entries_.insert_or_assign(key, std::move(value));
  dirty_ = true;
}

void PreferenceStore::deleteKey(const std::string& key) {
  if (entries_.erase(key) > 0) dirty_ = true;
}

void PreferenceStore::deleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

nlohmann::json PreferenceStore::all() const {
  // Starts as an object, not the default null, so an empty store is still written as {}.
  nlohmann::json out = nlohmann::json::object();
  for (const auto& entry : entries_) {
    std::visit([&out, &entry](const auto& v) { out[entry.first] = v; }, entry.second);
  }
  return out;
}

// Returns true when nothing needs writing. After a failure dirty_ stays set, so the next call
// tries again.
bool PreferenceStore::save() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  std::string text;
  try {
    text = nlohmann::json{{"version", kPreferenceFormatVersion}, {"entries", all()}}.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  // load() refuses anything above the same limit, so a larger file could be written but not read
  // back at the next start.
  if (error.empty() && text.size() > kMaxFileBytes)
    error = "the entries take " + std::to_string(text.size()) + " bytes, more than the " +
            std::to_string(kMaxFileBytes) + " a preference file may hold";
  if (error.empty() && writeFile(text, error)) {
    dirty_ = false;
    return true;
  }
  if (log_) log_->error("preferences: cannot save " + quoted(file_) + ": " + error);
  return false;
}

// For a file "a.json", ".tmp" gives "a.json.tmp" in the same folder. Staying in one folder matters
// because rename() and link() do not work across file systems.
std::filesystem::path PreferenceStore::sibling(const std::string& suffix) const {
  return file_.parent_path() / (file_.filename().string() + suffix);
}

bool PreferenceStore::writeFile(const std::string& text, std::string& error) {
  std::filesystem::path folder = file_.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      error = "cannot create folder " + quoted(folder) + ": " + ec.message();
      return false;
    }
  }
  // Has to run before the rename below, which takes the old content's name away. A failed backup
  // is only logged and does not stop the save.
  backUpCurrentFile();
  std::filesystem::path temp = sibling(".tmp");
  if (!writeSyncedFile(temp, text, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  // rename() swaps the name in one step, so a crash leaves either the old file or the complete new
  // one, never a half-written one.
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    error = "cannot replace it with " + quoted(temp) + ": " + errnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // Set before the folder is flushed, since the file already holds the new text by now. If that
  // flush fails, save() still reports failure and the store stays dirty.
  fileIsGood_ = true;
  fileText_ = text;
  return syncFolder(folder, error);
}

void PreferenceStore::backUpCurrentFile() {
  // An unusable file must not push out the backup, which may be the last good copy.
  if (!fileIsGood_) return;
  std::filesystem::path backup = sibling(".bak");
  // link() fails if the target name exists, so it cannot replace the old backup directly. The link
  // is made under a cleared temporary name and then renamed over it. Where linking fails, the
  // remembered text is written out instead.
  std::filesystem::path temp = sibling(".bak.tmp");
  ::unlink(temp.c_str());
  // The current file is already on the device, so a second name for it is a durable copy for free.
  if (::link(file_.c_str(), temp.c_str()) != 0) {
    std::string error;
    if (!writeSyncedFile(temp, fileText_, error)) {
      if (log_) log_->warning("preferences: cannot refresh the backup " + quoted(backup) + ": " + error);
      ::unlink(temp.c_str());
      return;
    }
  }
  if (::rename(temp.c_str(), backup.c_str()) != 0) {
    if (log_) log_->warning("preferences: cannot refresh the backup " + quoted(backup) + ": " + errnoText(errno));
    ::unlink(temp.c_str());
  }
}

void PreferenceStore::removeLeftovers() {
  for (const char* suffix : {".tmp", ".bak.tmp"}) {
    std::filesystem::path leftover = sibling(suffix);
    struct stat info {};
    // lstat() looks at the entry itself, so a symbolic link is removed as a link and its target is
    // left alone.
    if (::lstat(leftover.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // Someone else's folder: not ours to delete, but every save fails while it is there.
      if (log_)
        log_->error("preferences: the folder " + quoted(leftover) + " is in the way; saves fail until it is removed");
      continue;
    }
    if (::unlink(leftover.c_str()) != 0) {
      if (log_) log_->error("preferences: cannot remove the leftover " + quoted(leftover) + ": " + errnoText(errno));
      continue;
    }
    // A save that failed (already logged then) or a crash: either way the file holds the last
    // save that completed, so this is only worth a note.
    if (log_) log_->info("preferences: removed the leftover " + quoted(leftover) + " of a save that did not complete");
  }
}

// Leftovers go first, before any save of this run could reuse their names. A missing file means an
// empty store and does not lead to recovery.
void PreferenceStore::load() {
  removeLeftovers();
  std::string text;
  FileRead read = readRegularFile(file_, kMaxFileBytes, text);
  if (read.status == FileRead::Status::missing) return;
  if (!read.ok()) {
    recover(quoted(file_) + " is unusable: " + read.reason(kMaxFileBytes), {});
    return;
  }
  PreferenceText parsed = parsePreferences(text);
  for (const std::string& note : parsed.notes) {
    if (log_) log_->warning("preferences: " + quoted(file_) + ": " + note);
  }
  // Tested before the general damage case, as a foreign file also lists its problems. None of its
  // entries are passed on as salvage.
  if (parsed.foreign) {
    recover(quoted(file_) + " is not for this build: " + joinProblems(parsed.problems), {});
    return;
  }
  if (!parsed.problems.empty()) {
    recover(quoted(file_) + " is damaged: " + joinProblems(parsed.problems), std::move(parsed.entries));
    return;
  }
  entries_ = std::move(parsed.entries);
  fileIsGood_ = true;
  fileText_ = std::move(text);
}

// Finds an earlier copy of the current file, or returns an empty path. Copies made by link share
// device and inode with it and match at once; others must be regular files of equal size and then
// equal content.
std::filesystem::path PreferenceStore::keptCopyOf(const std::string& text) const {
  struct stat current {};
  if (::lstat(file_.c_str(), &current) != 0) return {};
  std::error_code ec;
  std::filesystem::path folder = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
  const std::string prefix = file_.filename().string() + ".corrupt-";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    struct stat copy {};
    if (::lstat(entry.path().c_str(), &copy) != 0) continue;
    if (copy.st_dev == current.st_dev && copy.st_ino == current.st_ino) return entry.path();
    if (!S_ISREG(current.st_mode) || !S_ISREG(copy.st_mode) || copy.st_size != current.st_size) continue;
    std::string copyText;
    if (readRegularFile(entry.path(), kMaxFileBytes, copyText).ok() && copyText == text) return entry.path();
  }
  return {};
}

// Returns where the damaged file is kept, or an empty path if that failed; recover() saves at once
// only in the first case.
std::filesystem::path PreferenceStore::keepAside() {
  std::string text;
  readRegularFile(file_, kMaxFileBytes, text);
  if (std::filesystem::path kept = keptCopyOf(text); !kept.empty()) {
    // The same damage as on an earlier start (its repair could not be saved): one copy is enough.
    if (log_) log_->warning("preferences: the damaged file is already kept as " + quoted(kept));
    return kept;
  }
  // Link rather than move, so the damaged file stays in place until the recovered content
  // replaces it; a crash in between then still finds a file to recover from.
  std::string stamp = utcStamp();
  // The first try has no number, later ones end in "-1", "-2" and so on while the name is taken.
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path candidate = sibling(".corrupt-" + stamp + (n ? "-" + std::to_string(n) : ""));
    if (::link(file_.c_str(), candidate.c_str()) == 0) {
      if (log_) log_->warning("preferences: kept the damaged file as " + quoted(candidate));
      return candidate;
    }
    if (errno == EEXIST) continue;
    std::error_code ec;
    // rename() would replace an existing file without asking, so a taken name is ruled out before
    // falling back to it.
    if (std::filesystem::exists(candidate, ec)) continue;
    if (::rename(file_.c_str(), candidate.c_str()) == 0) {
      if (log_) log_->warning("preferences: kept the damaged file as " + quoted(candidate));
      return candidate;
    }
    if (log_)
      log_->error("preferences: cannot keep the damaged file aside as " + quoted(candidate) + ": " + errnoText(errno));
    break;
  }
  return {};
}

void PreferenceStore::recover(const std::string& problem, PreferenceEntries salvaged) {
  if (log_) log_->error("preferences: " + problem);
  std::filesystem::path aside = keepAside();

  std::filesystem::path backup = sibling(".bak");
  std::string backupText;
  FileRead read = readRegularFile(backup, kMaxFileBytes, backupText);
  bool restored = false;
  if (read.ok()) {
    PreferenceText parsed = parsePreferences(backupText);
    // A backup with any problem is passed over in favour of the salvaged entries. The two sources
    // are never merged: a clean backup with 3 entries wins over 5 salvaged ones.
    if (parsed.problems.empty()) {
      entries_ = std::move(parsed.entries);
      restored = true;
      if (log_)
        log_->warning("preferences: restored " + countEntries(entries_.size()) + " from the backup " + quoted(backup));
    } else if (log_) {
      log_->warning("preferences: the backup " + quoted(backup) + " is unusable too: " + joinProblems(parsed.problems));
    }
  } else if (read.status != FileRead::Status::missing && log_) {
    log_->warning("preferences: the backup " + quoted(backup) + " is unusable too: " + read.reason(kMaxFileBytes));
  }
  if (!restored) {
    entries_ = std::move(salvaged);
    if (log_)
      log_->warning("preferences: no usable backup; starting with " + countEntries(entries_.size()) +
                    " read from the unusable file");
  }

  // The damaged file is not a good backup, and writing now means the next start finds
  // the recovered content rather than the damage again.
  fileIsGood_ = false;
  dirty_ = true;
  // Without a copy set aside, the immediate save is skipped and the file stays as it is for now.
  // dirty_ remains set, so a later save(), at the latest the destructor's, tries to write the
  // recovered entries.
  if (!aside.empty()) save();
}

}  // namespace nn
