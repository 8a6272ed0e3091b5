/*
 * Runs text commands against a world and answers them with JSON replies. execute() splits a line
 * into tokens; run() finds the command, checks the argument count and calls the handler with a
 * fresh CommandContext, through which it steps frames and resolves paths. Standard exceptions from
 * a handler become replies with `ok` false. Once the world is quitting or a handler has ended the
 * run, further commands are refused. replyLine() turns a reply into text with the common keys
 * first.
 */
#include "engine/console/console.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>

#include "engine/console/builtin_commands.h"
#include "engine/console/paths.h"
#include "engine/console/values.h"
#include "engine/core/world.h"

namespace nn {

// ---- context ---------------------------------------------------------------------------------

double CommandContext::frameSeconds() const { return 1.0 / console_.options_.fps; }

void CommandContext::runFrame() {
  if (world_.quitting()) return;
  world_.frame(frameSeconds());
}

void CommandContext::runFrames(std::int64_t count) {
  // Quitting is tested before each frame, so a quit during the third of ten frames leaves the
  // other seven unrun.
  for (std::int64_t i = 0; i < count && !world_.quitting(); ++i) world_.frame(frameSeconds());
}

GameObject& CommandContext::resolve(const std::string& path) const {
  std::string error;
  GameObject* o = findObjectAt(world_, path, error);
  if (!o) throw CommandError(error);
  return *o;
}

std::string CommandContext::pathOf(const GameObject& object) const { return object.path(); }

// ---- console ---------------------------------------------------------------------------------

Console::Console(World& world, ConsoleOptions options)
    : world_(world), options_(options), refs_(consoleRefContext(world)) {
  // The negated test also catches NaN, for which every ordered comparison is false, so
  // frameSeconds() divides by a positive number.
  if (!(options_.fps > 0)) options_.fps = 60;
  addBuiltins();
}

Console::~Console() = default;

void Console::addBuiltins() {
  addFlowCommands(*this);
  addObjectCommands(*this);
  addServiceCommands(*this);
}

// Commands added without a usage string skip the count check, so their handlers must check the
// size of args themselves.
void Console::addCommand(std::string name, Handler handler) {
  commands_[std::move(name)] = Command{std::move(handler), "", 0, SIZE_MAX, false};
}

// The limits come from the words of the usage: a leading bracket marks an optional one, and a
// trailing "..." lifts the upper limit and ends the scan. "PATH NAME" gives 2 and 2, "[PATH]
// [DEPTH]" gives 0 and 2.
void Console::addCommand(std::string name, std::string usage, Handler handler) {
  Command c{std::move(handler), std::move(usage), 0, 0, true};
  // Reads c.usage because the `usage` parameter has already been moved from.
  std::istringstream words(c.usage);
  std::string w;
  while (words >> w) {
    if (w.ends_with("...")) {
      c.maxArgs = SIZE_MAX;
      if (w.front() != '[') ++c.minArgs;
      break;
    }
    ++c.maxArgs;
    // Arguments go by position, so a required word makes those before it required too: "[A] B"
    // gives 2 and 2.
    if (w.front() != '[') c.minArgs = c.maxArgs;
  }
  commands_[std::move(name)] = std::move(c);
}

std::map<std::string, std::string> Console::commandUsages() const {
  std::map<std::string, std::string> out;
  for (auto& [name, c] : commands_) out[name] = c.usage;
  return out;
}

bool Console::finished() const { return ended_ || world_.quitting(); }

json Console::okReply() const {
  return {{"ok", true},
          {"frame", world_.clock().frameCount()},
          {"time", roundSeconds(world_.clock().time())},
          {"realtime", roundSeconds(world_.clock().realTime())}};
}

json Console::execute(const std::string& line) {
  // Null means there was no command at all, which callers must tell apart from a failed one.
  if (isBlankOrComment(line)) return nullptr;
  std::vector<Token> tokens;
  try {
    tokens = tokenize(line);
  } catch (const std::exception& e) {
    return {{"ok", false}, {"error", e.what()}};
  }
  std::string name = tokens.front().text;
  tokens.erase(tokens.begin());
  return run(name, tokens);
}

json Console::run(const std::string& name, const Args& args) {
  auto fail = [&](const std::string& message) { return json{{"ok", false}, {"error", message}}; };
  auto it = commands_.find(name);
  // Tested before finished(), so a misspelt name is reported as unknown even after the run has
  // ended.
  if (it == commands_.end()) return fail("unknown command '" + name + "' (help lists the commands)");
  const Command& command = it->second;
  if (finished()) return fail(name + ": the run has ended (the application quit)");
  if (command.checked && (args.size() < command.minArgs || args.size() > command.maxArgs)) {
    std::string usage = command.maxArgs == 0 ? name + " takes no arguments" : "usage: " + name + " " + command.usage;
    return fail(fmt::format("{}: wrong number of arguments ({}); {}", name, args.size(), usage));
  }
  CommandContext context(*this, world_, name, refs_);
  try {
    // The handler may replace the command table (a command adding commands); keep it alive.
    Handler handler = command.handler;
    json extra = handler(context, args);
    // Built after the handler returns, so frame and time include the frames it ran.
    json reply = okReply();
    // An object's keys are merged into the reply and replace common keys of the same name; other
    // results go under `value`, and null adds nothing.
    if (extra.is_object()) {
      for (auto f = extra.begin(); f != extra.end(); ++f) reply[f.key()] = f.value();
    } else if (!extra.is_null()) {
      reply["value"] = extra;
    }
    // Reached only when the handler did not throw, so a failing command cannot end the run through
    // endRun_.
    if (context.endRun_) ended_ = true;
    return reply;
  } catch (const CommandError& e) {
    return fail(name + ": " + e.what());
  } catch (const FieldError& e) {
    return fail(name + ": " + e.what());
  } catch (const std::exception& e) {
    return fail(name + " failed: " + e.what());
  }
}

std::string replyLine(const json& reply) {
  if (!reply.is_object()) return reply.dump();
  // Replacement of bad UTF-8 keeps one reply per line even for odd object names.
  auto text = [](const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); };
  constexpr std::string_view kLeading[] = {"ok", "error", "frame", "time", "realtime"};
  // Written field by field: a copy into an ordered value would copy every nested value first.
  std::string out = "{";
  auto add = [&](const std::string& key, const json& value) {
    // For the first field `out` holds just the brace, so no comma is written.
    if (out.size() > 1) out += ',';
    out += text(key);
    out += ':';
    out += text(value);
  };
  // Absent keys are skipped: a failed reply from run() has only `ok` and `error`.
  for (std::string_view key : kLeading)
    if (auto it = reply.find(key); it != reply.end()) add(it.key(), it.value());
  for (auto it = reply.begin(); it != reply.end(); ++it)
    if (std::find(std::begin(kLeading), std::end(kLeading), it.key()) == std::end(kLeading)) add(it.key(), it.value());
  return out + '}';
}

}  // namespace nn
