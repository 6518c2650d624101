// The game's vector and colour types and its constants, for headers that only hold or pass them:
// GLM's vector types with their operators. Rotations are declared here and defined with the
// rotation maths in platform/core/Math.h, which a file that turns, measures or normalises includes.
//
// Coordinates: x right, y up, z forward.
#pragma once

#include <glm/ext/vector_float2.hpp>
#include <glm/ext/vector_float3.hpp>
#include <glm/ext/vector_float4.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::qua<float, glm::defaultp>;  // glm::quat, declared with the vectors
using Color = glm::vec4;                      // r, g, b, a in 0..1
// glm::mat4, declared here for the headers that only pass matrices; Math.h defines it.
using Mat4 = glm::mat<4, 4, float, glm::defaultp>;

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr float kPi = 3.14159265f, kTwoPi = 6.28318531f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.01745329252f;

// Two positions are the same when their squared distance is below 1e-10 as a 32-bit float.
constexpr float kPositionEqualitySq = 9.9999994e-11f;

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace platform
