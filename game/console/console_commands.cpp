#include "game/console/console_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/console/console.h"
#include "engine/console/values.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "game/interaction/layers.h"
#include "game/navigation/player_walk.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_state_json.h"

namespace nn {

namespace {

PlayerRig playerRig(CommandContext& ctx) {
  try {
    return PlayerRig::find(ctx.world());
  } catch (const std::runtime_error& e) {
    throw CommandError(e.what());
  }
}

void placePlayer(PlayerRig& rig, Vec3 feet) {
  if (rig.controller)
    rig.controller->teleport(feet);
  else
    rig.player->setPosition(feet);
}

float number(const Token& t, const char* what) { return static_cast<float>(numberArg(t, what, -1e6, 1e6)); }

// Layers that stand in the way of the player's body and its view.
constexpr std::uint32_t solidMask() { return layers::kAimMask; }
// How far the standing spot may lie above or below the player's feet and still be its floor.
constexpr float kFloorTolerance = 0.35f;

// A place on the floor `dist` from the target along `dirAngle` where the body fits and the target is
// in sight; nullopt when there is none.
std::optional<Vec3> standingSpot(World& w, const PlayerRig& rig, GameObject& target, Vec3 point, float dist,
                                 float angle) {
  PhysicsSystem& ps = w.physics();
  Vec3 flatDir{std::sin(angle), 0, std::cos(angle)};
  Vec3 probe = point + flatDir * dist;
  float radius = rig.controller ? rig.controller->radius : 0.35f;
  float height = rig.controller ? rig.controller->height : 1.8f;
  // The floor under the spot: the first solid surface below head height above the target.
  Vec3 from{probe.x, std::max(point.y, rig.player->position().y) + 1.0f, probe.z};
  auto floor = ps.raycast(from, {0, -1, 0}, 10.0f, solidMask());
  if (!floor || floor->normal.y < 0.7f) return std::nullopt;
  Vec3 feet = floor->point;
  // The floor the player stands on, not the top of a sofa or a table beside the target.
  if (std::fabs(feet.y - rig.player->position().y) > kFloorTolerance) return std::nullopt;
  Vec3 centre = feet + Vec3{0, height * 0.5f + 0.02f, 0};
  if (!ps.raw().overlapCapsule(radius, height, centre, solidMask()).empty()) return std::nullopt;
  if (!seesTarget(w, rig, target, feet, point)) return std::nullopt;
  return feet;
}

json cmdAim(CommandContext& ctx, const Console::Args& args) {
  GameObject& target = ctx.resolve(args[0].text);
  PlayerRig rig = playerRig(ctx);
  aimAt(rig, aimPoint(target));
  ctx.runFrame();
  return nullptr;
}

json cmdTeleport(CommandContext& ctx, const Console::Args& args) {
  GameObject& target = ctx.resolve(args[0].text);
  float dist = args.size() > 1 ? number(args[1], "DIST") : 1.5f;
  if (dist < 0) throw CommandError("DIST must not be negative");
  PlayerRig rig = playerRig(ctx);
  Vec3 point = aimPoint(target);
  Vec3 away = rig.player->position() - point;
  float start = (std::fabs(away.x) + std::fabs(away.z) > 1e-4f) ? std::atan2(away.x, away.z) : 0.0f;
  // The side the player is on first, then ever wider turns either way.
  std::optional<Vec3> spot;
  for (int k = 0; k <= 12 && !spot; ++k) {
    for (int sign : {1, -1}) {
      if (k == 0 && sign < 0) continue;
      spot = standingSpot(ctx.world(), rig, target, point, dist, start + sign * k * (kPi / 12));
      if (spot) break;
    }
  }
  if (!spot) throw CommandError("no free floor " + std::to_string(dist) + " units from " + args[0].text);
  placePlayer(rig, *spot);
  aimAt(rig, point);
  ctx.runFrame();
  return {{"position", json::array({spot->x, spot->y, spot->z})}};
}

json cmdMove(CommandContext& ctx, const Console::Args& args) {
  Vec3 at{number(args[0], "X"), number(args[1], "Y"), number(args[2], "Z")};
  PlayerRig rig = playerRig(ctx);
  placePlayer(rig, at);
  ctx.runFrame();
  return nullptr;
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

// Walks the player to within `reach` of PATH the way a player does: move axis forward, turning
// toward the next point of the planned path every frame.
json cmdWalk(CommandContext& ctx, const Console::Args& args) {
  GameObject& target = ctx.resolve(args[0].text);
  float reach = args.size() > 1 ? number(args[1], "REACH") : 2.2f;
  if (reach <= 0) throw CommandError("REACH must be positive");
  PlayerRig rig = playerRig(ctx);
  if (!rig.controller) throw CommandError("the player has no CharacterController");
  World& w = ctx.world();
  WalkOptions options;
  options.reach = reach;
  // Frames bound the walk too, for a paused game whose clock stands still.
  options.maxFrames = static_cast<std::int64_t>(std::ceil(options.timeout / ctx.frameSeconds())) + 1;
  PlayerWalk walk(w, rig, target, options);
  if (walk.state() == PlayerWalk::State::NoPath) throw CommandError("no path to " + args[0].text);
  while (walk.step() == PlayerWalk::State::Walking) ctx.runFrame();
  if (walk.state() == PlayerWalk::State::TimedOut) {
    if (w.app().quitRequested()) throw CommandError("the application quit during the walk");
    ctx.runFrame();
    throw CommandError("timed out after " + seconds(walk.seconds()) + " s");
  }
  aimAt(rig, walk.targetPoint());
  ctx.runFrame();
  double took = walk.seconds();
  return {{"reached", true}, {"seconds", std::round(took * 1000) / 1000}};
}

json cmdState(CommandContext&, const Console::Args&) { return {{"state", gameStateJson()}}; }

json cmdSetState(CommandContext& ctx, const Console::Args& args) {
  (void)ctx;
  json value = parseValue(args[1]).value;
  std::string error;
  if (!setGameStateField(args[0].text, value, error)) throw CommandError(error);
  return nullptr;
}

json cmdEvents(CommandContext&, const Console::Args& args) {
  std::size_t from = args.empty() ? 0 : static_cast<std::size_t>(integerArg(args[0], "I", 0, INT32_MAX));
  return {{"events", analyticsService().events(from)}};
}

}  // namespace

void addGameCommands(Console& console) {
  console.addCommand("aim", "PATH", cmdAim);
  console.addCommand("teleport", "PATH [DIST]", cmdTeleport);
  console.addCommand("move", "X Y Z", cmdMove);
  console.addCommand("walk", "PATH [REACH]", cmdWalk);
  console.addCommand("state", "", cmdState);
  console.addCommand("setstate", "FIELD VALUE", cmdSetState);
  console.addCommand("events", "[I]", cmdEvents);
}

}  // namespace nn
