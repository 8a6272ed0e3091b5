#pragma once
// Reading scene and prefab files: JSON with comments, every error of the text
// reported as file:line:column, and a cache that parses a file again only
// after it changed on disk.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nn::scene {

using json = nlohmann::json;

/// One parsed file. When `error` is set the file could not be read or parsed and `doc` is null.
struct SourceFile {
  std::string display;  ///< the path as error messages show it
  json doc;
  std::string error;  ///< complete message, starting with the file (and line:column for syntax errors)
  bool ok() const { return error.empty(); }
};

/// The largest scene or prefab file read.
constexpr size_t kMaxSourceBytes = 16 << 20;

/// Parses `text` (JSON; // and /* */ comments allowed) read from `display`. Never throws.
std::shared_ptr<const SourceFile> parseSource(std::string display, std::string_view text);

/// One JSON pointer reference token: '~' becomes "~0" and '/' becomes "~1".
std::string pointerToken(std::string_view key);

/// Parsed files by path; a file is parsed again when its size or modification time changed.
class FileCache {
 public:
  /// The file at `path`, or null when there is no file there.
  std::shared_ptr<const SourceFile> get(const std::filesystem::path& path);
  /// Serves `text` as the file at `path` from now on, whatever the disk holds (for fuzzing and tests).
  void putText(const std::filesystem::path& path, std::string_view text);

 private:
  struct Entry {
    std::int64_t modifiedNs = 0;
    std::uintmax_t size = 0;
    std::shared_ptr<const SourceFile> file;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, std::shared_ptr<const SourceFile>> given_;
};

}  // namespace nn::scene
