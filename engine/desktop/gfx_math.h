#pragma once
// Column-major 4x4 matrices for the renderer. The engine is left-handed (+Z forward); the
// projection maps view-space +Z into OpenGL's clip volume, so no axis is flipped anywhere else.
#include "engine/core/math.h"

namespace nn::gfx {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  /// The point (w = 1) transformed, divided by w.
  Vec3 transformPoint(Vec3 p) const;
};

/// Translation, then rotation, then scale applied to a point (as an object's transform).
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
/// The inverse of an unscaled pose: world to the pose's local frame.
Mat4 inversePose(Vec3 position, Quat rotation);
/// Left-handed perspective: vertical field of view in degrees, clip distances in units.
Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip);
/// Pixel space (origin bottom-left) to clip space.
Mat4 ortho(float width, float height);
/// The six clip planes of a view-projection (inside where a*x + b*y + c*z + d >= 0), normalised.
struct Frustum {
  float planes[6][4];
  /// False only when the sphere lies wholly outside one plane (so it cannot reach the screen).
  bool touches(Vec3 centre, float radius) const;
};
Frustum frustumOf(const Mat4& viewProj);
/// The inverse transpose of the upper 3x3, for normals (stored in a Mat4).
Mat4 normalMatrix(const Mat4& model);

}  // namespace nn::gfx
