/*
 * Builds the basic shapes as indexed triangle lists centred on the origin. Box, plane and quad are
 * put together from flat grids by addFace, sphere and capsule share roundBody, and the cylinder is
 * built on its own. Apart from the capsule, which takes its radius and height, the shapes have
 * unit size. Vertices are repeated wherever a normal or a texture coordinate has to jump, so
 * corners and seams stay sharp.
 */
#include "engine/desktop/meshes.h"

#include <algorithm>
#include <cmath>

namespace nn::gfx {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends to m, so several faces can share one mesh. It adds (cu + 1) * (cv + 1) vertices and 6 *
// cu * cv indices; n, u and v need to be unit length and at right angles for the square to have
// edge 1.
void addFace(MeshData& m, Vec3 n, Vec3 u, Vec3 v, int cu = 1, int cv = 1) {
  // Square of edge 1 at distance 0.5 along n, spanned by u and v, cut into cu x cv cells so
  // lighting worked out per vertex still follows a lamp across a wall.
  cu = std::max(cu, 1);
  cv = std::max(cv, 1);
  // Taken before any vertex is added, so the indices below point at this face and not at earlier
  // ones.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 c = n * 0.5f;
  for (int j = 0; j <= cv; ++j)
    for (int i = 0; i <= cu; ++i) {
      const Vec2 t{static_cast<float>(i) / static_cast<float>(cu), static_cast<float>(j) / static_cast<float>(cv)};
      m.vertices.push_back({c + u * (t.x - 0.5f) + v * (t.y - 0.5f), n, t});
    }
  const auto row = static_cast<std::uint32_t>(cu + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cv); ++j)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cu); ++i) {
      // The cell's first corner. With base 0 and cu = 2 a row has 3 vertices, so the first cell
      // gives triangles 0, 1, 4 and 0, 4, 3.
      const std::uint32_t a = base + j * row + i;
      m.indices.insert(m.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
    }
}

// Rings of a sphere of `radius` whose upper half is lifted by `lift` and lower half lowered by it.
MeshData roundBody(float radius, float lift, int segments, int rings) {
  segments = std::max(segments, 3);
  // An odd count is rounded down, 5 to 4.
  rings = std::max(rings, 2) & ~1;  // even, so the equator splits the halves
  MeshData m;
  const float totalHeight = 2 * (radius + lift);
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
    const float y = std::cos(phi), ring = std::sin(phi);
    const float offset = r <= rings / 2 ? lift : -lift;
    // The last vertex repeats the first one's place with u = 1 instead of 0; sharing one vertex
    // would squeeze the whole texture backwards into the last segment.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{ring * std::cos(theta), y, ring * std::sin(theta)};
      const Vec3 p = n * radius + Vec3{0, offset, 0};
      m.vertices.push_back({p, n, {static_cast<float>(s) / static_cast<float>(segments), p.y / totalHeight + 0.5f}});
    }
    // The equator is doubled when there is a straight middle part, and the rings between join it.
    if (lift > 0 && r == rings / 2) {
      for (int s = 0; s <= segments; ++s) {
        // The size grows with each push, so this index walks along the row just added: with 3
        // segments and 12 vertices it reads 8, then 9, 10 and 11. The copy keeps the sideways
        // normal, which the straight wall needs.
        MeshVertex v = m.vertices[m.vertices.size() - static_cast<size_t>(segments) - 1];
        v.position.y -= 2 * lift;
        v.uv.y = v.position.y / totalHeight + 0.5f;
        m.vertices.push_back(v);
      }
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  // Counted from the vertices because a lifted body has one row more than a sphere, rings + 2 in
  // place of rings + 1.
  const auto rows = static_cast<std::uint32_t>(m.vertices.size() / stride);
  for (std::uint32_t r = 0; r + 1 < rows; ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = r * stride + s, b = a + stride;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return m;
}

}  // namespace

// The cell counts belong to the axes, so each call passes the count of its u axis first and then
// that of its v axis. In each call v cross u equals n, which keeps the winding alike on all six
// faces.
MeshData makeBox(int nx, int ny, int nz) {
  MeshData m;
  addFace(m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, nz, ny);
  addFace(m, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, nz, ny);
  addFace(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, nx, nz);
  addFace(m, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, nx, nz);
  addFace(m, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, nx, ny);
  addFace(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, nx, ny);
  return m;
}

MeshData makeSphere(int segments, int rings) { return roundBody(0.5f, 0, segments, rings); }

MeshData makeCapsule(float radius, float height, int segments, int rings) {
  radius = std::max(radius, 1e-4f);
  // The height includes both round ends: radius 0.5 and height 2 give a lift of 0.5. A height
  // under twice the radius leaves a plain sphere, taller than asked.
  return roundBody(radius, std::max(0.0f, height * 0.5f - radius), segments, rings);
}

MeshData makeCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  for (int side = 0; side < 2; ++side) {  // the wall: bottom and top rows
    const float y = side == 0 ? -0.5f : 0.5f;
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::cos(theta), 0, std::sin(theta)};
      m.vertices.push_back(
          {n * 0.5f + Vec3{0, y, 0}, n, {static_cast<float>(s) / static_cast<float>(segments), y + 0.5f}});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
    m.indices.insert(m.indices.end(), {s, s + stride, s + 1, s + 1, s + stride, s + stride + 1});
  for (int side = 0; side < 2; ++side) {  // the caps: a centre and a fan
    const float y = side == 0 ? -0.5f : 0.5f;
    const Vec3 n{0, side == 0 ? -1.0f : 1.0f, 0};
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    // The caps need vertices of their own, since the wall's normals point sideways.
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(theta), sn = std::sin(theta);
      m.vertices.push_back({{c * 0.5f, y, sn * 0.5f}, n, {c * 0.5f + 0.5f, sn * 0.5f + 0.5f}});
    }
    // The rim's repeated last vertex closes the fan, so no index has to wrap round.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
  return m;
}

MeshData makePlane() {
  MeshData m;
  addFace(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  // addFace puts the square half a unit along its normal; this brings it back through the origin.
  for (MeshVertex& v : m.vertices) v.position.y = 0;
  return m;
}

MeshData makeQuad() {
  MeshData m;
  addFace(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
  for (MeshVertex& v : m.vertices) v.position.z = 0;
  return m;
}

}  // namespace nn::gfx
