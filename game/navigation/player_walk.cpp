/*
 * Plans a route once, then turns it into player input frame by frame. Either constructor searches
 * a temporary NavGrid and keeps only the resulting floor points, so a scene change during the walk
 * does not alter the route. Each step() drops the points already reached, turns the view and
 * writes the move axis for the coming frame. Once the state leaves Walking it stays as it is. The
 * free functions supply the angle arithmetic and the sight test that decides where a walk to an
 * object may end.
 */
#include "game/navigation/player_walk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "game/interaction/layers.h"
#include "game/interaction/simple_grab_system.h"
#include "game/navigation/navigation.h"

namespace nn {

PlayerRig PlayerRig::find(World& world) {
  PlayerRig rig;
  rig.player = world.findWithTag("Player");
  if (!rig.player) throw std::runtime_error("no object tagged \"Player\"");
  rig.controller = rig.player->getComponent<CharacterController>();
  if (rig.controller && rig.controller->camera) rig.camera = rig.controller->camera.get();
  // Reached without a controller, or when the controller names no camera.
  if (!rig.camera)
    if (Camera* cam = rig.player->getComponentInChildren<Camera>()) rig.camera = &cam->object();
  if (!rig.camera) throw std::runtime_error("the player has no camera");
  return rig;
}

float PlayerRig::eyeHeight() const { return camera->position().y - player->position().y; }

NavSettings PlayerRig::navSettings() const {
  NavSettings s;
  if (controller) {
    s.radius = controller->radius;
    s.height = controller->height;
  }
  // The player's position counts as its feet, so a plan keeps to the floor level the player stands
  // on when it is made.
  s.floorY = player->position().y;
  // The same layers seesTarget() casts against, so what stops the aim also stops the walk.
  s.mask = layers::kAimMask;
  return s;
}

Vec3 aimPoint(GameObject& target) {
  // The collider's centre is in its object's local space and has to be brought into world space.
  if (Collider* c = target.getComponent<Collider>()) return target.transformPoint(c->center);
  if (Collider* c = target.getComponentInChildren<Collider>()) return c->object().transformPoint(c->center);
  return target.position();
}

LookAngles lookToward(const PlayerRig& rig, Vec3 point) {
  Vec3 d = point - rig.camera->position();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // Yaw is measured from +Z toward +X, hence x before z: an offset of (1, 0, 1) gives yaw 45,
  // pitch 0. Dividing height by the flat distance keeps pitch within -90..90.
  return {std::atan2(d.x, d.z) * kRadToDeg, std::atan2(d.y, flat) * kRadToDeg};
}

void setLook(PlayerRig& rig, LookAngles look) {
  if (rig.controller) {
    rig.controller->setLook(look.yaw, look.pitch);
  } else {
    rig.player->setRotation(Quat::euler({0, look.yaw, 0}));
    // Pitch counts up as positive here, while a positive rotation about x tips the view down,
    // hence the sign.
    rig.camera->setLocalRotation(Quat::euler({-look.pitch, 0, 0}));
  }
}

LookAngles currentLook(const PlayerRig& rig) {
  if (rig.controller) return {rig.controller->yaw(), rig.controller->pitch()};
  Vec3 f = rig.camera->forward();
  // Rounding can push f.y just past 1, where asin would return NaN.
  return {std::atan2(f.x, f.z) * kRadToDeg, std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg};
}

void aimAt(PlayerRig& rig, Vec3 point) { setLook(rig, lookToward(rig, point)); }

namespace {

// `to - from` in degrees, the short way round (-180..180].
float angleDelta(float from, float to) {
  // fmod keeps the sign of the difference, so one correction is enough: 350 to 10 gives -340, then
  // +20; 10 to 350 gives 340, then -20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

LookAngles turnToward(LookAngles from, LookAngles to, float maxDegrees) {
  float dy = std::clamp(angleDelta(from.yaw, to.yaw), -maxDegrees, maxDegrees);
  float dp = std::clamp(to.pitch - from.pitch, -maxDegrees, maxDegrees);
  // The yaw is not wrapped: 350 turned toward 10 by up to 30 degrees becomes 370. Comparisons
  // therefore have to go through angleDelta().
  return {from.yaw + dy, from.pitch + dp};
}

bool facesWithin(LookAngles a, LookAngles b, float degrees) {
  return std::fabs(angleDelta(a.yaw, b.yaw)) < degrees && std::fabs(a.pitch - b.pitch) < degrees;
}

bool seesTarget(World& world, const PlayerRig& rig, GameObject& target, Vec3 feet, Vec3 point) {
  // The eye is placed over `feet`, not taken from the camera, so a floor point can be judged
  // before the player stands there.
  Vec3 eye = feet + Vec3{0, rig.eyeHeight(), 0};
  Vec3 toTarget = point - eye;
  float len = length(toTarget);
  // With the eye on the point there is no direction left to cast along.
  if (len <= 1e-3f) return true;
  auto hit = world.physics().raycast(eye, toTarget, len, layers::kAimMask);
  // A clear ray, a hit on the target or one of its children, or a hit within 0.02 units of the
  // point all count as sight. The last case accepts a surface lying right at the point.
  return !hit || hit->object == &target || (hit->object && hit->object->isDescendantOf(target)) ||
         hit->distance >= len - 0.02f;
}

bool usableSpot(World& world, const PlayerRig& rig, GameObject& target, Vec3 feet, Vec3 point) {
  Vec3 eye = feet + Vec3{0, rig.eyeHeight(), 0};
  // The 0.15 units held back keep the point within pick range when the player stops up to that far
  // from the tested spot. The distance is compared first, which spares the raycast for spots out
  // of range.
  return length(point - eye) <= SimpleGrabSystem::kPickRange - 0.15f && seesTarget(world, rig, target, feet, point);
}

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

PlayerWalk::PlayerWalk(World& world, const PlayerRig& rig, GameObject& target, WalkOptions options)
    : world_(world), rig_(rig), options_(options), point_(aimPoint(target)), started_(world.clock().time()) {
  NavGrid grid(world, rig.navSettings());
  // The search calls the condition only during this constructor; `target` is not stored, so the
  // walk does not follow it if it moves.
  path_ = grid.findPath(rig.player->position(), point_, options.reach,
                        [&](Vec3 feet) { return usableSpot(world, rig_, target, feet, point_); });
  if (path_.empty()) state_ = State::NoPath;
}

PlayerWalk::PlayerWalk(World& world, const PlayerRig& rig, Vec3 point, WalkOptions options)
    : world_(world), rig_(rig), options_(options), point_(point), started_(world.clock().time()) {
  NavGrid grid(world, rig.navSettings());
  // Any walkable floor within reach will do, as there is no object that has to be in sight.
  path_ = grid.findPath(rig.player->position(), point_, options.reach, [](Vec3) { return true; });
  if (path_.empty()) state_ = State::NoPath;
}

double PlayerWalk::seconds() const { return world_.clock().time() - started_; }

void PlayerWalk::halt(State s) {
  world_.input().setMoveAxis({0, 0});
  state_ = s;
}

void PlayerWalk::stop() {
  // A walk that has already ended keeps its result.
  if (state_ == State::Walking) halt(State::TimedOut);
}

float PlayerWalk::frameStride() const {
  // A stride of 0 leaves the tolerances in step() at their minimum and turns off its limit on
  // overshooting.
  if (!rig_.controller) return 0;
  // The walker moves in physics steps, so a frame shorter than one moves a whole step or nothing.
  const double seconds = std::max(static_cast<double>(world_.clock().deltaTime()), world_.clock().fixedStep());
  return rig_.controller->walkSpeed * static_cast<float>(seconds);
}

PlayerWalk::State PlayerWalk::step() {
  if (state_ != State::Walking) return state_;
  // Up to a stride of 0.8 units the fixed tolerances 0.2 and 0.08 hold; a stride of 1 widens them
  // to 0.25 and 0.1.
  const float stride = frameStride();
  // Corners may be cut a little; the last point is where the target was seen from, so hit it
  // closely. A long frame lands less precisely, so both widen a little with its stride.
  const float waypointReached = std::max(0.2f, 0.25f * stride), endReached = std::max(0.08f, 0.1f * stride);
  Vec3 at = rig_.player->position();
  // Several points can fall in one frame, among them the start cell the player already stands in.
  while (next_ < path_.size() &&
         flatDistance(at, path_[next_]) < (next_ + 1 == path_.size() ? endReached : waypointReached))
    ++next_;
  if (next_ >= path_.size()) {
    halt(State::Arrived);
    return state_;
  }
  // Checked after arrival, so reaching the end in the very frame the time runs out still counts as
  // Arrived. With maxFrames 3, three frames are steered and the fourth call ends the walk.
  if (world_.app().quitRequested() || seconds() > options_.timeout ||
      (options_.maxFrames > 0 && ++frames_ > options_.maxFrames)) {
    halt(State::TimedOut);
    return state_;
  }
  Vec3 d = path_[next_] - at;
  LookAngles look = currentLook(rig_);
  // Only the yaw follows the route; the pitch stays where it was.
  LookAngles want{std::atan2(d.x, d.z) * kRadToDeg, look.pitch};
  float off = 0;
  if (options_.turnRate > 0) {
    const double now = world_.clock().realTime();
    // The first step has no earlier time to compare with and assumes 1/60 s: at a rate of 180 that
    // is a turn of 3 degrees.
    const double dt = lastReal_ < 0 ? 1.0 / 60 : std::clamp(now - lastReal_, 0.0, kLongestTurnStep);
    lastReal_ = now;
    LookAngles turned = turnToward(look, want, options_.turnRate * static_cast<float>(dt));
    // What remains after this frame's turn decides below whether the player may already move.
    off = std::fabs(angleDelta(turned.yaw, want.yaw));
    want = turned;
  }
  setLook(rig_, want);
  // Slow down for the last stretch so the player stops on the spot instead of overshooting it.
  float ahead = flatDistance(at, path_[next_]);
  bool last = next_ + 1 == path_.size();
  // Full speed down to 0.5 units from the end, half at 0.25, and no less than 0.3 from this rule,
  // so the approach does not fade to a crawl.
  float speed = last ? std::clamp(ahead / 0.5f, 0.3f, 1.0f) : 1.0f;
  // A frame longer than the way to the next point would step past it: go only that far.
  if (stride > 0) speed = std::min(speed, ahead / stride);
  world_.input().setMoveAxis({0, off > options_.turnInPlace ? 0.0f : speed});
  return state_;
}

}  // namespace nn
