// The meshes as the renderer draws them: at full detail the primitive meshes' own triangles, less
// those of no area; the middle and coarse ones fewer, still closed and wound outwards, the coarse
// ones lying inside the full shape.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"

using namespace platform;

namespace {

Vec3 Corner(const PrimitiveMesh& m, size_t index) { return m.vertices[static_cast<size_t>(m.indices[index])]; }

float Area(const PrimitiveMesh& m, size_t first) {
  return glm::length(glm::cross(Corner(m, first + 1) - Corner(m, first), Corner(m, first + 2) - Corner(m, first)));
}

// Every edge of a closed mesh is shared by two triangles, walked both ways.
bool Closed(const PrimitiveMesh& m) {
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    for (size_t e = 0; e < 3; ++e) {
      const int a = m.indices[t + e], b = m.indices[t + (e + 1) % 3];
      int back = 0;
      for (size_t u = 0; u < m.indices.size(); u += 3) {
        for (size_t f = 0; f < 3; ++f) back += m.indices[u + f] == b && m.indices[u + (f + 1) % 3] == a;
      }
      if (back != 1) return false;
    }
  }
  return true;
}

TEST(DrawnMesh, AtFullDetailItIsThePrimitiveMeshLessItsTrianglesOfNoArea) {
  for (const char* kind : {"sphere", "capsule", "cylinder", "disc", "ring", "box"}) {
    SCOPED_TRACE(kind);
    const PrimitiveMesh& primitive = GetPrimitiveMesh(kind);
    const PrimitiveMesh& drawn = GetDrawnMesh(kind, kFullSegments);
    size_t at = 0;
    for (size_t t = 0; t < primitive.indices.size(); t += 3) {
      if (Area(primitive, t) < 1e-6f) continue;
      ASSERT_LT(at, drawn.indices.size());
      for (size_t c = 0; c < 3; ++c) EXPECT_LT(glm::length(Corner(drawn, at + c) - Corner(primitive, t + c)), 1e-6f);
      at += 3;
    }
    EXPECT_EQ(at, drawn.indices.size());
    for (size_t t = 0; t < drawn.indices.size(); t += 3) EXPECT_GT(Area(drawn, t), 1e-6f);
    EXPECT_LE(drawn.vertices.size(), primitive.vertices.size());
  }
  // The poles and cap centres were where the triangles of no area were.
  EXPECT_LT(GetDrawnMesh("sphere", kFullSegments).indices.size(), GetPrimitiveMesh("sphere").indices.size());
  EXPECT_LT(GetDrawnMesh("cylinder", kFullSegments).indices.size(), GetPrimitiveMesh("cylinder").indices.size());
  EXPECT_TRUE(Closed(GetDrawnMesh("sphere", kFullSegments)));
  EXPECT_TRUE(Closed(GetDrawnMesh("cylinder", kFullSegments)));
}

TEST(DrawnMesh, CoarserMeshesAreFewerTrianglesClosedAndWoundOutwardsTheCoarsestInsideTheFullShape) {
  for (const char* kind : {"sphere", "capsule", "cylinder"}) {
    SCOPED_TRACE(kind);
    const PrimitiveMesh& full = GetDrawnMesh(kind, kFullSegments);
    const PrimitiveMesh& mid = GetDrawnMesh(kind, kMidSegments);
    const PrimitiveMesh& coarse = GetDrawnMesh(kind, kCoarseSegments);
    const PrimitiveMesh& tiny = GetDrawnMesh(kind, kTinySegments);
    const PrimitiveMesh& crude = GetDrawnMesh(kind, kCrudeSegments);
    EXPECT_LT(mid.indices.size(), full.indices.size());
    EXPECT_LE(coarse.indices.size() * 2, full.indices.size());
    EXPECT_LT(tiny.indices.size(), coarse.indices.size());
    EXPECT_LT(crude.indices.size(), tiny.indices.size());
    // Each coarse and crude corner is a corner of the full mesh, so those shapes never stick out
    // of it.
    for (const PrimitiveMesh* m : {&coarse, &crude}) {
      for (const Vec3& v : m->vertices) {
        float nearest = 1.0f;
        for (const Vec3& w : full.vertices) nearest = std::min(nearest, glm::length(v - w));
        EXPECT_LT(nearest, 1e-6f);
      }
    }
    for (const PrimitiveMesh* m : {&mid, &coarse, &tiny, &crude}) {
      EXPECT_TRUE(Closed(*m));
      for (size_t t = 0; t < m->indices.size(); t += 3) {
        const Vec3 centre = (Corner(*m, t) + Corner(*m, t + 1) + Corner(*m, t + 2)) / 3.0f;
        const Vec3 n = glm::cross(Corner(*m, t + 1) - Corner(*m, t), Corner(*m, t + 2) - Corner(*m, t));
        EXPECT_GT(glm::length(n), 1e-6f);
        EXPECT_GT(glm::dot(n, centre), 0.0f);
      }
    }
  }
  // Boxes have no detail to lose.
  EXPECT_EQ(&GetDrawnMesh("box", kCoarseSegments), &GetPrimitiveMesh("box"));
}

}  // namespace
