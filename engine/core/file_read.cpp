/*
 * Reads a regular file into a string under a size cap and reports the outcome as a status. The
 * path is opened first and the checks use the open descriptor, so they concern the very file that
 * is read even if the path is replaced meanwhile. A refused read leaves the text empty. Pass
 * reason() the same cap as the read, since the result does not store it.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace nn {

std::string FileRead::reason(std::size_t maxBytes) const {
  switch (status) {
    case Status::ok:
      return "";
    case Status::missing:
      return "it does not exist";
    case Status::notRegular:
      return "it is not a regular file";
    case Status::folder:
      return "it is a folder, not a file";
    case Status::tooLarge:
      return "it is larger than " + std::to_string(maxBytes) + " bytes";
    case Status::failed:
      return "it cannot be read: " + std::error_code(err, std::generic_category()).message();
  }
  return "";
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& text) {
  text.clear();
  // Non-blocking, so that opening a pipe returns at once; fstat then tells what was opened.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) return {FileRead::Status::missing, errno};
    return {FileRead::Status::failed, errno};
  }
  struct Closer {
    int fd;
    // Closes the descriptor on every return below.
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {FileRead::Status::failed, errno};
  if (S_ISDIR(info.st_mode)) return {FileRead::Status::folder};
  if (!S_ISREG(info.st_mode)) return {FileRead::Status::notRegular};
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return {FileRead::Status::tooLarge};
  text.reserve(static_cast<size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved at once, before another call can change errno.
      int err = errno;
      text.clear();
      return {FileRead::Status::failed, err};
    }
    if (got == 0) break;
    // The file may grow while it is read.
    if (text.size() + static_cast<size_t>(got) > maxBytes) {
      // With a cap of 10 and 8 bytes kept, 2 more fit but 3 more end here.
      text.clear();
      return {FileRead::Status::tooLarge};
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  return {};
}

}  // namespace nn
