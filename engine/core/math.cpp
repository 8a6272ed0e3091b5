#include "engine/core/math.h"

#include <algorithm>

namespace nn {

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0;
  return r;
}
}  // namespace

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = normalize(forward);
  if (length(f) < 1e-6f) return {};
  Vec3 r = cross(up, f);
  if (length(r) < 1e-6f) r = cross(Vec3{0, 0, 1}, f);
  if (length(r) < 1e-6f) r = Vec3{1, 0, 0};
  r = normalize(r);
  Vec3 u = cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Vec3 Quat::eulerAngles() const {
  // q = Ry * Rx * Rz; recover pitch from the rotated forward/up axes.
  Quat q = normalized();
  Vec3 f = q * Vec3{0, 0, 1};
  Vec3 u = q * Vec3{0, 1, 0};
  Vec3 r = q * Vec3{1, 0, 0};
  // atan2 rather than asin: asin loses the angle near straight up or down.
  float pitch = std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z));
  float yaw, roll;
  // Only when forward is all but vertical do yaw and roll become one axis.
  if (std::sqrt(r.y * r.y + u.y * u.y) > 1e-4f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    // Gimbal lock: fold roll into yaw.
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Quat slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float angleBetween(Quat a, Quat b) {
  // atan2 of the relative rotation keeps small angles exact, where acos of the dot product does not.
  Quat d = a.inverse() * b;
  float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(v, std::fabs(d.w)) * kRadToDeg;
}

}  // namespace nn
