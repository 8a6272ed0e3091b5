#pragma once
// Starting the real nightnursery executable from a test: its environment, its output in files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace nn::test {

struct GameRun {
  int status = -1;  ///< exit code, or -1 when the game did not exit normally
  std::string out, err;
  /// Standard output split into lines.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

/// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Our environment without the variables named in `dropped` (each "NAME="), plus `added`
/// ("NAME=value"). A display is always dropped: a test never finds one by chance.
inline std::vector<std::string> childEnvironment(std::initializer_list<const char*> dropped,
                                                 const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    bool drop = false;
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}) drop |= var.rfind(name, 0) == 0;
    for (const char* name : dropped) drop |= var.rfind(name, 0) == 0;
    if (!drop) env.push_back(var);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

/// Null-terminated pointers into `strings`, for posix_spawn; valid while `strings` is unchanged.
inline std::vector<char*> argPointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

/// Runs `args` (the program looked up in PATH when it names no folder) with `env`, standard input
/// from `input` (a file), standard output and error into files in `dir`; waits for it to end.
inline GameRun runProgram(std::vector<std::string> args, std::vector<std::string> env,
                          const std::filesystem::path& input, const std::filesystem::path& dir) {
  const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  auto argv = argPointers(args);
  auto envp = argPointers(env);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  GameRun r;
  int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << args[0];
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

/// Runs NN_GAME_BINARY with `args`, as runProgram does.
inline GameRun runGame(std::vector<std::string> args, std::vector<std::string> env, const std::filesystem::path& input,
                       const std::filesystem::path& dir) {
  args.insert(args.begin(), NN_GAME_BINARY);
  return runProgram(std::move(args), std::move(env), input, dir);
}

/// NN_GAME_BINARY with `args` and `env`, its standard input and output on pipes, standard error into
/// `errFile`: commands go in one at a time and each reply is read as the game writes it, so the
/// game keeps running between them for as long as the test wants.
class GameSession {
 public:
  GameSession(std::vector<std::string> args, std::vector<std::string> env, const std::filesystem::path& errFile) {
    args.insert(args.begin(), NN_GAME_BINARY);
    int toGame[2], fromGame[2];
    if (pipe(toGame) != 0 || pipe(fromGame) != 0) {
      ADD_FAILURE() << "cannot make pipes for the game";
      return;
    }
    auto argv = argPointers(args);
    auto envp = argPointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, toGame[0], 0);
    posix_spawn_file_actions_adddup2(&files, fromGame[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&files, toGame[1]);
    posix_spawn_file_actions_addclose(&files, fromGame[0]);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) {
      ADD_FAILURE() << "cannot start " << args[0];
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&files);
    close(toGame[0]);
    close(fromGame[1]);
    in_ = toGame[1];
    out_ = fromGame[0];
  }
  ~GameSession() {
    if (pid_ > 0) kill(SIGKILL);
    closeInput();
    if (out_ >= 0) close(out_);
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Sends `line` (a newline is added) and returns the reply line, empty when none came within
  /// `timeoutMs`.
  std::string ask(const std::string& line, int timeoutMs = 60000) {
    const std::string sent = line + "\n";
    if (in_ < 0 || write(in_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return "";
    std::string reply;
    char c = 0;
    pollfd p{out_, POLLIN, 0};
    while (reply.empty() || reply.back() != '\n') {
      if (poll(&p, 1, timeoutMs) <= 0 || read(out_, &c, 1) != 1) return "";
      reply += c;
    }
    reply.pop_back();
    return reply;
  }
  /// Ends standard input: the game ends its run as at the end of a script.
  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  /// Sends `signal` and waits for the game to end; returns its wait status.
  int kill(int signal) {
    ::kill(pid_, signal);
    return wait();
  }
  /// Waits for the game to end; returns its wait status.
  int wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

}  // namespace nn::test
