/*
 * Turns the camera and the world's state into two sorted shape lists with their matrices. The
 * camera's pose comes first, shaken if its object has enabled view effects, because both passes
 * and the culling frustum derive from it. Shapes are then collected once and split into the world
 * and near passes.
 */
#include "engine/desktop/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/view_effects.h"

namespace nn::gfx {
namespace {

// Two unrelated sines per axis: a jitter that never settles into a visible rhythm.
float jitter(double t, double a, double b) { return static_cast<float>(0.6 * std::sin(t * a) + 0.4 * std::sin(t * b)); }

// The order only saves shading, so shapes of equal depth may come out either way round.
void sortNearFirst(std::vector<Shape>& shapes) {
  std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.depth < b.depth; });
}

}  // namespace

void planFrame(World& world, const Camera& camera, float aspect, float visible, FramePlan& plan) {
  const GameObject& camObject = camera.object();
  const ViewEffects* fx = camObject.getComponent<ViewEffects>();
  // Disabled effects count as absent, so the neutral values below apply.
  if (fx && !fx->enabled()) fx = nullptr;
  const double time = world.clock().time();
  plan.eye = camObject.position();
  plan.rotation = camObject.rotation();
  if (fx && fx->shake > 0) {
    // jitter() stays within -1..1 (0.6 + 0.4), so a shake of 50 turns each axis by 20 at most.
    const float s = std::min(fx->shake, 20.0f);
    plan.rotation = plan.rotation * Quat::euler({s * jitter(time, 41.0, 67.0), s * jitter(time, 53.0, 29.0), 0});
  }
  plan.outlines = !fx || fx->outlines;
  plan.edges = fx ? std::clamp(fx->edges, 0.0f, 1.0f) : 0.0f;
  plan.edgeColor = fx ? fx->edgeColor : Color{0, 0, 0, 1};
  plan.wash = fx ? std::clamp(fx->wash, 0.0f, 1.0f) : 0.0f;
  plan.washColor = fx ? fx->washColor : Color{1, 1, 1, 1};

  const Mat4 view = inversePose(plan.eye, plan.rotation);
  plan.world.nearClip = camera.nearClip;
  plan.world.farClip = camera.farClip;
  plan.world.viewProj = perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) * view;
  plan.world.clearsDepth = false;
  plan.near.nearClip = kNearPassNear;
  plan.near.farClip = kNearPassFar;
  plan.near.viewProj = perspective(camera.fieldOfView, aspect, kNearPassNear, kNearPassFar) * view;
  plan.near.clearsDepth = true;

  ShapeView sv;
  sv.eye = plan.eye;
  sv.frustum = frustumOf(plan.world.viewProj);
  sv.visible = visible;
  sv.time = time;
  // The player's own body would hide the view: whatever carries the camera is not drawn.
  sv.skip = camObject.parent() ? camObject.parent() : &camObject;
  std::vector<Shape>& all = plan.world.shapes;
  // Clearing keeps the vectors' capacity for the next frame.
  all.clear();
  plan.near.shapes.clear();
  collectShapes(world, sv, all);
  auto nearBegin = std::stable_partition(all.begin(), all.end(), [](const Shape& s) { return !s.nearLayer; });
  // Copy before erasing: the erase invalidates nearBegin and destroys the near shapes.
  plan.near.shapes.assign(nearBegin, all.end());
  all.erase(nearBegin, all.end());
  // What the camera carries is never highlighted; nothing is while the view forbids outlines.
  for (Shape& s : plan.near.shapes) {
    s.outline = nullptr;
    // Turned by the object's own rotation, without the shake, so carried things shake on screen
    // like the rest. Both the centre and the matrix's translation must move by it.
    const Vec3 shift = camObject.rotation() * s.nearLayer->viewOffset;
    s.centre = s.centre + shift;
    s.model.at(0, 3) += shift.x;
    s.model.at(1, 3) += shift.y;
    s.model.at(2, 3) += shift.z;
  }
  if (!plan.outlines)
    for (Shape& s : all) s.outline = nullptr;
  sortNearFirst(all);
  sortNearFirst(plan.near.shapes);
}

}  // namespace nn::gfx
