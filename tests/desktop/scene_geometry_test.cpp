// The scene renderer's geometry that needs no GL context: cut boxes, the offscreen target's size
// and the view frustum that decides what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/desktop/gfx_math.h"
#include "engine/desktop/meshes.h"
#include "engine/desktop/render_target.h"

namespace nn::gfx {
namespace {

// Every edge of a closed mesh is shared by exactly two triangles, once in each direction.
void expectClosed(const MeshData& m) {
  std::map<std::tuple<long, long, long, long, long, long>, int> edges;
  auto key = [&](std::uint32_t i) {
    const Vec3 p = m.vertices[i].position;
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  for (size_t t = 0; t < m.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      auto a = key(m.indices[t + e]), b = key(m.indices[t + (e + 1) % 3]);
      ++edges[std::tuple_cat(a, b)];
    }
  for (const auto& [edge, n] : edges) {
    auto [ax, ay, az, bx, by, bz] = edge;
    EXPECT_EQ(n, 1) << "an edge used twice the same way";
    EXPECT_EQ(edges.count({bx, by, bz, ax, ay, az}), 1u) << "an open edge at " << ax << "," << ay << "," << az;
  }
}

TEST(CutBox, StaysAClosedUnitCubeFacingOutwards) {
  for (auto [nx, ny, nz] : {std::tuple{1, 1, 1}, std::tuple{3, 1, 2}, std::tuple{8, 5, 1}}) {
    SCOPED_TRACE(testing::Message() << nx << "x" << ny << "x" << nz);
    const MeshData m = makeBox(nx, ny, nz);
    // Two triangles per cell on each pair of faces.
    EXPECT_EQ(m.indices.size(), static_cast<size_t>(12 * (nx * ny + ny * nz + nx * nz)));
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
    expectClosed(m);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                 c = m.vertices[m.indices[t + 2]].position;
      const Vec3 n = m.vertices[m.indices[t]].normal;
      // Wound like every other mesh: counter-clockwise on screen seen from outside, which in the
      // left-handed world puts cross(b - a, c - a) against the normal.
      EXPECT_LT(dot(cross(b - a, c - a), n), 0.0f);
      for (const Vec3& p : {a, b, c}) EXPECT_NEAR(dot(p, n), 0.5f, 1e-5f);
    }
  }
  EXPECT_EQ(makeBox(0, -2, 1).indices.size(), makeBox().indices.size());
}

TEST(InternalSize, ScalesEachSideAndNeverVanishes) {
  struct Case {
    int w, h;
    float scale;
    TargetSize want;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, {640, 360}},  {1281, 721, 0.5f, {641, 361}}, {1279, 719, 0.5f, {640, 360}},
      {1, 1, 0.5f, {1, 1}},           {3, 1, 0.25f, {1, 1}},         {1280, 720, 1.0f, {1280, 720}},
      {1280, 720, 4.0f, {1280, 720}}, {1280, 720, 0.0f, {320, 180}}, {1280, 720, std::nanf(""), {1280, 720}},
      {0, 720, 0.5f, {0, 0}},         {1280, -5, 0.5f, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.scale);
    const TargetSize got = internalSize(c.w, c.h, c.scale);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
  }
}

TEST(ViewFrustum, KeepsWhatReachesTheScreenAndDropsTheRest) {
  // An eye at the origin looking along +Z with a 90 degree field of view, square, clipping at 0.1..20.
  const Frustum f = frustumOf(perspective(90, 1, 0.1f, 20) * inversePose({0, 0, 0}, {}));
  struct Case {
    Vec3 centre;
    float radius;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, 5}, 0.1f, true},      // straight ahead
      {{0, 0, -5}, 1.0f, false},    // behind
      {{0, 0, -0.5f}, 1.0f, true},  // around the eye
      {{9, 0, 5}, 1.0f, false},     // far to the right of the 45 degree edge
      {{5.5f, 0, 5}, 1.0f, true},   // past the edge, but its side pokes in
      {{0, 0, 25}, 1.0f, false},    // beyond the far plane
      {{0, -6, 5}, 0.5f, false},    // below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << "," << c.centre.z);
    EXPECT_EQ(f.touches(c.centre, c.radius), c.seen);
  }
  // Turned round, what was behind is in front.
  const Frustum back = frustumOf(perspective(90, 1, 0.1f, 20) * inversePose({0, 0, 0}, Quat::euler({0, 180, 0})));
  EXPECT_TRUE(back.touches({0, 0, -5}, 0.1f));
  EXPECT_FALSE(back.touches({0, 0, 5}, 0.1f));
}

}  // namespace
}  // namespace nn::gfx
