// What the scene renderer draws for an object comes from its Look component, never from its name.
#include "engine/desktop/scene_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/animator.h"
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

  /// The shape on the ray from `head`'s centre through `eye`, no nearer the centre than `eye` is: the
  /// eye drawn on the face, whatever the head's size.
  static const Shape* onEyesRay(const std::vector<Shape>& got, const GameObject& head, const GameObject& eye) {
    const Vec3 dir = normalize(eye.position() - head.position());
    const float reach = length(eye.position() - head.position());
    for (const Shape& s : got) {
      const Vec3 d = s.centre - head.position();
      if (length(d) >= reach && dot(normalize(d), dir) > 0.99f) return &s;
    }
    return nullptr;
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
  left->setLocalPosition({-0.035f, 0.02f, 0.07f});
  GameObject* right = world.createObject("B", head);
  right->setLocalPosition({0.035f, 0.02f, 0.07f});
  GameObject* hat = world.createObject("C", head);
  hat->setLocalPosition({0, -0.04f, 0.09f});
  hat->setActive(false);
  Look* l = lookOn(doll, Figure::Seated);
  // Without its head the figure is its collider.
  ASSERT_EQ(shapes().size(), 1u);
  l->head = head;
  l->eyes = {left, right};
  l->accessory = hat;
  auto near = [](const std::vector<Shape>& got, Vec3 at) {
    return std::count_if(got.begin(), got.end(), [&](const Shape& s) { return length(s.centre - at) < 1e-4f; });
  };
  // The head sphere where the head is, an eye on its face towards each eye object; the accessory adds
  // parts while active.
  const std::vector<Shape> plain = shapes();
  EXPECT_EQ(near(plain, head->position()), 1);
  EXPECT_NE(onEyesRay(plain, *head, *left), nullptr);
  EXPECT_NE(onEyesRay(plain, *head, *right), nullptr);
  EXPECT_EQ(near(plain, hat->position()), 0);
  hat->setActive(true);
  const std::vector<Shape> dressed = shapes();
  EXPECT_GT(dressed.size(), plain.size());
  EXPECT_GE(near(dressed, hat->position()), 1);
}

TEST_F(SceneShapes, ASeatedFiguresPoseFollowsItsAnimatorsBools) {
  GameObject* doll = boxed("Doll", {0.3f, 0.42f, 0.26f});
  GameObject* head = world.createObject("Top", doll);
  head->setLocalPosition({0, 0.14f, 0});
  GameObject* eye = world.createObject("A", head);
  eye->setLocalPosition({-0.035f, 0.02f, 0.07f});
  Look* l = lookOn(doll, Figure::Seated);
  l->head = head;
  l->eyes = {eye};
  l->laughingWhile = "happy";
  l->restingWhile = "tired";
  l->wailingWhile = "sad";
  Animator* a = doll->addComponent<Animator>();
  // What stands at the eye: an open eye is a sphere, a shut one a lid (a box).
  auto eyeMesh = [&] {
    const std::vector<Shape> got = shapes();
    const Shape* s = onEyesRay(got, *head, *eye);
    return s ? s->mesh : MeshKind::Mark;
  };
  EXPECT_EQ(eyeMesh(), MeshKind::Sphere) << "awake without an animator's say";
  struct Case {
    const char* on;
    MeshKind eye;
  };
  for (const Case& c : {Case{"tired", MeshKind::Box}, Case{"sad", MeshKind::Box}, Case{"happy", MeshKind::Box}}) {
    SCOPED_TRACE(c.on);
    for (const char* name : {"happy", "tired", "sad"}) a->setBool(name, std::string(name) == c.on);
    EXPECT_EQ(eyeMesh(), c.eye);
  }
  // Laughing wins over the others; with every bool off it is awake again.
  a->setBool("sad", true);
  a->setBool("happy", true);
  auto centres = [&] {
    std::vector<float> out;
    for (const Shape& s : shapes()) out.insert(out.end(), {s.centre.x, s.centre.y, s.centre.z});
    return out;
  };
  const std::vector<float> laughing = centres();
  a->setBool("happy", false);
  EXPECT_NE(centres(), laughing);
  for (const char* name : {"happy", "tired", "sad"}) a->setBool(name, false);
  EXPECT_EQ(eyeMesh(), MeshKind::Sphere);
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
  auto faceAt = [&](const std::vector<Shape>& got) -> const Shape* {
    for (const Shape& s : got)
      if (s.mesh == MeshKind::Sphere && length(s.centre - (eyes->position() - Vec3{0, 0.02f, 0})) < 1e-4f) return &s;
    return nullptr;
  };
  // An upright body in this look, the face round the eyes in the eyes' own Look.
  std::vector<Shape> got = shapes();
  ASSERT_NE(faceAt(got), nullptr);
  EXPECT_FLOAT_EQ(faceAt(got)->look.color.r, 0.1f);
  lookOn(eyes)->color = {0.9f, 0.9f, 0.9f, 1};
  got = shapes();
  EXPECT_FLOAT_EQ(got[0].look.color.r, 0.1f);
  ASSERT_NE(faceAt(got), nullptr);
  EXPECT_FLOAT_EQ(faceAt(got)->look.color.r, 0.9f);
  // Each silhouette is a body of its own: no two give the same parts.
  std::vector<size_t> partCounts;
  for (Silhouette s :
       {Silhouette::Upright, Silhouette::Crawling, Silhouette::Stuffed, Silhouette::Tall, Silhouette::Antlered}) {
    body->silhouette = s;
    partCounts.push_back(shapes().size());
  }
  std::sort(partCounts.begin(), partCounts.end());
  EXPECT_EQ(std::adjacent_find(partCounts.begin(), partCounts.end()), partCounts.end());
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
