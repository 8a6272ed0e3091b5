#pragma once
// Persistent key-value store of integers and texts for player progress and
// small settings. One JSON file per store:
//   {"version":1,"entries":{"key":value,...}}
// Saves are crash-safe (temp file, fsync, rename, fsync of the folder), and
// the previous good file is kept as "<name>.bak". A damaged file (or one of
// another version, or anything but a regular file of at most 4 MiB) is kept
// aside once as "<name>.corrupt-<UTC time>"; the store then starts from the
// backup, or from what it could recover of a damaged file of its own version.
// Main thread only; one store per file.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

#include "engine/core/prefs_format.h"

namespace nn {

class Log;

class PreferenceStore {
 public:
  /// Loads `file` (missing: empty; damaged: logged and recovered, no throw); an empty path keeps
  /// the store in memory only. `log`: null or outlives the store.
  explicit PreferenceStore(std::filesystem::path file, Log* log = nullptr);
  /// Saves pending writes (failures go to the log only).
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The integer under `key`; `fallback` when absent or a text.
  int getInt(const std::string& key, int fallback = 0) const;
  /// The text under `key`; `fallback` when absent or an integer.
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  /// Whether `key` holds a value of either type.
  bool hasKey(const std::string& key) const;
  /// Stores an integer, replacing any value. Throws std::invalid_argument if `key` is not valid UTF-8.
  void setInt(const std::string& key, int value);
  /// Stores a text, replacing any value. Throws std::invalid_argument if `key` or `value` is not valid UTF-8.
  void setString(const std::string& key, std::string value);
  /// Removes `key`; nothing happens when it is absent.
  void deleteKey(const std::string& key);
  /// Removes every key.
  void deleteAll();
  /// Durably writes pending changes, if any. On I/O failure: logs, keeps the old file, stays dirty, returns false.
  bool save();
  /// Whether writes since the last successful save or load exist.
  bool dirty() const { return dirty_; }
  /// Every key with its value (integer as number, text as string), sorted by key.
  nlohmann::json all() const;
  /// The file given to the constructor.
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = PreferenceEntries::mapped_type;

  void load();
  void removeLeftovers();
  // Logs `problem`, keeps the file aside, then takes the backup or else `salvaged`.
  void recover(const std::string& problem, PreferenceEntries salvaged);
  std::filesystem::path keepAside();
  std::filesystem::path keptCopyOf(const std::string& text) const;
  bool writeFile(const std::string& text, std::string& error);
  void backUpCurrentFile();
  void set(const std::string& key, Value value);
  std::filesystem::path sibling(const std::string& suffix) const;

  std::filesystem::path file_;
  Log* log_;
  PreferenceEntries entries_;
  bool dirty_ = false;
  // The file on disk holds content this store loaded or saved, so it may become the backup.
  bool fileIsGood_ = false;
  // That content, for writing the backup where hard links are not available.
  std::string fileText_;
};

}  // namespace nn
