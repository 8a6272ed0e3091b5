// What the scene renderer draws for an object comes from its Look component, never from its name.
#include "engine/desktop/scene_shapes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/light.h"
#include "engine/media/look.h"
#include "engine/physics/collider.h"
#include "engine/runtime/engine_world.h"
#include "support/fixture_world.h"

namespace nn::gfx {
namespace {

class SceneShapes : public ::testing::Test {
 protected:
  SceneShapes() : dir(test::freshDataDir("shapes")), world(test::fixtureWorldDef(dir)) {}
  ~SceneShapes() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::vector<Shape> shapes(double time = 0) {
    ShapeView view;
    view.eye = {0, 1.6f, -5};
    view.frustum = Frustum{};  // everything is in view
    view.time = time;
    std::vector<Shape> out;
    collectShapes(world, view, out);
    return out;
  }
  GameObject* boxed(const std::string& name, Vec3 size = {1, 1, 1}, GameObject* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }
  Look* lookOn(GameObject* o, Figure figure = Figure::None) {
    Look* l = o->addComponent<Look>();
    l->figure = figure;
    return l;
  }

  std::filesystem::path dir;
  EngineWorld world;
};

TEST_F(SceneShapes, NamesDecideNothing) {
  // Names that once picked a figure or a surface: without a Look each is a plain grey box.
  for (const char* name : {"Keyboard", "BabyBed", "KitchenWall", "Bottle", "Axe", "CeilingLamp"}) boxed(name);
  const std::vector<Shape> got = shapes();
  ASSERT_EQ(got.size(), 6u);
  for (const Shape& s : got) {
    EXPECT_EQ(s.mesh, MeshKind::Box);
    EXPECT_EQ(s.look.texture, "white");
    EXPECT_FLOAT_EQ(s.look.color.r, SurfaceLook{}.color.r);
  }
}

TEST_F(SceneShapes, ALookGivesTheSurfaceTheShapeOrTheFigure) {
  Look* wood = lookOn(boxed("A", {2, 1, 1}));
  wood->texture = SurfaceTexture::Wood;
  wood->color = {0.5f, 0.3f, 0.2f, 1};
  wood->tiling = 0.5f;
  wood->emission = {0.1f, 0, 0, 1};
  std::vector<Shape> got = shapes();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].look.texture, "wood");
  EXPECT_FLOAT_EQ(got[0].look.color.g, 0.3f);
  EXPECT_FLOAT_EQ(got[0].look.tiling, 0.5f);
  EXPECT_FLOAT_EQ(got[0].look.emission.r, 0.1f);
  EXPECT_EQ(got[0].size, (Vec3{2, 1, 1}));

  // A shape of its own fills the Look's box in the object's frame, scale included.
  wood->shape = LookShape::Cylinder;
  wood->center = {0, 1, 0};
  wood->size = {0.5f, 2, 0.5f};
  wood->object().setLocalScale({2, 1, 2});
  got = shapes();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mesh, MeshKind::Cylinder);
  EXPECT_EQ(got[0].size, (Vec3{1, 2, 1}));
  EXPECT_NEAR(got[0].centre.y, 1, 1e-6f);
  wood->shape = LookShape::None;
  EXPECT_TRUE(shapes().empty());

  // A figure in a box collider replaces the box with its parts; disabled, the Look leaves it neutral.
  wood->shape = LookShape::Collider;
  wood->figure = Figure::RingAndShaft;
  got = shapes();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].mesh, MeshKind::Cylinder);
  wood->setEnabled(false);
  got = shapes();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].look.texture, "white");
}

TEST_F(SceneShapes, ASeatedFigureFindsItsPartsThroughItsLook) {
  GameObject* doll = boxed("Doll", {0.3f, 0.42f, 0.26f});
  GameObject* head = world.createObject("Top", doll);
  head->setLocalPosition({0, 0.14f, 0});
  GameObject* left = world.createObject("A", head);
  GameObject* right = world.createObject("B", head);
  GameObject* hat = world.createObject("C", head);
  hat->setActive(false);
  Look* l = lookOn(doll, Figure::Seated);
  // Without its head the figure is its collider.
  ASSERT_EQ(shapes().size(), 1u);
  l->head = head;
  l->eyes = {left, right};
  l->accessory = hat;
  // Body, two arms, the head and two eyes; the accessory shows while it is active.
  EXPECT_EQ(shapes().size(), 6u);
  hat->setActive(true);
  const std::vector<Shape> got = shapes();
  ASSERT_EQ(got.size(), 7u);
  EXPECT_NEAR(got[3].centre.y, head->position().y, 1e-6f);
  EXPECT_EQ(got[3].mesh, MeshKind::Sphere);
  EXPECT_NEAR(got[4].centre.x, left->position().x, 1e-6f);
}

TEST_F(SceneShapes, LitFiguresFollowTheirLight) {
  GameObject* gem = world.createObject("G");
  Light* light = gem->addComponent<Light>();
  light->color = {0.2f, 1, 0.5f, 1};
  lookOn(gem, Figure::Gem);
  std::vector<Shape> got = shapes();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mesh, MeshKind::Gem);
  EXPECT_FLOAT_EQ(got[0].look.color.g, 1);
  light->setEnabled(false);
  EXPECT_TRUE(shapes().empty());

  // A bulb stays, grey when its light is off; its shade comes with ShadedBulb.
  gem->getComponent<Look>()->figure = Figure::ShadedBulb;
  got = shapes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[0].look.color.r, 0.5f);
  EXPECT_EQ(got[1].mesh, MeshKind::Cylinder);
}

TEST_F(SceneShapes, ALoomingFigureShowsWhileItsEyesGlow) {
  GameObject* figure = world.createObject("F");
  GameObject* eyes = world.createObject("E", figure);
  Light* glow = eyes->addComponent<Light>();
  Look* body = lookOn(figure, Figure::Looming);
  body->color = {0.1f, 0.1f, 0.1f, 1};
  body->eyes = {eyes};
  // Body, face and two eyes, the face in the eyes' own Look.
  std::vector<Shape> got = shapes();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_FLOAT_EQ(got[1].look.color.r, 0.1f);
  lookOn(eyes)->color = {0.9f, 0.9f, 0.9f, 1};
  got = shapes();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_FLOAT_EQ(got[0].look.color.r, 0.1f);
  EXPECT_FLOAT_EQ(got[1].look.color.r, 0.9f);
  glow->setEnabled(false);
  EXPECT_TRUE(shapes().empty());
}

TEST_F(SceneShapes, AFloorMarkIsItsLookSizeTimesTheObjectsScale) {
  GameObject* print = world.createObject("P");
  print->setLocalScale({0.1f, 0.01f, 0.25f});
  Look* l = lookOn(print, Figure::FloorMark);
  l->size = {2, 0, 1.2f};
  l->color = {0.5f, 0.8f, 1, 0.8f};
  const std::vector<Shape> got = shapes();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].mesh, MeshKind::Mark);
  EXPECT_NEAR(got[0].size.x, 0.2f, 1e-6f);
  EXPECT_NEAR(got[0].size.z, 0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(got[0].look.color.a, 0.8f);
}

}  // namespace
}  // namespace nn::gfx
