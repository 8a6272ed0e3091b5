#include "engine/scene/scene_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace nn::scene {

namespace fs = std::filesystem;

std::pair<size_t, size_t> lineColumn(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  size_t column = 1;
  for (size_t i = lineStart; i < offset; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;  // continuation bytes share a column
  return {line, column};
}

namespace {
// nlohmann's text starts "[json.exception.parse_error.101] parse error at line 3, column 8: ..."; its
// column counts bytes, so keep only what follows and put our own position in front.
std::string parseMessage(const std::string& what) {
  size_t column = what.find(", column ");
  if (column != std::string::npos) {
    size_t colon = what.find(": ", column);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}
}  // namespace

std::shared_ptr<const SourceFile> parseSource(std::string display, const std::string& text) {
  auto file = std::make_shared<SourceFile>();
  file->display = std::move(display);
  try {
    file->doc = json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // e.byte counts from 1 and points at the character that broke the parse.
    auto [line, column] = lineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    file->doc = nullptr;
    file->error = file->display + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                  parseMessage(e.what());
  }
  return file;
}

std::string pointerToken(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::shared_ptr<const SourceFile> FileCache::get(const fs::path& path) {
  std::string key = path.string();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    entries_.erase(key);
    return nullptr;
  }
  fs::file_time_type modified = fs::last_write_time(path, ec);
  std::uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  if (auto it = entries_.find(key); !ec && it != entries_.end() && it->second.modified == modified &&
                                    it->second.size == size)
    return it->second.file;

  std::shared_ptr<const SourceFile> file;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    auto failed = std::make_shared<SourceFile>();
    failed->display = key;
    failed->error = key + ": cannot read the file";
    file = failed;
  } else {
    file = parseSource(key, text.str());
  }
  if (!ec) entries_[key] = Entry{modified, size, file};
  return file;
}

}  // namespace nn::scene
