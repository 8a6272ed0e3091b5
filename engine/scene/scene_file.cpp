#include "engine/scene/scene_file.h"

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
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    entries_.erase(key);
    return nullptr;
  }
  fs::file_time_type modified = fs::last_write_time(path, ec);
  std::uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  if (auto it = entries_.find(key);
      !ec && it != entries_.end() && it->second.modified == modified && it->second.size == size)
    return it->second.file;

  std::shared_ptr<const SourceFile> file;
  std::string text;
  FileRead read = readRegularFile(path, kMaxSourceBytes, text);
  if (!read.ok()) {
    auto failed = std::make_shared<SourceFile>();
    failed->display = key;
    failed->error = key + ": " + read.reason(kMaxSourceBytes);
    file = failed;
  } else {
    file = parseSource(key, text);
  }
  if (!ec) entries_[key] = Entry{modified, size, file};
  return file;
}

}  // namespace nn::scene
