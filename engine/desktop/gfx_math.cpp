/*
 * Builds the matrices that take points from object space to clip space, and the planes used to
 * cull against the result. Each builder starts from the identity Mat4 and overwrites the cells it
 * needs. Points are column vectors, so a product applies its right factor first; frustumOf reads
 * its planes from such a product.
 */
#include "engine/desktop/gfx_math.h"

#include <cmath>

namespace nn::gfx {

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float v[4] = {p.x, p.y, p.z, 1};
  float o[4];
  for (int row = 0; row < 4; ++row)
    o[row] = at(row, 0) * v[0] + at(row, 1) * v[1] + at(row, 2) * v[2] + at(row, 3) * v[3];
  // Keeps the division finite for a point on the plane w = 0; matrices from trs and inversePose
  // give w = 1.
  float w = std::fabs(o[3]) > 1e-12f ? o[3] : 1e-12f;
  return {o[0] / w, o[1] / w, o[2] / w};
}

Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
  // Each column is where a unit axis lands, so the scale acts along the object's own axes, before
  // the rotation.
  Vec3 x = rotation * Vec3{1, 0, 0} * scale.x;
  Vec3 y = rotation * Vec3{0, 1, 0} * scale.y;
  Vec3 z = rotation * Vec3{0, 0, 1} * scale.z;
  Mat4 r;
  r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
  r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
  r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
  r.at(0, 3) = position.x, r.at(1, 3) = position.y, r.at(2, 3) = position.z;
  return r;
}

Mat4 inversePose(Vec3 position, Quat rotation) {
  Quat inv = rotation.inverse();
  Vec3 x = inv * Vec3{1, 0, 0}, y = inv * Vec3{0, 1, 0}, z = inv * Vec3{0, 0, 1};
  Mat4 r;
  r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
  r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
  r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
  // inv * (p - position) splits into inv * p plus this constant, so the offset has to be rotated
  // too.
  Vec3 t = inv * (-position);
  r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
  return r;
}

Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
  float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // With w = view z, near lands on -1 and far on 1: clips 1 and 3 give 2z - 3, so -1 / 1 and 3 /
  // 3.
  r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 ortho(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2 / width, r.at(0, 3) = -1;
  r.at(1, 1) = 2 / height, r.at(1, 3) = -1;
  r.at(2, 2) = -1;
  return r;
}

Frustum frustumOf(const Mat4& vp) {
  // Each clip plane is the last row plus or minus one of the others (-w <= x, y, z <= w).
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 == 0 ? 1.0f : -1.0f;
    float* p = f.planes[i];
    for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(row, c);
    // A unit normal turns the plane's value into a distance, which touches() compares with a
    // radius.
    const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (n > 1e-12f)
      for (int c = 0; c < 4; ++c) p[c] /= n;
  }
  return f;
}

bool Frustum::touches(Vec3 c, float radius) const {
  // Planes are tested one at a time, so a sphere outside near a corner can still pass.
  for (const auto& p : planes)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

Mat4 normalMatrix(const Mat4& a) {
  // Cofactors of the 3x3 part are its inverse transpose up to the determinant, which the shader's
  // normalize() removes.
  auto e = [&](int r, int c) { return a.at(r, c); };
  Mat4 n;
  // Scale (2, 1, 1) gives the diagonal (1, 2, 2), proportional to the inverse (0.5, 1, 1), without
  // dividing by a determinant.
  n.at(0, 0) = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
  n.at(0, 1) = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
  n.at(0, 2) = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
  n.at(1, 0) = e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2);
  n.at(1, 1) = e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0);
  n.at(1, 2) = e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1);
  n.at(2, 0) = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
  n.at(2, 1) = e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2);
  n.at(2, 2) = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
  return n;
}

}  // namespace nn::gfx
