// Meshes, surface textures and sprites made by code.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/desktop/meshes.h"
#include "engine/desktop/procedural.h"

namespace nn::gfx {
namespace {

struct MeshCase {
  const char* name;
  MeshData mesh;
  Vec3 halfExtent;  // the mesh must reach exactly this far on each axis
  bool solid;       // normals point away from the centre
};

TEST(GeneratedMeshes, AreClosedToTheirSizeWithOutwardUnitNormals) {
  const MeshCase cases[] = {
      {"box", makeBox(), {0.5f, 0.5f, 0.5f}, true},
      {"sphere", makeSphere(), {0.5f, 0.5f, 0.5f}, true},
      {"capsule", makeCapsule(0.3f, 1.8f), {0.3f, 0.9f, 0.3f}, true},
      {"cylinder", makeCylinder(), {0.5f, 0.5f, 0.5f}, true},
      {"plane", makePlane(), {0.5f, 0, 0.5f}, false},
      {"quad", makeQuad(), {0.5f, 0.5f, 0}, false},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh.indices.empty());
    ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
    for (auto i : c.mesh.indices) ASSERT_LT(i, c.mesh.vertices.size());
    Vec3 reach{};
    for (const MeshVertex& v : c.mesh.vertices) {
      EXPECT_NEAR(length(v.normal), 1.0f, 1e-4f);
      if (c.solid) {
        EXPECT_GE(dot(v.normal, v.position), -1e-4f);
      }
      reach = {std::max(reach.x, std::fabs(v.position.x)), std::max(reach.y, std::fabs(v.position.y)),
               std::max(reach.z, std::fabs(v.position.z))};
    }
    EXPECT_NEAR(reach.x, c.halfExtent.x, 1e-3f);
    EXPECT_NEAR(reach.y, c.halfExtent.y, 1e-3f);
    EXPECT_NEAR(reach.z, c.halfExtent.z, 1e-3f);
  }
  // Facing: the plane looks up, the quad towards a camera looking along +Z.
  EXPECT_EQ(makePlane().vertices[0].normal, (Vec3{0, 1, 0}));
  EXPECT_EQ(makeQuad().vertices[0].normal, (Vec3{0, 0, -1}));
}

TEST(GeneratedMeshes, ShortCapsuleBecomesASphere) {
  MeshData m = makeCapsule(0.5f, 0.2f);
  float top = 0;
  for (const MeshVertex& v : m.vertices) top = std::max(top, v.position.y);
  EXPECT_NEAR(top, 0.5f, 1e-4f);
}

size_t distinctColours(const PixelImage& img) {
  std::set<std::uint32_t> seen;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    seen.insert(static_cast<std::uint32_t>(img.rgba[i]) | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16 |
                static_cast<std::uint32_t>(img.rgba[i + 3]) << 24);
  return seen.size();
}

TEST(GeneratedTextures, EverySurfaceIsOpaqueAndPatterned) {
  // The game's size is painted in bands on several threads: every row must be there.
  for (int size : {64, 256}) {
    for (const std::string& name : surfaceTextureNames()) {
      SCOPED_TRACE(name + " at " + std::to_string(size));
      auto img = makeSurfaceTexture(name, size);
      ASSERT_TRUE(img);
      EXPECT_EQ(img->width, size);
      for (size_t i = 3; i < img->rgba.size(); i += 4) ASSERT_EQ(img->rgba[i], 255);
      if (name != "white") {
        EXPECT_GT(distinctColours(*img), 16u);
      }
    }
  }
  EXPECT_FALSE(makeSurfaceTexture("no_such_surface"));
}

}  // namespace
}  // namespace nn::gfx
