#include "game/console_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/console/console.h"
#include "engine/console/values.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "game/layers.h"
#include "game/navigation.h"
#include "game/simple_grab_system.h"
#include "platform/analytics/analytics_service.h"
#include "state/game_state_json.h"

namespace nn {

namespace {

struct PlayerRig {
  GameObject* player = nullptr;
  CharacterController* controller = nullptr;
  GameObject* camera = nullptr;
};

PlayerRig playerRig(CommandContext& ctx) {
  PlayerRig rig;
  rig.player = ctx.world().findWithTag("Player");
  if (!rig.player) throw CommandError("no object tagged \"Player\"");
  rig.controller = rig.player->getComponent<CharacterController>();
  if (rig.controller && rig.controller->camera) rig.camera = rig.controller->camera.get();
  if (!rig.camera)
    if (Camera* cam = rig.player->getComponentInChildren<Camera>()) rig.camera = &cam->object();
  if (!rig.camera) throw CommandError("the player has no camera");
  return rig;
}

// The point aiming goes for: the centre of the object's collider, else its position.
Vec3 aimPoint(GameObject& target) {
  if (Collider* c = target.getComponent<Collider>()) return target.transformPoint(c->center);
  if (Collider* c = target.getComponentInChildren<Collider>()) return c->object().transformPoint(c->center);
  return target.position();
}

// Turns the player (yaw) and its camera (pitch) so the screen centre looks at `point`.
void aimAt(PlayerRig& rig, Vec3 point) {
  Vec3 d = point - rig.camera->position();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  float pitchUp = std::atan2(d.y, flat) * kRadToDeg;
  if (rig.controller) {
    rig.controller->setLook(yaw, pitchUp);
  } else {
    rig.player->setRotation(Quat::euler({0, yaw, 0}));
    rig.camera->setLocalRotation(Quat::euler({-pitchUp, 0, 0}));
  }
}

void placePlayer(PlayerRig& rig, Vec3 feet) {
  if (rig.controller) rig.controller->teleport(feet);
  else rig.player->setPosition(feet);
}

float number(const Token& t, const char* what) { return static_cast<float>(numberArg(t, what, -1e6, 1e6)); }

// Layers that stand in the way of the player's body and its view.
constexpr std::uint32_t solidMask() { return layers::kAimMask; }
// How far the standing spot may lie above or below the player's feet and still be its floor.
constexpr float kFloorTolerance = 0.35f;

// Sight from an eye at `feet` to the target's aim point, nothing solid of another object in
// between (a wall in front of a switch on it included).
bool seesTarget(World& w, const PlayerRig& rig, GameObject& target, Vec3 feet, Vec3 point) {
  Vec3 eye = feet + Vec3{0, rig.camera->position().y - rig.player->position().y, 0};
  Vec3 toTarget = point - eye;
  float len = length(toTarget);
  if (len <= 1e-3f) return true;
  auto hit = w.physics().raycast(eye, toTarget, len, solidMask());
  return !hit || hit->object == &target || (hit->object && hit->object->isDescendantOf(target)) ||
         hit->distance >= len - 0.02f;
}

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

// A place to walk to: the target in sight and within the hand's reach, so the action button works there.
bool usableSpot(World& w, const PlayerRig& rig, GameObject& target, Vec3 feet, Vec3 point) {
  Vec3 eye = feet + Vec3{0, rig.camera->position().y - rig.player->position().y, 0};
  return length(point - eye) <= SimpleGrabSystem::kPickRange - 0.15f && seesTarget(w, rig, target, feet, point);
}

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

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
  Vec3 point = aimPoint(target);
  NavSettings settings;
  settings.radius = rig.controller->radius;
  settings.height = rig.controller->height;
  settings.floorY = rig.player->position().y;
  settings.mask = solidMask();
  NavGrid grid(w, settings);
  std::vector<Vec3> path = grid.findPath(rig.player->position(), point, reach,
                                         [&](Vec3 feet) { return usableSpot(w, rig, target, feet, point); });
  if (path.empty()) throw CommandError("no path to " + args[0].text);

  constexpr double kTimeout = 30.0;
  constexpr float kWaypointReached = 0.2f, kEndReached = 0.08f;
  const double started = w.clock().time();
  // Frames bound the walk too, for a paused game whose clock stands still.
  const auto maxFrames = static_cast<std::int64_t>(std::ceil(kTimeout / ctx.frameSeconds())) + 1;
  std::int64_t frames = 0;
  std::size_t next = 0;  // the start cell first: the player may stand off its centre
  Input& input = w.input();
  for (;;) {
    Vec3 at = rig.player->position();
    // Corners may be cut a little; the last point is where the target was seen from, so hit it closely.
    while (next < path.size() &&
           flatDistance(at, path[next]) < (next + 1 == path.size() ? kEndReached : kWaypointReached))
      ++next;
    if (next >= path.size()) break;
    if (w.app().quitRequested()) {
      input.setMoveAxis({0, 0});
      throw CommandError("the application quit during the walk");
    }
    if (w.clock().time() - started > kTimeout || ++frames > maxFrames) {
      input.setMoveAxis({0, 0});
      ctx.runFrame();
      throw CommandError("timed out after " + seconds(w.clock().time() - started) + " s");
    }
    Vec3 d = path[next] - at;
    rig.controller->setLook(std::atan2(d.x, d.z) * kRadToDeg, rig.controller->pitch());
    // Slow down for the last stretch so the player stops on the spot instead of overshooting it.
    float ahead = flatDistance(at, path[next]);
    bool last = next + 1 == path.size();
    input.setMoveAxis({0, last ? std::clamp(ahead / 0.5f, 0.3f, 1.0f) : 1.0f});
    ctx.runFrame();
  }
  input.setMoveAxis({0, 0});
  aimAt(rig, point);
  ctx.runFrame();
  double took = w.clock().time() - started;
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
