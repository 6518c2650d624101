#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathExtras.h"

namespace platform {

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

bool PositionsEqual(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < kPositionEqualitySq;
}

Vec3 Normalize(Vec3 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vec3{0.0f};
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float sq = glm::dot(d, d);
  // The zero test keeps the division below from 0 / 0, also when maxDelta is negative. A negative
  // maxDelta moves away from the target and never lands on it.
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(sq) * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec2 ClampMagnitude(Vec2 v, float maxLength) {
  const float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Quat AngleAxis(float degrees, Vec3 axis) {
  const Vec3 n = Normalize(axis);
  if (n == Vec3{0.0f}) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 z = Normalize(forward);
  if (z == Vec3{0.0f}) return Identity();
  // With y up and z forward, up cross forward gives +x, the right axis. Swapping the operands
  // would mirror it.
  Vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) {
    // Looking straight along up: any right axis will do; keep the turn minimal.
    return glm::rotation(kForward, z);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  // The axes are the matrix's columns, so the rotation carries +z onto z.
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Euler(Vec3 degrees) {
  const Vec3 r = degrees * kDeg2Rad;
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  // The rightmost factor acts first: z, then x, then y.
  return qy * qx * qz;
}

namespace {
// Into 0 up to 360. A reading within 1e-4 degrees of a whole number is that number: a rotation
// made from whole-number angles reads back as them, not as 9.999999 or 360.
double Wrap360(double degrees) {
  const double whole = std::round(degrees);
  // 359.99999 becomes 360 here and 0 after the fmod.
  if (std::fabs(degrees - whole) < 1e-4) degrees = whole;
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  if (d >= 360.0) d -= 360.0;
  return d;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
  // R = Ry * Rx * Rz; read x from row 1, column 2 and the others from what is left.
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double n = w * w + x * x + y * y + z * z;
  // Dividing by the squared length lets a quaternion that is not unit length read correctly; a
  // zero one reads as no rotation.
  const double s = n > 0.0 ? 2.0 / n : 0.0;
  const double r00 = 1.0 - s * (y * y + z * z);
  const double r02 = s * (x * z + w * y);
  const double r10 = s * (x * y + w * z);
  const double r11 = 1.0 - s * (x * x + z * z);
  const double r12 = s * (y * z - w * x);
  const double r20 = s * (x * z - w * y);
  const double r22 = 1.0 - s * (x * x + y * y);
  // Rounding can push the value just past 1, where asin would give NaN.
  const double sinX = std::clamp(-r12, -1.0, 1.0);
  double ax, ay, az;
  // At a pitch of 90 degrees up or down, y and z turn about the same line and only their
  // combination can be read. All of it goes to y.
  if (std::fabs(sinX) > 0.9999999) {
    ax = std::asin(sinX);
    ay = std::atan2(-r20, r00);
    az = 0.0;
  } else {
    ax = std::asin(sinX);
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  }
  constexpr double kToDeg = 57.295779513082320876798;
  return Vec3{static_cast<float>(Wrap360(ax * kToDeg)), static_cast<float>(Wrap360(ay * kToDeg)),
              static_cast<float>(Wrap360(az * kToDeg))};
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // b and -b are the same rotation; the sign with a positive dot lies on the shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quat r(a.w + t * (b.w - a.w), a.x + t * (b.x - a.x), a.y + t * (b.y - a.y),
               a.z + t * (b.z - a.z));
  return glm::normalize(r);
}

Quat FacingAlong(Vec3 level) {
  const float length = std::sqrt(level.x * level.x + level.z * level.z);
  const float x = level.x / length, z = level.z / length;
  if (z <= -0.999999f) return Quat(0.0f, 0.0f, 1.0f, 0.0f);  // straight back: half a turn
  // Half-way between forward and the direction, as the axis and angle of a quaternion.
  const float n = std::sqrt(2.0f + 2.0f * z);
  return Quat((1.0f + z) / n, 0.0f, x / n, 0.0f);
}

float Angle(Quat a, Quat b) {
  const float dot = glm::dot(a, b);
  if (dot > 0.999999f) return 0.0f;
  // The dot is the cosine of half the angle: rotations 90 degrees apart have 0.7071, and 2 * 45 =
  // 90. The cut-off above makes angles under about 0.16 degrees read as 0.
  return 2.0f * std::acos(std::min(std::fabs(dot), 1.0f)) * kRad2Deg;
}

void RotateAround(Vec3& position, Quat& rotation, Vec3 point, Vec3 axis, float degrees) {
  const Quat q = AngleAxis(degrees, axis);
  position = point + q * (position - point);
  // Multiplying from the left turns about the axis in the outer space, not the object's own. About
  // +y by 90 degrees around the origin, (1, 0, 0) moves to (0, 0, -1).
  rotation = q * rotation;
}

}  // namespace platform
