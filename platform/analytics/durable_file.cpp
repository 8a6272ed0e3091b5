/*
 * Reads small files whole and replaces them through raw POSIX calls, reporting a failure as false
 * plus a text made from errno. A replacement has a fixed order: write the temporary, fsync it,
 * close it, rename it over the target, flush the parent folder. Renaming before the fsync could
 * leave the new name on incomplete content after a power cut.
 */
#include "platform/analytics/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace nn {

std::string systemError(const std::string& what) {
  // errno is read here, so callers must build the text before ::close() or another call can
  // overwrite it.
  return what + ": " + std::error_code(errno, std::generic_category()).message();
}

bool syncFolder(const std::filesystem::path& folder, std::string& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = systemError("cannot open folder " + folder.string());
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = systemError("cannot flush folder " + folder.string());
  ::close(fd);
  return ok;
}

bool replaceFileDurably(const std::filesystem::path& file, const std::string& text, std::string& error) {
  const std::filesystem::path temp = file.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = systemError("cannot create " + temp.string());
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      error = systemError("cannot write " + temp.string());
      ::close(fd);
      return false;
    }
    // A short write is not an error: if 6 of 10 bytes go out, the next pass asks for 4 from offset
    // 6.
    done += static_cast<size_t>(wrote);
  }
  const bool flushed = ::fsync(fd) == 0;
  if (!flushed) error = systemError("cannot flush " + temp.string());
  // The close runs whatever fsync returned, so the descriptor is released; testing `flushed`
  // second keeps the fsync error from being replaced.
  if (::close(fd) != 0 && flushed) {
    error = systemError("cannot close " + temp.string());
    return false;
  }
  if (!flushed) return false;
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = systemError("cannot rename " + temp.string());
    return false;
  }
  // A bare name such as "next" has an empty parent path, which open() would reject, so the current
  // folder is flushed.
  return syncFolder(file.parent_path().empty() ? "." : file.parent_path(), error);
}

bool readFileText(const std::filesystem::path& file, std::string& text, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = systemError("cannot open " + file.string());
    return false;
  }
  text.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = systemError("cannot read " + file.string());
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace nn
