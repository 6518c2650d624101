// The meshes as the renderer draws them: at full detail the primitive meshes' own triangles, less
// those of no area, and flat ends as polygons; the middle and coarse ones fewer, still closed and
// wound outwards, the coarse ones lying inside the full shape.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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

float TotalArea(const PrimitiveMesh& m) {
  float sum = 0.0f;
  for (size_t t = 0; t < m.indices.size(); t += 3) sum += 0.5f * Area(m, t);
  return sum;
}

TEST(DrawnMesh, AtFullDetailItIsThePrimitiveMeshLessItsTrianglesOfNoArea) {
  for (const char* kind : {"sphere", "capsule", "ring", "box"}) {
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
  // The poles were where the triangles of no area were.
  EXPECT_LT(GetDrawnMesh("sphere", kFullSegments).indices.size(), GetPrimitiveMesh("sphere").indices.size());
  EXPECT_TRUE(Closed(GetDrawnMesh("sphere", kFullSegments)));
}

TEST(DrawnMesh, FlatEndsAreDrawnAsPolygonsOverTheirRimsTheSameSurfaceInFewerTriangles) {
  // A cylinder's two ends and a disc: fanned round a centre in the primitive mesh, n triangles
  // each; drawn, n - 2 over the rim.
  for (const auto& [kind, ends] : {std::pair{"cylinder", 2}, std::pair{"disc", 1}}) {
    SCOPED_TRACE(kind);
    const PrimitiveMesh& primitive = GetPrimitiveMesh(kind);
    const PrimitiveMesh& drawn = GetDrawnMesh(kind, kFullSegments);
    const size_t sides = kind == std::string("cylinder") ? 2 * kFullSegments : 0;
    EXPECT_EQ(drawn.indices.size() / 3, sides + static_cast<size_t>(ends) * (kFullSegments - 2));
    EXPECT_NEAR(TotalArea(drawn), TotalArea(primitive), 1e-4f);
    for (size_t t = 0; t < drawn.indices.size(); t += 3) {
      EXPECT_GT(Area(drawn, t), 1e-6f);
      const Vec3 centre = (Corner(drawn, t) + Corner(drawn, t + 1) + Corner(drawn, t + 2)) / 3.0f;
      const Vec3 n = glm::cross(Corner(drawn, t + 1) - Corner(drawn, t), Corner(drawn, t + 2) - Corner(drawn, t));
      EXPECT_GT(glm::dot(n, kind == std::string("disc") ? kUp : centre), 0.0f);
    }
    for (const Vec3& v : drawn.vertices) {
      float nearest = 1.0f;
      for (const Vec3& w : primitive.vertices) nearest = std::min(nearest, glm::length(v - w));
      EXPECT_LT(nearest, 1e-6f);
    }
  }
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
