#pragma once
// Reading scene and prefab files: JSON with comments, syntax errors reported
// as file:line:column, and a cache that parses a file again only after it
// changed on disk.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace nn::scene {

using json = nlohmann::json;

/// One parsed file. When `error` is set the file could not be read or parsed and `doc` is null.
struct SourceFile {
  std::string display;  ///< the path as error messages show it
  json doc;
  std::string error;  ///< complete message, starting with the file (and line:column for syntax errors)
  bool ok() const { return error.empty(); }
};

/// Parses `text` (JSON; // and /* */ comments allowed) read from `display`.
std::shared_ptr<const SourceFile> parseSource(std::string display, const std::string& text);

/// Line and column (both from 1; columns count UTF-8 characters) of byte `offset` in `text`.
std::pair<size_t, size_t> lineColumn(std::string_view text, size_t offset);

/// One JSON pointer reference token: '~' becomes "~0" and '/' becomes "~1".
std::string pointerToken(std::string_view key);

/// Parsed files by path; a file is parsed again when its size or modification time changed.
class FileCache {
 public:
  /// The file at `path`, or null when there is no regular file there.
  std::shared_ptr<const SourceFile> get(const std::filesystem::path& path);

 private:
  struct Entry {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const SourceFile> file;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace nn::scene
