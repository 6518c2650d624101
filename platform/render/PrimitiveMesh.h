// The triangles of the primitive meshes (box, sphere, capsule, cylinder, disc, ring) at unit size,
// centred on the origin, with outward faces wound so that cross(b - a, c - a) points out.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct PrimitiveMesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
};

// Every primitive fits in the unit cube: the radius of a sphere around it, once `model` places it.
float BoundingRadius(const glm::mat4& model);

// An unknown kind gives a box.
const PrimitiveMesh& GetPrimitiveMesh(const std::string& kind);

// Whether the kind is round, its detail set by the segments around it (the box is not).
bool HasSegments(const std::string& kind);

// Segments around a round mesh, from the full shape down to the tiny one: the smaller a mesh is on
// the screen, the fewer it is drawn with (the draw list picks the fewest that stray from the shape
// by no more than a pixel or two). The crude one only casts shadows, for casters a few texels
// across in the sun's map. Every coarse and crude corner is a corner of the full mesh, so those
// shapes lie inside the full one.
constexpr int kFullSegments = 16;
constexpr int kMidSegments = 12;
constexpr int kCoarseSegments = 8;
constexpr int kTinySegments = 6;
constexpr int kCrudeSegments = 4;

// The mesh as the renderer draws it: GetPrimitiveMesh's shape with `segments` around (and half
// as many bands from pole to pole), the rings that shrink to a point (the poles) merged into one
// corner and the triangles of no area there left out, and the flat ends (a cylinder's, a disc)
// polygons over their rims, without the centre their fans have in GetPrimitiveMesh. With
// kFullSegments its triangles are otherwise exactly GetPrimitiveMesh's that have an area; boxes
// ignore `segments`.
const PrimitiveMesh& GetDrawnMesh(const std::string& kind, int segments);

}  // namespace platform
