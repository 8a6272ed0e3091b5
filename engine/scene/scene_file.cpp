/*
 * Turns JSON text into shared SourceFile records and keeps them by path. A file that cannot be
 * read or parsed yields a record with its error set, so FileCache::get returns null only when no
 * regular file is found. Text given through putText takes precedence over the disk.
 */
#include "engine/scene/scene_file.h"

#include <sys/stat.h>

#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/json_input.h"

namespace nn::scene {

namespace fs = std::filesystem;

std::shared_ptr<const SourceFile> parseSource(std::string display, std::string_view text) {
  auto file = std::make_shared<SourceFile>();
  file->display = std::move(display);
  JsonRead read = readJson(text, {.comments = true});
  if (read.ok())
    file->doc = std::move(read.value);
  else
    file->error =
        file->display + ":" + std::to_string(read.line) + ":" + std::to_string(read.column) + ": " + read.problem;
  return file;
}

std::string pointerToken(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    // Both marks are replaced in one pass, so the '~' of a new "~1" is not escaped again: "a/b~"
    // becomes "a~1b~0".
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

void FileCache::putText(const fs::path& path, std::string_view text) {
  given_[path.string()] = parseSource(path.string(), text);
}

std::shared_ptr<const SourceFile> FileCache::get(const fs::path& path) {
  std::string key = path.string();
  if (auto it = given_.find(key); it != given_.end()) return it->second;
  // One look at the file for its kind, time and size: a level load asks for every prefab again.
  struct stat info {};
  if (::stat(key.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    entries_.erase(key);
    return nullptr;
  }
  // Taken before the file is read, so a write during the read leaves an older time in the entry
  // and the next call parses again.
  const std::int64_t modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (auto it = entries_.find(key);
      it != entries_.end() && it->second.modifiedNs == modified && it->second.size == size)
    return it->second.file;

  std::shared_ptr<const SourceFile> file;
  std::string text;
  FileRead read = readRegularFile(path, kMaxSourceBytes, text);
  if (!read.ok()) {
    // A failure is cached like a good file, so the read is not repeated while time and size stay
    // the same.
    auto failed = std::make_shared<SourceFile>();
    failed->display = key;
    failed->error = key + ": " + read.reason(kMaxSourceBytes);
    file = failed;
  } else {
    file = parseSource(key, text);
  }
  entries_[key] = Entry{modified, size, file};
  return file;
}

}  // namespace nn::scene
