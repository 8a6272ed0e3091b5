#pragma once
// The automation console: runs text commands against a World and answers each with one line of
// JSON. The headless executable feeds it a script or standard input; the game module adds its
// own commands through addCommand. Frames run only when a command asks for them, each one of
// 1/fps real seconds, so a run is deterministic.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/console/tokenizer.h"
#include "engine/core/reflection.h"

namespace nn {

class World;
class GameObject;
class Console;

struct ConsoleOptions {
  /// Simulated frames per second; each frame advances the real clock by 1/fps s.
  double fps = 60;
};

/// What a command handler works with while it runs: the world, frames and object paths.
class CommandContext {
 public:
  /// The world the console drives.
  World& world() const { return world_; }
  /// The name of the command being run.
  const std::string& command() const { return command_; }
  /// Real seconds of one simulated frame (1/fps).
  double frameSeconds() const;
  /// Runs one frame of frameSeconds(); does nothing once the application has quit.
  void runFrame();
  /// Runs `count` frames; stops early once the application quits.
  void runFrames(std::int64_t count);
  /// The object at `path` (every form the console knows); throws CommandError naming what is missing.
  GameObject& resolve(const std::string& path) const;
  /// The a/b/c path of `object`.
  std::string pathOf(const GameObject& object) const;
  /// References as the console reads (any path form) and writes (a/b/c) them, for FieldInfo get/set.
  const RefContext& refs() const { return refs_; }
  /// Ends the run once this command has replied.
  void endRun() { endRun_ = true; }

 private:
  friend class Console;
  CommandContext(Console& console, World& world, std::string command, const RefContext& refs)
      : console_(console), world_(world), command_(std::move(command)), refs_(refs) {}
  Console& console_;
  World& world_;
  std::string command_;
  const RefContext& refs_;
  bool endRun_ = false;
};

class Console {
 public:
  /// The arguments after the command name.
  using Args = std::vector<Token>;
  /// Returns the reply fields beyond ok/frame/time/realtime (a JSON object, or null for none);
  /// throws CommandError (or FieldError) to fail with that message.
  using Handler = std::function<json(CommandContext& context, const Args& args)>;

  /// A console on `world` with every built-in command; the world must outlive it.
  explicit Console(World& world, ConsoleOptions options = {});
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Runs one command line and returns its reply ({"ok":true,...} or {"ok":false,"error":...}),
  /// or null for a blank or comment line. Never throws.
  json execute(const std::string& line);
  /// Adds command `name`, replacing one of that name; the handler checks its own arguments.
  void addCommand(std::string name, Handler handler);
  /// Same, with `usage` listing the arguments as in "PATH [DIST]" (optional ones in brackets, a
  /// trailing "..." for any number more, "" for none); the console checks the count against it.
  void addCommand(std::string name, std::string usage, Handler handler);
  /// Whether a command of that name exists.
  bool hasCommand(const std::string& name) const { return commands_.count(name) > 0; }
  /// Every command with its usage, by name.
  std::map<std::string, std::string> commandUsages() const;

  /// True once `quit` ran or the application quit by itself: the run is over.
  bool finished() const;
  /// The world the console drives.
  World& world() const { return world_; }
  /// The options it was made with (fps always positive).
  const ConsoleOptions& options() const { return options_; }
  /// A successful reply with only the common fields: ok, frame, time, realtime.
  json okReply() const;

 private:
  friend class CommandContext;
  struct Command {
    Handler handler;
    std::string usage;
    size_t minArgs = 0, maxArgs = SIZE_MAX;
    bool checked = false;
  };
  json run(const std::string& name, const Args& args);
  void addBuiltins();

  World& world_;
  ConsoleOptions options_;
  RefContext refs_;
  std::map<std::string, Command> commands_;
  bool ended_ = false;
};

/// `reply` as one line of text with "ok" first, then "error" or frame, time and realtime, then the rest.
std::string replyLine(const json& reply);

}  // namespace nn
