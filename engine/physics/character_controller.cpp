#include "engine/physics/character_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/outline.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace nn {

namespace {

using SweepHit = physics::PhysicsWorld::SweepHit;

constexpr Vec3 kUp{0, 1, 0};
// Gap kept between the capsule and what it touches, so the next sweep starts outside.
constexpr float kSkin = 0.005f;
// Motions shorter than this are not swept.
constexpr float kMinMove = 1e-5f;
// Collide-and-slide iterations per move.
constexpr int kMaxSlides = 3;
// A step counts only if the raised capsule gets at least this far.
constexpr float kMinStepAdvance = 1e-3f;
// Rounded edge contacts flatter than this may stand on the face behind them; steeper ones slide off.
constexpr float kEdgeMinNormalY = 0.3f;
// The probe that finds the face behind an edge contact: how far past the contact, from how high.
constexpr float kEdgeProbeInset = 0.02f, kEdgeProbeRise = 0.05f;

float wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  return w >= 360.0f ? 0.0f : w;
}

float wrap180(float deg) {
  float w = wrap360(deg);
  return w > 180.0f ? w - 360.0f : w;
}

bool finite(float v) { return std::isfinite(v); }

physics::BodyId bodyIdOf(std::uint64_t key) {
  return {static_cast<std::uint32_t>(key & 0xffffffffu), static_cast<std::uint32_t>(key >> 32)};
}

// The nearest enabled rigid body on the object or above it: the one its colliders move with.
RigidBody* ownBody(GameObject& o) {
  for (GameObject* p = &o; p; p = p->parent())
    if (RigidBody* b = p->getComponent<RigidBody>(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace

// The capsule and filters of one move, gathered once.
struct CharacterController::Query {
  CharacterController& owner;
  PhysicsSystem& system;
  physics::PhysicsWorld& raw;
  RigidBody* body;
  physics::BodyId self;
  float radius, height;
  std::uint32_t mask;

  std::optional<SweepHit> sweep(Vec3 from, Vec3 to) {
    auto hit = raw.sweepCapsule(radius, height, from, to, mask, self);
    if (hit && !owner.warnedSelf_) checkSelf(hit->colliderId);
    return hit;
  }

  // True for a collider carried by the player (its own object or below).
  bool isSelf(std::uint64_t colliderId) const {
    Collider* c = system.colliderById(colliderId);
    return c && c->object().isDescendantOf(owner.object());
  }

  void checkSelf(std::uint64_t colliderId) {
    Collider* c = system.colliderById(colliderId);
    if (!c || !c->object().isDescendantOf(owner.object())) return;
    // A collider of the player's own body not yet in the physics world is a passing state, not a setup fault.
    if (body && c->attachedBody() == body) return;
    owner.warnOnce(owner.warnedSelf_,
                   fmt::format("CharacterController on '{}' bumps into its own collider on '{}': put that object on a "
                               "layer outside collisionMask (or under the player's RigidBody)",
                               owner.object().path(), c->object().path()));
  }

  // A collider of a simulated body: something loose that gets pushed about, never a place to stand.
  bool isLoose(std::uint64_t colliderId) const {
    Collider* c = system.colliderById(colliderId);
    RigidBody* b = c ? c->attachedBody() : nullptr;
    return b && !b->isKinematic;
  }

  // Penetrates a collider that is not the player's own. Loose bodies do not count: the simulation
  // pushes them out of the player's body, and climbing out of one would lift the player onto it.
  bool overlapsOther(Vec3 c) const {
    for (std::uint64_t id : raw.overlapCapsule(radius, height, c, mask, self))
      if (!isSelf(id) && !isLoose(id)) return true;
    return false;
  }
};

const char* CharacterController::settingsProblem() const {
  if (!finite(radius) || radius <= 0) return "radius must be a positive number";
  if (!finite(height) || height < 2 * radius) return "height must be at least twice the radius";
  if (!finite(stepOffset) || stepOffset < 0 || stepOffset >= height)
    return "stepOffset must be 0 or more and below the height";
  if (!finite(slopeLimit) || slopeLimit < 0 || slopeLimit > 90) return "slopeLimit must be within 0..90 degrees";
  if (!finite(walkSpeed) || !finite(gravity) || !finite(lookSensitivity))
    return "walkSpeed, gravity and lookSensitivity must be numbers";
  if (!finite(minPitch) || !finite(maxPitch) || minPitch > maxPitch) return "minPitch must not exceed maxPitch";
  return nullptr;
}

bool CharacterController::checkSettings() {
  const char* problem = settingsProblem();
  if (problem && problem != reportedProblem_)
    world().log().error(
        fmt::format("CharacterController on '{}': {}; it stands still until fixed", object().path(), problem));
  reportedProblem_ = problem;
  return !problem;
}

void CharacterController::warnOnce(bool& flag, const std::string& text) {
  if (flag) return;
  flag = true;
  world().log().warning(text);
}

CharacterController::Query CharacterController::makeQuery() {
  PhysicsSystem& ps = world().physics();
  RigidBody* rb = ownBody(object());
  if (rb && !rb->isKinematic && !warnedDynamic_)
    warnOnce(warnedDynamic_, fmt::format("CharacterController on '{}': its RigidBody should be kinematic, or the "
                                         "simulation moves the player too",
                                         object().path()));
  if (rb != body_.get() || !ps.raw().contains(bodyId_)) {
    body_ = rb;
    bodyId_ = rb ? bodyIdOf(ps.bodyKey(*rb)) : physics::BodyId{};
  }
  return {*this, ps, ps.raw(), rb, bodyId_, radius, height, static_cast<std::uint32_t>(collisionMask)};
}

bool CharacterController::walkable(Vec3 n) const { return n.y >= std::cos(slopeLimit * kDegToRad) - 1e-4f; }

bool CharacterController::isGround(Query& q, const SweepHit& hit, Vec3 c) const {
  if (walkable(hit.normal)) return true;
  if (hit.normal.y < kEdgeMinNormalY) return false;
  // A rounded contact on an edge reports a blend of the faces; the face to stand on lies past the edge,
  // away from the capsule's axis.
  Vec3 away{hit.point.x - c.x, 0, hit.point.z - c.z};
  Vec3 origin = hit.point + normalize(away) * kEdgeProbeInset + kUp * kEdgeProbeRise;
  auto ray = q.raw.raycast(origin, -kUp, 2 * kEdgeProbeRise, q.mask, false, q.self);
  return ray && walkable(ray->normal);
}

bool CharacterController::restingOnGround(Query& q, Vec3 c) const {
  // Only a plane under the axis at resting distance counts; anything else takes the full sweep.
  const Vec3 sphere = c - kUp * (height * 0.5f - radius);
  auto ray = q.raw.raycast(sphere, -kUp, radius + 2 * kSkin, q.mask, false, q.self);
  if (!ray || !walkable(ray->normal)) return false;
  float gap = (dot(sphere - ray->point, ray->normal) - radius) / ray->normal.y;
  return gap >= -1e-3f && gap <= kSkin + 1e-3f;
}

Vec3 CharacterController::slide(Query& q, Vec3 c, Vec3 motion, SlideMode mode, bool canStep) {
  Vec3 planes[kMaxSlides];
  int planeCount = 0;
  Vec3 remaining = motion;
  bool stepTried = false;
  for (int i = 0; i < kMaxSlides; ++i) {
    float dist = length(remaining);
    if (dist < kMinMove) break;
    Vec3 dir = remaining / dist;
    auto hit = q.sweep(c, c + remaining);
    if (!hit) {
      c += remaining;
      break;
    }
    float travel = std::max(0.0f, hit->fraction * dist - kSkin);
    c += dir * travel;
    remaining = dir * (dist - travel);
    Vec3 n = hit->normal;
    // Loose things (a chair, a dropped toy) are walked around like walls, never stepped or slid up on.
    const bool loose = q.isLoose(hit->colliderId);
    if (mode == SlideMode::Walk && (loose || !walkable(n))) {
      if (!loose && canStep && !stepTried) {
        stepTried = true;
        if (tryStep(q, c, remaining, hit->point)) continue;
      }
      // Too steep to walk up: slide along it as if it were a wall.
      Vec3 flat{n.x, 0, n.z};
      if (length(flat) > 1e-4f) n = normalize(flat);
    }
    remaining -= n * dot(remaining, n);
    // Two planes met: follow their crease, or stop in a corner.
    for (int j = 0; j < planeCount; ++j) {
      if (dot(remaining, planes[j]) >= -1e-6f) continue;
      Vec3 crease = normalize(cross(planes[j], n));
      remaining = crease * dot(remaining, crease);
      for (int k = 0; k < planeCount; ++k)
        if (k != j && dot(remaining, planes[k]) < -1e-6f) remaining = {};
      break;
    }
    planes[planeCount++] = n;
    // Never slide back against the intended motion (corners would make it jitter).
    if (dot(remaining, motion) <= 0) break;
  }
  return c;
}

bool CharacterController::tryStep(Query& q, Vec3& c, Vec3& remaining, Vec3 contact) {
  const float feetY = c.y - height * 0.5f;
  if (contact.y - feetY > stepOffset + kSkin) return false;  // the obstacle reaches higher than a step
  float dist = length(remaining);
  if (dist < kMinMove || stepOffset <= kSkin) return false;
  Vec3 dir = remaining / dist;

  auto up = q.sweep(c, c + kUp * stepOffset);
  float rise = up ? std::max(0.0f, up->fraction * stepOffset - kSkin) : stepOffset;
  if (rise <= kSkin) return false;
  Vec3 raised = c + kUp * rise;

  auto ahead = q.sweep(raised, raised + remaining);
  float advance = ahead ? std::max(0.0f, ahead->fraction * dist - kSkin) : dist;
  if (advance < kMinStepAdvance) return false;  // still blocked up there: a wall, not a step
  Vec3 over = raised + dir * advance;

  float drop = rise + 2 * kSkin;
  Vec3 landed = over - kUp * rise;
  if (auto down = q.sweep(over, over - kUp * drop)) {
    landed = over - kUp * std::max(0.0f, down->fraction * drop - kSkin);
    if (down->point.y - feetY > stepOffset + kSkin || q.isLoose(down->colliderId) || !isGround(q, *down, landed))
      return false;
  }
  c = landed;
  remaining = dir * (dist - advance);
  return true;
}

Vec3 CharacterController::fall(Query& q, Vec3 c, float dy, float snap) {
  if (dy > 0) {
    grounded_ = false;
    Vec3 before = c;
    c = slide(q, c, kUp * dy, SlideMode::Fall, false);
    if (c.y - before.y < dy * 0.5f) fallSpeed_ = std::min(fallSpeed_, 0.0f);  // hit a ceiling
    return c;
  }
  float reach = -dy + snap;
  if (reach < kMinMove) return c;
  // Still resting on the ground it stood on: a ray answers that for a fraction of a sweep's cost.
  if (snap > 0 && restingOnGround(q, c)) {
    grounded_ = true;
    fallSpeed_ = std::max(fallSpeed_, 0.0f);
    return c;
  }
  auto hit = q.sweep(c, c - kUp * reach);
  if (!hit) {
    grounded_ = false;
    return c + kUp * dy;
  }
  float travel = std::max(0.0f, hit->fraction * reach - kSkin);
  Vec3 landed = c - kUp * travel;
  if (isGround(q, *hit, landed)) {
    grounded_ = true;
    fallSpeed_ = std::max(fallSpeed_, 0.0f);
    return landed;
  }
  grounded_ = false;
  // Too steep to stand on. Only in reach of the snap: fall freely this step.
  if (travel >= -dy) return c + kUp * dy;
  // Otherwise land on it and slide down along it with what is left of the fall.
  return slide(q, landed, kUp * (dy + travel), SlideMode::Fall, false);
}

Vec3 CharacterController::depenetrate(Query& q, Vec3 c) {
  if (!q.overlapsOther(c)) return c;
  // Come back towards the stuck spot from a few sides; the nearest free contact position wins.
  struct Candidate {
    Vec3 at;
    float push;
  };
  const Vec3 dirs[5] = {kUp, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  Candidate found[5];
  int count = 0;
  for (Vec3 d : dirs) {
    float span = d.y > 0 ? height * 0.5f : radius;
    auto hit = q.sweep(c + d * span, c);
    if (!hit) continue;
    float push = span * (1 - hit->fraction) + kSkin;
    found[count++] = {c + d * push, push};
  }
  for (int i = 1; i < count; ++i)  // insertion sort: std::sort on a tiny array trips g++ 12's bounds warning at -O3
    for (int j = i; j > 0 && found[j].push < found[j - 1].push; --j) std::swap(found[j], found[j - 1]);
  for (int i = 0; i < count; ++i)
    if (!q.overlapsOther(found[i].at)) {
      warnedStuck_ = false;
      return found[i].at;
    }
  if (!warnedStuck_)
    warnOnce(warnedStuck_, fmt::format("CharacterController on '{}' is stuck inside a collider near ({}, {}, {})",
                                       object().path(), c.x, c.y, c.z));
  return c;
}

void CharacterController::moveNow(Vec3 horizontal, float vertical, float snap, bool stepping) {
  Query q = makeQuery();
  const Vec3 half = kUp * (height * 0.5f);
  const Vec3 start = object().position() + half;
  Vec3 c = depenetrate(q, start);
  if (length(horizontal) >= kMinMove) c = slide(q, c, horizontal, SlideMode::Walk, stepping);
  c = fall(q, c, vertical, snap);
  if (distance(c, start) > 1e-6f) object().setPosition(c - half);
}

void CharacterController::move(Vec3 motion) {
  if (!checkSettings()) return;
  moveNow({motion.x, 0, motion.z}, motion.y, 0, grounded_);
}

void CharacterController::teleport(Vec3 position) {
  object().setPosition(position);
  fallSpeed_ = 0;
  grounded_ = false;
  velocity_ = {};
  // Outside a step the physics system jumps bodies to their objects rather than sweeping them there.
  world().physics().sync();
}

void CharacterController::onStart() {
  if (!camera)
    for (size_t i = 0; i < object().childCount() && !camera; ++i)
      if (Camera* cam = object().child(i)->getComponentInChildren<Camera>(true)) camera = &cam->object();
  // Bring new colliders into the physics world before the first sweep.
  world().physics().sync();
}

void CharacterController::onPhysicsStep() {
  if (!checkSettings()) return;
  const float dt = world().clock().deltaTime();
  if (!(dt > 0)) return;
  Vec2 axis = inputEnabled ? world().input().moveAxis() : Vec2{};
  float amount = std::sqrt(axis.x * axis.x + axis.y * axis.y);
  if (amount > 1) axis = axis * (1 / amount);
  Vec3 forward = object().forward();
  forward.y = 0;
  forward = normalize(forward);
  if (forward == Vec3{}) forward = {0, 0, 1};
  const Vec3 right{forward.z, 0, -forward.x};
  const Vec3 walk = (right * axis.x + forward * axis.y) * (walkSpeed * dt);

  fallSpeed_ += gravity * dt;
  const Vec3 before = object().position();
  const bool wasGrounded = grounded_;
  moveNow(walk, fallSpeed_ * dt, wasGrounded ? stepOffset : 0, wasGrounded);
  velocity_ = (object().position() - before) / dt;
}

GameObject* CharacterController::cameraObject() {
  GameObject* cam = camera.get();
  if (cam == &object()) {
    if (!warnedCamera_)
      warnOnce(warnedCamera_, fmt::format("CharacterController on '{}': camera must be a child, not the player itself; "
                                          "pitch is not applied",
                                          object().path()));
    return nullptr;
  }
  return cam;
}

float CharacterController::yaw() const {
  Quat q = object().localRotation();
  return lookKnown_ && q == yawWritten_ ? yaw_ : wrap360(q.eulerAngles().y);
}

float CharacterController::pitch() const {
  GameObject* cam = camera.get();
  if (!cam || cam == &object()) return lookKnown_ ? pitch_ : 0.0f;
  Quat q = cam->localRotation();
  if (lookKnown_ && q == pitchWritten_) return pitch_;
  return std::clamp(-wrap180(q.eulerAngles().x), std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
}

void CharacterController::setLook(float yawDegrees, float pitchDegrees) {
  if (!finite(yawDegrees) || !finite(pitchDegrees)) {
    world().log().error(fmt::format("CharacterController on '{}': setLook needs numbers, got {} and {}",
                                    object().path(), yawDegrees, pitchDegrees));
    return;
  }
  yaw_ = wrap360(yawDegrees);
  pitch_ = std::clamp(pitchDegrees, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
  lookKnown_ = true;
  applyLook();
}

void CharacterController::applyLook() {
  object().setLocalRotation(Quat::euler({0, yaw_, 0}));
  yawWritten_ = object().localRotation();
  if (GameObject* cam = cameraObject()) {
    cam->setLocalRotation(Quat::euler({-pitch_, 0, 0}));  // the engine's positive pitch looks down
    pitchWritten_ = cam->localRotation();
  }
}

void CharacterController::onFrame() {
  if (!inputEnabled || !checkSettings()) return;
  Vec2 look = world().input().lookAxis();
  if (look.x == 0 && look.y == 0) return;
  // Someone else may have turned the player or the camera since: start from where they are now.
  float y = yaw(), p = pitch();
  setLook(y + look.x * lookSensitivity, p + look.y * lookSensitivity);
}

void registerCharacterTypes(TypeRegistry& r) {
  r.add<CharacterController, Component>("CharacterController")
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("walkSpeed", &CharacterController::walkSpeed)
      .field("gravity", &CharacterController::gravity)
      .field("lookSensitivity", &CharacterController::lookSensitivity)
      .field("minPitch", &CharacterController::minPitch)
      .field("maxPitch", &CharacterController::maxPitch)
      .field("camera", &CharacterController::camera)
      .field("collisionMask", &CharacterController::collisionMask)
      .field("inputEnabled", &CharacterController::inputEnabled)
      .op("isGrounded", &CharacterController::isGrounded)
      .op("yaw", &CharacterController::yaw)
      .op("pitch", &CharacterController::pitch)
      .op("setYaw", &CharacterController::setYaw)
      .op("setPitch", &CharacterController::setPitch);
  registerOutlineTypes(r);
}

}  // namespace nn
