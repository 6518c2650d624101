// Vector and rotation maths with the game's conventions.
//
// Coordinates: x right, y up, z forward. A positive rotation about +y turns +z towards +x, a
// positive rotation about +x turns +z towards -y (pitch down). Angles at the interface are degrees.
// GLM does the arithmetic; these helpers pin the semantics the game relies on. Only GLM's types
// and their operators (with dot, cross, length and normalize) come with this header; a file that
// builds matrices or calls GLM's quaternion functions includes platform/core/MathExtras.h. A header
// that only holds vectors includes platform/core/Vector.h.
#pragma once

#include <glm/ext/matrix_float4x4.hpp>
#include <glm/ext/quaternion_float.hpp>
#include <glm/geometric.hpp>

#include "platform/core/Vector.h"

namespace platform {

inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

float Distance(Vec3 a, Vec3 b);
bool PositionsEqual(Vec3 a, Vec3 b);
// Unit vector, or zero for a vector too short to have a direction.
Vec3 Normalize(Vec3 v);
// Moves current along the straight line to target by at most maxDelta; lands exactly on target
// when it is closer than that.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// Shortens v to maxLength when it is longer.
Vec2 ClampMagnitude(Vec2 v, float maxLength);

Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+z) points along forward and whose up is as close to up as it can be.
// A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// LookRotation for a level direction (its y is not looked at; x and z not both zero), up kept
// straight up, in a few operations: the turn about up, put directly as a quaternion.
Quat FacingAlong(Vec3 level);
// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles in degrees (each in 0 up to 360) that Euler() turns back into q. Readings within
// 1e-4 degrees of a whole number are that whole number.
Vec3 EulerAngles(Quat q);
// Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
Quat Lerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations: 0 when their dot product exceeds 0.999999,
// else 2 acos(min(|dot|, 1)) in degrees.
float Angle(Quat a, Quat b);
// Rotates a position and a rotation about the axis through point by degrees.
void RotateAround(Vec3& position, Quat& rotation, Vec3 point, Vec3 axis, float degrees);

}  // namespace platform
