// Commands that run frames or change how the run goes: scenes, time, input, quitting.
#include <cmath>

#include "engine/console/builtin_commands.h"
#include "engine/console/console.h"
#include "engine/console/values.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace nn {

namespace {

// A synchronous load becomes active at the end of the next frame; more means something keeps it back.
constexpr int kLoadFrameLimit = 600;

json loadScene(CommandContext& ctx, const Console::Args& args) {
  const std::string& name = args[0].text;
  World& world = ctx.world();
  std::string error;
  if (!world.loadScene(name, &error)) throw CommandError(error);
  // The load always takes effect at the end of a frame, so even a reload of the active scene runs one.
  for (int i = 0; i < kLoadFrameLimit && !world.quitting(); ++i) {
    ctx.runFrame();
    if (world.activeScene() == name) break;
  }
  if (world.activeScene() != name)
    throw CommandError("scene '" + name + "' did not become active (active: '" + world.activeScene() + "')");
  return {{"scene", world.activeScene()}};
}

json wait(CommandContext& ctx, const Console::Args& args) {
  double seconds = numberArg(args[0], "SECONDS", 0, 1e6);
  // Counted up front so the number of frames does not depend on rounding in the clock's sum.
  auto frames = static_cast<std::int64_t>(std::ceil(seconds / ctx.frameSeconds() - 1e-6));
  ctx.runFrames(frames);
  return nullptr;
}

Reachability reachabilityArg(const Token& t) {
  for (Reachability r : {Reachability::NotReachable, Reachability::CarrierData, Reachability::LocalAreaNetwork})
    if (t.text == reachabilityName(r)) return r;
  throw CommandError("expected none, carrier or lan, got '" + t.text + "'");
}

}  // namespace

void addFlowCommands(Console& console) {
  console.addCommand("scene", "", [](CommandContext& ctx, const Console::Args&) -> json {
    return {{"scene", ctx.world().activeScene()}};
  });
  console.addCommand("load", "NAME", loadScene);
  console.addCommand("step", "[N]", [](CommandContext& ctx, const Console::Args& args) -> json {
    ctx.runFrames(args.empty() ? 1 : integerArg(args[0], "N", 0, 1'000'000'000));
    return nullptr;
  });
  console.addCommand("wait", "SECONDS", wait);
  console.addCommand("press", "BUTTON", [](CommandContext& ctx, const Console::Args& args) -> json {
    Input& input = ctx.world().input();
    input.queueButton(args[0].text, true);
    ctx.runFrame();
    // The release takes effect in the frame after, so the press is seen for exactly one frame.
    input.queueButton(args[0].text, false);
    return nullptr;
  });
  console.addCommand("keyup", "KEY", [](CommandContext& ctx, const Console::Args& args) -> json {
    ctx.world().input().queueKey(args[0].text, false);
    ctx.runFrame();
    return nullptr;
  });
  console.addCommand("click", "PATH", [](CommandContext& ctx, const Console::Args& args) -> json {
    GameObject& target = ctx.resolve(args[0].text);
    std::string error;
    if (!ctx.world().ui().click(target, error)) throw CommandError(error);
    ctx.runFrame();
    return nullptr;
  });
  console.addCommand("network", "none|carrier|lan", [](CommandContext& ctx, const Console::Args& args) -> json {
    Reachability r = reachabilityArg(args[0]);
    ctx.world().app().setReachabilityProvider([r] { return r; });
    return {{"network", reachabilityName(r)}};
  });
  console.addCommand("quit", "", [](CommandContext& ctx, const Console::Args&) -> json {
    ctx.world().quit();
    ctx.endRun();
    return nullptr;
  });
  console.addCommand("help", "", [&console](CommandContext&, const Console::Args&) -> json {
    json commands = json::object();
    for (auto& [name, usage] : console.commandUsages()) {
      commands[name] = usage.empty() ? name : name + " " + usage;
    }
    return {{"commands", commands}};
  });
}

}  // namespace nn
