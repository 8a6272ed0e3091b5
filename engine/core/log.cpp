/*
 * Sends each line to stderr, an optional file and memory under one mutex, so lines from several
 * threads keep the same order everywhere. The memory buffer only grows, so a reader can pass an
 * earlier size() to lines() and get just what came since.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace nn {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string text) {
  std::lock_guard lock(mutex_);
  if (echo_) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
  if (file_.is_open()) {
    file_ << '[' << logLevelName(level) << "] " << text << '\n';
    // Flushed per line, so a later crash of the program does not lose it.
    file_.flush();
  }
  // Comes last because it moves the text away.
  lines_.push_back({level, std::move(text)});
}

std::vector<LogLine> Log::lines(size_t from) const {
  std::lock_guard lock(mutex_);
  if (from >= lines_.size()) return {};
  return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

void Log::setFile(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  file_.close();
  if (file.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  file_.open(file, std::ios::app);
}

void Log::setEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

}  // namespace nn
