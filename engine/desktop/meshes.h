#pragma once
// Generated meshes for the primitive shapes scenes are made of. Every mesh is centred on its
// origin; sizes are in local units and the renderer scales them to the shape's size.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace nn::gfx {

struct MeshVertex {
  Vec3 position, normal;
  Vec2 uv;
};

/// Triangles as indices into the vertices; normals point outwards and have unit length.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// A cube of edge 1; uv 0..1 on every face, each face cut into cells (`nx` along X and so on,
/// at least 1) so that lighting per vertex has points to work with.
MeshData makeBox(int nx = 1, int ny = 1, int nz = 1);
/// A sphere of radius 0.5 with `segments` around and `rings` from pole to pole (at least 3 and 2).
MeshData makeSphere(int segments = 24, int rings = 16);
/// An upright capsule (axis +Y) of `radius` and total `height` (caps included; at least 2 radius).
MeshData makeCapsule(float radius, float height, int segments = 24, int rings = 16);
/// An upright cylinder of radius 0.5 and height 1 with closed ends.
MeshData makeCylinder(int segments = 24);
/// A 1 x 1 square on the XZ plane facing +Y.
MeshData makePlane();
/// A 1 x 1 square on the XY plane facing -Z (towards a camera looking along +Z).
MeshData makeQuad();

}  // namespace nn::gfx
