#pragma once
// Reading a whole data file without trusting what lies at its path: only a regular file is read
// (a pipe, a device or a folder there is refused without blocking) and only up to a size cap.
#include <cstddef>
#include <filesystem>
#include <string>

namespace nn {

struct FileRead {
  enum class Status { ok, missing, notRegular, folder, tooLarge, failed };
  Status status = Status::ok;
  int err = 0;  ///< the errno value when failed
  bool ok() const { return status == Status::ok; }
  /// Why the file was not read ("it is not a regular file", ...); empty when it was.
  std::string reason(std::size_t maxBytes) const;
};

/// Reads all of `path` into `text` when it is a regular file of at most `maxBytes` bytes.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& text);

}  // namespace nn
