/*
 * Runs an Xvfb server as a child process for as long as a VirtualDisplay object lives. start()
 * spawns it with one end of a pipe, waits for the display number to arrive there, and only then
 * creates the object; on failure it returns null with a reason. The destructor ends the server, so
 * clients must be finished before the object goes.
 */
#include "bench/measure/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "bench/measure/process.h"

extern char** environ;

namespace nn::bench {

std::unique_ptr<VirtualDisplay> VirtualDisplay::start(int width, int height, std::string& error) {
  if (!canRun("Xvfb")) {
    error = "no Xvfb on PATH";
    return nullptr;
  }
  // -displayfd picks a free display number and writes it once the server accepts clients.
  int ready[2];
  // Close-on-exec keeps both original ends out of the server; the copy made as descriptor 3 does
  // not inherit the flag and stays open there.
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {
      "Xvfb",      "-displayfd", "3",
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> argp;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn call
  // returns.
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  // posix_spawnp returns the error number itself, so rc is used here and not errno.
  if (rc != 0) {
    ::close(ready[0]);
    error = std::string("cannot start Xvfb: ") + std::strerror(rc);
    return nullptr;
  }
  std::string number;
  const std::int64_t deadline = monotonicNs() + 10'000'000'000;
  while (number.find('\n') == std::string::npos) {
    const std::int64_t left = deadline - monotonicNs();
    pollfd fd{ready[0], POLLIN, 0};
    // The added millisecond rounds up: with 400,000 ns left the division gives 0, and poll would
    // return at once instead of waiting.
    if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left / 1'000'000 + 1)) <= 0) break;
    char buf[32];
    const ssize_t n = ::read(ready[0], buf, sizeof buf);
    // The parent has closed its write end, so a server that exits early gives end of file here and
    // the wait stops before the deadline.
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  ::close(ready[0]);
  // A lone newline has size 1 and carries no number, so it counts as a failure too.
  if (number.find('\n') == std::string::npos || number.size() < 2) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    error = "Xvfb did not report a display within 10 s";
    return nullptr;
  }
  number.erase(number.find('\n'));
  return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + number));
}

VirtualDisplay::~VirtualDisplay() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace nn::bench
