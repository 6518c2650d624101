/*
 * Checks the rotation and vector helpers by applying rotations to the axis vectors, reading their
 * angles back or measuring the angle between two of them. Angles are in degrees. Results that pass
 * through trigonometry get a tolerance, while those that must come back unchanged, such as a
 * reached target, are compared exactly. The tests share no state, only the comparison helper.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The tolerance is absolute and applies to each axis, so callers comparing degrees rather than
// unit vectors pass a wider one.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, PositiveYawTurnsForwardTowardsRightAndPitchTurnsItDown) {
  ExpectNear(Euler(0, 90, 0) * kForward, kRight);
  ExpectNear(Euler(90, 0, 0) * kForward, Vec3(0, -1, 0));
  ExpectNear(Euler(0, 0, 90) * kRight, kUp);
}

TEST(Math, EulerAppliesZThenXThenY) {
  const Quat q = Euler(30, 40, 50);
  // The rightmost factor acts first: 50 about forward, then 30 about right, then 40 about up.
  const Quat manual = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
  // A quaternion and its negation are the same rotation, so a dot of -1 must pass too.
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
  // Negative input comes back with a full turn added: yaw -90 reads as 270. Pitch 89.5 stays just
  // short of 90, where yaw and roll would turn about the same axis.
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{30, 40, 50}, {30, 40, 50}}, {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
      {{35, 180, 0}, {35, 180, 0}}, {{0, 0, 0}, {0, 0, 0}},     {{89.5f, 10, 0}, {89.5f, 10, 0}},
  };
  // Whole-number angles read back exactly (a camera compares its truncated pitch).
  for (float x : {1.0f, 10.0f, 20.0f, 35.0f, 45.0f}) {
    for (float y : {0.0f, 45.0f, 180.0f}) {
      const Vec3 e = EulerAngles(Euler(x, y, 0));
      EXPECT_EQ(e.x, x);
      EXPECT_EQ(e.z, 0.0f);
    }
  }
  for (const Case& c : cases) {
    const Vec3 e = EulerAngles(Euler(c.in));
    ExpectNear(e, c.out, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
  }
}

TEST(Math, LookRotationFacesTheDirectionWithWorldUp) {
  const Quat q = LookRotation(Vec3(1, 0, 1));
  ExpectNear(q * kForward, glm::normalize(Vec3(1, 0, 1)));
  // Up keeping its full height means there is no roll.
  EXPECT_NEAR((q * kUp).y, 1.0f, 1e-5f);
  EXPECT_NEAR(EulerAngles(q).y, 45.0f, 1e-3f);
  const Quat zero = LookRotation(Vec3(0.0f));
  EXPECT_EQ(zero, Identity());
  // Straight up is parallel to world up, which leaves the roll undefined, so only forward is
  // checked.
  ExpectNear(LookRotation(kUp) * kForward, kUp);
}

TEST(Math, FacingAlongALevelDirectionIsLookRotationOfIt) {
  for (const Vec3 d : {Vec3(1, 0, 1), Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(-1e-4f, 0, -1), Vec3(3, 0, 0), Vec3(-2, 5, -0.5f),
                       Vec3(0.02f, 0, 0.01f)}) {
    SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
    const Quat q = FacingAlong(d);
    // Height is dropped: (-2, 5, -0.5) faces along (-2, 0, -0.5).
    ExpectNear(q * kForward, glm::normalize(Vec3(d.x, 0, d.z)));
    EXPECT_NEAR((q * kUp).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Angle(q, LookRotation(Vec3(d.x, 0, d.z))), 0.0f, 1e-2f);
  }
}

TEST(Math, AngleBetweenRotations) {
  EXPECT_FLOAT_EQ(Angle(Identity(), Identity()), 0.0f);
  EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90.0f, 1e-3f);
  // The short way across zero, not 340.
  EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
  // A tiny difference below the dot threshold counts as none.
  EXPECT_EQ(Angle(Identity(), Euler(0, 0.1f, 0)), 0.0f);
  // The negated quaternion is the same rotation but its dot is -1: the absolute value is used.
  EXPECT_NEAR(Angle(Identity(), -Identity()), 0.0f, 1e-3f);
}

TEST(Math, LerpIsNormalisedClampedAndTakesTheShortArc) {
  const Quat a = Identity(), b = Euler(0, 90, 0);
  EXPECT_NEAR(glm::length(Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
  EXPECT_NEAR(Angle(Lerp(a, b, 2.0f), b), 0.0f, 1e-3f);
  EXPECT_NEAR(Angle(Lerp(a, b, -1.0f), a), 0.0f, 1e-3f);
  // Without flipping the sign of -b, halfway would lie on the long arc, at yaw 225.
  EXPECT_NEAR(EulerAngles(Lerp(a, -b, 0.5f)).y, 45.0f, 1e-2f);
}

TEST(Math, MoveTowardsStopsExactlyOnTheTarget) {
  ExpectNear(MoveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
  // The distance is sqrt(1 + 4 + 4) = 3, so a step of 3.5 would overshoot and one of exactly 3
  // just arrives.
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(1, 2, 2), 3.5f), Vec3(1, 2, 2));
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(1, 2, 2), 3.0f), Vec3(1, 2, 2));
}

TEST(Math, PositionsEqualBelowTheSquaredThreshold) {
  EXPECT_TRUE(PositionsEqual(Vec3(1, 1, 1), Vec3(1, 1, 1)));
  EXPECT_TRUE(PositionsEqual(Vec3(0), Vec3(9e-6f, 0, 0)));       // 8.1e-11
  EXPECT_FALSE(PositionsEqual(Vec3(0), Vec3(1e-5f, 1e-6f, 0)));  // 1.01e-10
}

TEST(Math, ClampMagnitudeShortensOnlyLongVectors) {
  // Length 5 is scaled to 1, so x becomes 3 / 5 = 0.6.
  const Vec2 v = ClampMagnitude(Vec2(3, 4), 1);
  EXPECT_NEAR(glm::length(v), 1.0f, 1e-6f);
  EXPECT_NEAR(v.x, 0.6f, 1e-6f);
  EXPECT_EQ(ClampMagnitude(Vec2(0.3f, 0.4f), 1), Vec2(0.3f, 0.4f));
}

TEST(Math, RotateAroundMovesPositionAndRotation) {
  Vec3 p(3, 0, 0);
  Quat r = Identity();
  // The offset from the pivot, (2, 0, 0), turns to (0, 0, -2); adding the pivot back gives (1, 0,
  // -2).
  RotateAround(p, r, Vec3(1, 0, 0), kUp, 90);
  ExpectNear(p, Vec3(1, 0, -2));
  EXPECT_NEAR(EulerAngles(r).y, 90.0f, 1e-3f);
}

}  // namespace
