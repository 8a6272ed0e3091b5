/*
 * Runs a child process to its end and measures it from outside. `runChild` builds the environment
 * and pipes, spawns the program, then moves input and output through one poll loop that also takes
 * the memory and CPU samples. A second loop reaps the child and yields its resource use. One
 * deadline, counted from just before the spawn, governs both loops. The CPU samples end up in the
 * result's trace, from which `cpuShare` later works out the load over a stretch of the run.
 */
#include "bench/measure/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace nn::bench {
namespace {

// Starts from our own environment and lays the job's changes over it. The map gives each name one
// value, so a change replaces the inherited entry instead of adding a second one.
std::vector<std::string> childEnvironment(const ChildSpec& job) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : job.env) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into the strings' own buffers, so `strings` must stay alive and unchanged
// until the spawn call is done. The closing null marks the end of the array, as exec-style calls
// require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// RssAnon of /proc/PID/status in kB; 0 when it cannot be read (the child is gone).
long anonKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10);
  // Zero is harmless to the callers, which only keep the maximum.
  return 0;
}

// User + system time of every thread of the child from /proc/PID/stat; negative when it is gone.
double cpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces; the fields after it are plain numbers.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long ticks = 0;
  // The text starts two characters behind the parenthesis, at field 3, so counting starts there
  // too. With 100 ticks per second, utime 200 and stime 50 give 2.5 seconds.
  for (int i = 3; i <= 15 && fields >> field; ++i)  // utime is field 14, stime 15
    if (i >= 14) ticks += std::strtol(field.c_str(), nullptr, 10);
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Resets the caller's descriptor to -1, which makes a second close harmless and tells the poll
// loop that this end is finished.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Uses the first sample at or after `from` and the last at or before `to`, and wants them at least
// half the stretch apart. For 1 to 3 s, samples at 1.01 s (0.50 CPU s) and 2.99 s (1.49 CPU s)
// give 0.99 / 1.98 = 0.5.
std::optional<double> cpuShare(const std::vector<CpuSample>& trace, double from, double to) {
  auto first = std::find_if(trace.begin(), trace.end(), [&](const CpuSample& s) { return s.atSeconds >= from; });
  auto last = std::find_if(trace.rbegin(), trace.rend(), [&](const CpuSample& s) { return s.atSeconds <= to; });
  if (first == trace.end() || last == trace.rend() || last->atSeconds - first->atSeconds < (to - from) / 2)
    return std::nullopt;
  return (last->cpuSeconds - first->cpuSeconds) / (last->atSeconds - first->atSeconds);
}

std::string ChildResult::failure() const {
  if (!started) return error;
  // Tested before the signal, because a time-out is carried out with SIGKILL and would otherwise
  // read as "killed by signal 9".
  if (timedOut) return "timed out";
  if (signal) return "killed by signal " + std::to_string(signal);
  return "exit status " + std::to_string(exitCode);
}

ChildResult runChild(const ChildSpec& job) {
  // A child that exits before reading its input must not take us with it.
  std::signal(SIGPIPE, SIG_IGN);
  ChildResult r;
  if (job.argv.empty()) {
    r.error = "no program given";
    return r;
  }
  // Close-on-exec leaves the child only the copies made as descriptors 0, 1 and 2. If it also
  // inherited the write end of its own input, it would never see that input end. With passOutput
  // the other two pairs stay at -1.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 ||
      (!job.passOutput && (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0))) {
    r.error = std::string("cannot make pipes: ") + std::strerror(errno);
    for (int* p : {in, out, err}) closeFd(p[0]), closeFd(p[1]);
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (!job.passOutput) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  }
  std::vector<std::string> args = job.argv, env = childEnvironment(job);
  std::vector<char*> argp = pointers(args), envp = pointers(env);
  pid_t pid = 0;
  r.startNs = monotonicNs();
  const int rc = ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copies of the child's ends must go: while we held a write end, reading the output would
  // never reach its end.
  closeFd(in[0]), closeFd(out[1]), closeFd(err[1]);
  // posix_spawnp returns the error number itself, so the message is made from `rc` and not from
  // errno.
  if (rc != 0) {
    r.error = "cannot start " + job.argv[0] + ": " + std::strerror(rc);
    closeFd(in[1]), closeFd(out[0]), closeFd(err[0]);
    return r;
  }
  r.started = true;
  const std::int64_t deadline = r.startNs + static_cast<std::int64_t>(job.timeoutSeconds * 1e9);
  size_t written = 0;
  if (job.input.empty()) closeFd(in[1]);
  // A blocking write to a full pipe would stop us reading, and a child waiting for its output to
  // be drained would then wait for ever.
  if (in[1] >= 0) ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  // Output and input until the child closes its ends; a child that keeps them open past the
  // deadline is killed.
  while (in[1] >= 0 || out[0] >= 0 || err[0] >= 0) {
    const std::int64_t left = deadline - monotonicNs();
    if (left <= 0) {
      r.timedOut = true;
      break;
    }
    if (job.sampleAnonMemory) r.maxAnonKb = std::max(r.maxAnonKb, anonKb(pid));
    if (job.sampleCpu) {
      const double at = static_cast<double>(monotonicNs() - r.startNs) / 1e9, cpu = cpuSecondsOf(pid);
      if (cpu >= 0) r.cpuTrace.push_back({at, cpu});
    }
    // poll ignores entries with a negative descriptor, so closed ends can keep their places in the
    // array.
    pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const int waitMs = job.sampleAnonMemory || job.sampleCpu ? 20 : 1000;
    // The added millisecond keeps the wait above zero when less than one is left, so the loop does
    // not spin up to the deadline.
    if (::poll(fds, 3, static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, waitMs))) < 0 && errno != EINTR)
      break;
    if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(in[1], job.input.data() + written, job.input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // A lasting error, such as EPIPE from a child that closed its input, counts as all written,
      // so the next line closes the pipe.
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = job.input.size();
      if (written >= job.input.size()) closeFd(in[1]);
    }
    for (int i : {1, 2}) {
      int& fd = i == 1 ? out[0] : err[0];
      if (fd < 0 || !(fds[i].revents & (POLLIN | POLLERR | POLLHUP))) continue;
      char buf[65536];
      // One read per turn; a hang-up with data still in the pipe is read on in later turns until
      // read returns 0.
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0)
        (i == 1 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        closeFd(fd);
    }
  }
  closeFd(in[1]), closeFd(out[0]), closeFd(err[0]);

  int status = 0;
  rusage use{};
  // The child has not been reaped yet, so its process id cannot have passed to another process.
  if (r.timedOut) ::kill(pid, SIGKILL);
  // Waits without blocking so that the deadline still holds for a child that closed its output but
  // runs on, or one with passOutput and no input, for which the loop above never turns. The 2 ms
  // pause limits how finely the wall time is known.
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &use);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      r.error = std::string("cannot wait for the child: ") + std::strerror(errno);
      break;
    }
    if (job.sampleAnonMemory) r.maxAnonKb = std::max(r.maxAnonKb, anonKb(pid));
    if (!r.timedOut && monotonicNs() >= deadline) {
      r.timedOut = true;
      ::kill(pid, SIGKILL);
    }
    ::usleep(2000);
  }
  r.wallSeconds = static_cast<double>(monotonicNs() - r.startNs) / 1e9;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.userSeconds = static_cast<double>(use.ru_utime.tv_sec) + static_cast<double>(use.ru_utime.tv_usec) / 1e6;
  r.systemSeconds = static_cast<double>(use.ru_stime.tv_sec) + static_cast<double>(use.ru_stime.tv_usec) / 1e6;
  r.maxRssKb = use.ru_maxrss;
  return r;
}

bool canRun(const std::string& program) {
  auto executable = [](const std::string& path) {
    struct stat st {};
    // The check for a regular file is needed because folders commonly pass the execute test as
    // well.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return executable(program);
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && executable(dir + "/" + program)) return true;
  return false;
}

std::filesystem::path scratchDir(const std::filesystem::path& parent) {
  std::filesystem::create_directories(parent);
  std::string pattern = (parent / "run-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a folder in " + parent.string() + ": " + std::strerror(errno));
  return pattern;
}

// Walks backwards from the end, so only the tail of a long output is looked at, and puts each line
// found at the front to keep the order. Blank lines do not count: "a\n\nb \n" with lines = 2 gives
// "a / b".
std::string lastWords(const std::string& text, int lines) {
  std::vector<std::string> kept;
  size_t end = text.size();
  while (end > 0 && static_cast<int>(kept.size()) < lines) {
    const size_t nl = text.rfind('\n', end - 1);
    const size_t begin = nl == std::string::npos ? 0 : nl + 1;
    std::string line = text.substr(begin, end - begin);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    line.erase(0, line.find_first_not_of(" \t"));
    if (!line.empty()) kept.insert(kept.begin(), line);
    if (begin == 0) break;
    // Steps onto the newline before this line, which leaves it out of the next one.
    end = begin - 1;
  }
  std::string out;
  for (const std::string& line : kept) out += (out.empty() ? "" : " / ") + line;
  return out;
}

}  // namespace nn::bench
