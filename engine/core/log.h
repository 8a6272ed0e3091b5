#pragma once
// The developer log: info, warning and error lines to stderr, to a log file
// in the data directory and to an in-memory buffer the console reads.
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace nn {

enum class LogLevel { info, warning, error };

/// "info", "warning" or "error".
const char* logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  /// Writes a line; safe from any thread.
  void write(LogLevel level, std::string text);
  void info(std::string text) { write(LogLevel::info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::error, std::move(text)); }

  /// Lines from index `from` on, oldest first.
  std::vector<LogLine> lines(size_t from = 0) const;
  /// Number of lines written so far.
  size_t size() const;
  /// Also append every line to `file` (created with its folder); empty path stops it.
  void setFile(const std::filesystem::path& file);
  /// Echo lines to stderr (on by default).
  void setEcho(bool echo);

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  std::ofstream file_;
  bool echo_ = true;
};

}  // namespace nn
