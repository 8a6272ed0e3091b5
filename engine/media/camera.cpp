/*
 * Projects world points onto the screen and casts rays back through it. The viewport functions
 * hold the maths and the pixel ones only scale their input or result, so both directions must
 * share the same half-angle and aspect to stay inverse to each other. The main camera lookup
 * stands apart and keeps its answer per world, tied to the world's state version.
 */
#include "engine/media/camera.h"

#include <algorithm>

#include "engine/core/world.h"

namespace nn {

namespace {
// tan of half the vertical field of view; the angle is kept inside (0, 180) so the maths stays finite.
float halfFovTan(float fieldOfView) {
  float fov = std::clamp(fieldOfView, 0.001f, 179.9f);
  return std::tan(fov * 0.5f * kDegToRad);
}
}  // namespace

float Camera::aspect() const {
  const Application& app = world().app();
  return app.screenHeight() > 0 ? static_cast<float>(app.screenWidth()) / static_cast<float>(app.screenHeight()) : 1.0f;
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const GameObject& o = object();
  Vec3 local = o.rotation().inverse() * (world - o.position());
  // Guards the divisor only: the returned z stays the true depth, so callers can still test its
  // sign.
  float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
  float t = halfFovTan(fieldOfView);
  // With a 60 degree field of view t is about 0.577, so a point 1 up and 2 ahead gets y = 0.5 +
  // 0.5 / 1.155, about 0.93.
  return {0.5f + 0.5f * local.x / (z * t * aspect()), 0.5f + 0.5f * local.y / (z * t), local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 v = worldToViewportPoint(world);
  const Application& app = this->world().app();
  return {v.x * static_cast<float>(app.screenWidth()), v.y * static_cast<float>(app.screenHeight()), v.z};
}

Ray Camera::viewportPointToRay(Vec2 viewport01) const {
  const GameObject& o = object();
  float t = halfFovTan(fieldOfView);
  Vec3 local{(2 * viewport01.x - 1) * t * aspect(), (2 * viewport01.y - 1) * t, 1};
  Quat rot = o.rotation();
  // Local z is 1, so scaling by nearClip puts the origin exactly that deep, off-centre rays
  // included.
  return {o.position() + rot * (local * nearClip), normalize(rot * local)};
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
  const Application& app = world().app();
  float w = static_cast<float>(std::max(1, app.screenWidth())), h = static_cast<float>(std::max(1, app.screenHeight()));
  return viewportPointToRay({pixels.x / w, pixels.y / h});
}

namespace {
// Asked every frame by several users; the answer only changes with the world's state.
struct MainCameraMemo : WorldSystem {
  Camera* camera = nullptr;
  std::uint64_t version = 0;
};
}  // namespace

Camera* Camera::main(World& world) {
  MainCameraMemo* memo = world.findSystem<MainCameraMemo>();
  if (!memo) memo = &world.install(std::make_unique<MainCameraMemo>());
  // A remembered null counts as an answer too.
  if (memo->version == world.stateVersion()) return memo->camera;
  Camera* found = nullptr;
  for (Component* c : world.findComponents(World::typeOf<Camera>())) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->object().compareTag("MainCamera")) {
      found = static_cast<Camera*>(c);
      break;
    }
    // Keeps the first usable camera but goes on looking, since a tagged one further on still wins.
    if (!found) found = static_cast<Camera*>(c);
  }
  memo->camera = found;
  memo->version = world.stateVersion();
  return found;
}

}  // namespace nn
