/*
 * Checks how a Camera maps between world, viewport and screen points, and which camera
 * Camera::main picks. A shared fixture places one untagged camera in a fresh world, turned so that
 * a mixed-up axis or sign shows in the results. The projection tests compare with hand-computed
 * pixels, and the ray test then feeds points on the rays back through the projection. The
 * selection tests change tags, active state, parents and lifetime, asking again after each change.
 */
#include "engine/media/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media_test_support.h"

namespace nn::mediatest {
namespace {

const float kTan30 = std::tan(30 * kDegToRad);  // half of the default 60-degree vertical view
// At depth d the view reaches d * kTan30 above and below the axis and d * kTan30 * kAspect to each
// side, so half those offsets land half way to an edge.
const float kAspect = 1280.0f / 720.0f;

void expectNear(Vec3 got, Vec3 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

class MediaCamera : public MediaWorldTest {
 protected:
  // This camera is created before any a test adds, so it comes first in scene order and is the
  // fallback when no usable tagged camera exists.
  MediaCamera() {
    GameObject* o = world.createObject("Eye");
    o->setPosition({1, 2, 3});
    o->setEulerAngles({0, 90, 0});  // turned right: looks along +X, its left is +Z
    cam = o->addComponent<Camera>();
  }
  Camera* cam;
};

TEST_F(MediaCamera, WorldToScreenPointOfATurnedCamera) {
  struct Case {
    const char* what;
    Vec3 world, screen;
  };
  // Screen x and y count pixels from the bottom left, and z is the depth along the view axis. Half
  // way left at depth 10 is a quarter of the width from the centre: 640 - 320 = 320.
  const Case cases[] = {
      {"ahead", {11, 2, 3}, {640, 360, 10}},
      {"up to the top edge", {11, 2 + 10 * kTan30, 3}, {640, 720, 10}},
      {"half way up", {11, 2 + 5 * kTan30, 3}, {640, 540, 10}},
      {"left half way", {11, 2, 3 + 5 * kTan30 * kAspect}, {320, 360, 10}},
      {"bottom right corner", {6, 2 - 5 * kTan30, 3 - 5 * kTan30 * kAspect}, {1280, 0, 5}},
      // Behind: negative depth, and up-left comes out down-right (mirrored through the centre).
      {"behind, up and left", {-9, 2 + 5 * kTan30, 3 + 5 * kTan30 * kAspect}, {960, 180, -10}},
      {"straight behind", {-4, 2, 3}, {640, 360, -5}},
  };
  for (const Case& c : cases) expectNear(cam->worldToScreenPoint(c.world), c.screen, 0.05f, c.what);
}

TEST_F(MediaCamera, ProjectionFollowsPitchScreenSizeAndFieldOfView) {
  cam->object().setEulerAngles({45, 0, 0});  // looks down at 45 degrees
  // The offset from the eye is (0, -10, 10), exactly on the axis of a view pitched down by 45
  // degrees, so it hits the centre at depth 10 * sqrt(2).
  expectNear(cam->worldToScreenPoint({1, -8, 13}), {640, 360, 10 * std::sqrt(2.0f)}, 0.05f, "down the view axis");

  cam->object().setEulerAngles({0, 0, 0});
  world.app().setScreenSize(800, 600);
  float aspect = 800.0f / 600.0f;
  // Half way to the top edge of a 600-pixel screen is 300 + 150 = 450.
  expectNear(cam->worldToScreenPoint({1, 2 + 5 * kTan30, 13}), {400, 450, 10}, 0.05f, "up at 800x600");
  expectNear(cam->worldToScreenPoint({1 - 5 * kTan30 * aspect, 2, 13}), {200, 300, 10}, 0.05f, "left at 800x600");

  cam->fieldOfView = 90;  // tan 45 = 1: the top edge is as high as the point is far
  expectNear(cam->worldToScreenPoint({1, 12, 13}), {400, 600, 10}, 0.05f, "top edge at 90 degrees");
}

TEST_F(MediaCamera, ViewportRaysStartOnTheNearPlaneAndInvertTheProjection) {
  Ray centre = cam->viewportPointToRay({0.5f, 0.5f});
  expectNear(centre.direction, cam->object().forward(), 1e-5f, "centre direction");
  // The eye is at x = 1 and looks along +X, so an origin at 1.1 lies 0.1 in front of it, on the
  // near plane.
  expectNear(centre.origin, {1.1f, 2, 3}, 1e-5f, "centre origin");

  const Vec2 points[] = {{0, 0}, {1, 1}, {0.25f, 0.8f}, {0.9f, 0.1f}};
  for (Vec2 v : points) {
    Ray r = cam->viewportPointToRay(v);
    EXPECT_NEAR(length(r.direction), 1, 1e-5f);
    // The distance 7 is arbitrary, because every point along one ray must project to the same
    // viewport position.
    Vec3 back = cam->worldToViewportPoint(r.at(7));
    EXPECT_NEAR(back.x, v.x, 1e-4f) << v.x << "," << v.y;
    EXPECT_NEAR(back.y, v.y, 1e-4f) << v.x << "," << v.y;
    // Depth is measured along the view axis, so rays near the corners must also start at nearClip
    // although their origins are farther from the eye.
    EXPECT_NEAR(cam->worldToViewportPoint(r.origin).z, cam->nearClip, 1e-5f);

    Ray s = cam->screenPointToRay({v.x * 1280, v.y * 720});
    expectNear(s.direction, r.direction, 1e-5f, "screen ray");
    expectNear(s.origin, r.origin, 1e-5f, "screen ray origin");
  }
}

TEST_F(MediaCamera, MainPrefersTheTaggedCameraAndSkipsOffOnes) {
  // Created after the fixture's camera, so picking it shows that the tag outranks scene order.
  Camera* tagged = world.createObject("Player")->addComponent<Camera>();
  tagged->object().setTag("MainCamera");
  EXPECT_EQ(Camera::main(world), tagged);

  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(world), cam);  // no enabled tagged camera: the first one
  tagged->setEnabled(true);
  // The component is enabled again here, so only its inactive object rules it out.
  tagged->object().setActive(false);
  EXPECT_EQ(Camera::main(world), cam);
  cam->object().setActive(false);
  EXPECT_EQ(Camera::main(world), nullptr);
}

TEST_F(MediaCamera, MainFollowsEveryChangeThatPicksAnotherCamera) {
  // Camera::main is asked once before each change, so a stale answer would show.
  GameObject* room = world.createObject("Room");
  Camera* later = world.createObject("Later", room)->addComponent<Camera>();
  EXPECT_EQ(Camera::main(world), cam);

  later->object().setTag("MainCamera");
  EXPECT_EQ(Camera::main(world), later) << "tagged";
  later->object().setTag("Untagged");
  EXPECT_EQ(Camera::main(world), cam) << "tag taken away";

  // Reparenting puts this camera after its new sibling under Room, so the sibling now comes first
  // although neither carries the tag.
  cam->object().setParent(room);
  EXPECT_EQ(Camera::main(world), later) << "the first one moved behind the other in scene order";
  room->setActive(false);
  EXPECT_EQ(Camera::main(world), nullptr) << "both under a deactivated parent";
  room->setActive(true);
  EXPECT_EQ(Camera::main(world), later);

  world.destroy(later);
  EXPECT_EQ(Camera::main(world), cam) << "destruction requested";
  // The answer must be the same before and after the frame that follows the destroy request.
  world.frame(0.1);
  EXPECT_EQ(Camera::main(world), cam);
  Camera* added = world.createObject("Added")->addComponent<Camera>();
  added->object().setTag("MainCamera");
  EXPECT_EQ(Camera::main(world), added) << "a tagged camera added";
  world.destroy(added);
  world.frame(0.1);
  EXPECT_EQ(Camera::main(world), cam) << "destroyed";
}

}  // namespace
}  // namespace nn::mediatest
