#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/core/Math.h"

namespace platform {
namespace {

// A flat ring of corners [first, first + count) as count - 2 triangles, back and forth across it
// (fanned from a centre it would take count).
void AddPolygon(int first, int count, std::vector<int>& indices) {
  int lo = 0, hi = count - 1;
  bool fromLow = true;
  while (hi - lo >= 2) {
    if (fromLow) {
      indices.insert(indices.end(), {first + lo, first + lo + 1, first + hi});
      ++lo;
    } else {
      indices.insert(indices.end(), {first + lo, first + hi - 1, first + hi});
      --hi;
    }
    fromLow = !fromLow;
  }
}

// With `flatCaps`, a cylinder's ends and a disc are polygons over their rims (for drawing: the
// same surface in fewer triangles) instead of fans round a centre corner.
PrimitiveMesh Build(const std::string& kind, const int segments = kFullSegments, bool flatCaps = false) {
  PrimitiveMesh m;
  if (!HasSegments(kind)) {
    for (int i = 0; i < 8; ++i)
      m.vertices.push_back(Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) m.indices.insert(m.indices.end(), {f[0], f[1], f[2]});
  } else {
    // Rings of vertices from the bottom to the top; a capsule of unit size is a stretched sphere.
    std::vector<std::pair<float, float>> rings;  // (y, radius)
    const bool flat = kind == "cylinder" || kind == "disc";
    if (kind == "cylinder") {
      rings = {{-0.5f, 0.0f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.0f}};
    } else if (kind == "disc") {
      rings = {{0.0f, 0.0f}, {0.0f, 0.5f}};
    } else if (kind == "ring") {
      rings = {{0.0f, 0.36f}, {0.0f, 0.5f}};
    } else {
      const int bands = segments / 2;
      for (int i = 0; i <= bands; ++i) {
        const float a = -1.5707963f + kPi * static_cast<float>(i) / static_cast<float>(bands);
        rings.emplace_back(0.5f * std::sin(a), 0.5f * std::cos(a));
      }
    }
    // Flat ends made polygons need no centre rings.
    if (flatCaps && flat) std::erase_if(rings, [](const std::pair<float, float>& ring) { return ring.second == 0.0f; });
    for (const auto& [y, r] : rings) {
      for (int s = 0; s < segments; ++s) {
        const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back(Vec3(r * std::cos(a), y, r * std::sin(a)));
      }
    }
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring) {
      for (int s = 0; s < segments; ++s) {
        const int a = static_cast<int>(ring) * segments + s;
        const int b = static_cast<int>(ring) * segments + (s + 1) % segments;
        m.indices.insert(m.indices.end(), {a, b + segments, b, a, a + segments, b + segments});
      }
    }
    if (flatCaps && flat) {
      AddPolygon(0, segments, m.indices);
      if (kind == "cylinder") AddPolygon(segments, segments, m.indices);
    }
  }
  // Wind every face outwards from the centre; the flat disc faces up.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[static_cast<size_t>(m.indices[i])];
    const Vec3 b = m.vertices[static_cast<size_t>(m.indices[i + 1])];
    const Vec3 c = m.vertices[static_cast<size_t>(m.indices[i + 2])];
    const Vec3 n = glm::cross(b - a, c - a);
    const Vec3 out = kind == "disc" || kind == "ring" ? kUp : (a + b + c) / 3.0f;
    if (glm::dot(n, out) < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  return m;
}

// Merges the corners that sit on one point (a ring of radius zero) and drops the triangles left
// with no area, keeping the others as they were, in their order and winding.
PrimitiveMesh WithoutDegenerateTriangles(const PrimitiveMesh& in) {
  constexpr float kSamePoint = 1e-6f;
  std::vector<int> merged(in.vertices.size());
  PrimitiveMesh out;
  for (size_t i = 0; i < in.vertices.size(); ++i) {
    merged[i] = -1;
    for (size_t j = 0; j < out.vertices.size(); ++j) {
      if (glm::length(out.vertices[j] - in.vertices[i]) < kSamePoint) merged[i] = static_cast<int>(j);
    }
    if (merged[i] < 0) {
      merged[i] = static_cast<int>(out.vertices.size());
      out.vertices.push_back(in.vertices[i]);
    }
  }
  for (size_t i = 0; i + 2 < in.indices.size(); i += 3) {
    const int a = merged[static_cast<size_t>(in.indices[i])];
    const int b = merged[static_cast<size_t>(in.indices[i + 1])];
    const int c = merged[static_cast<size_t>(in.indices[i + 2])];
    if (a != b && b != c && a != c) out.indices.insert(out.indices.end(), {a, b, c});
  }
  return out;
}

}  // namespace

bool HasSegments(const std::string& kind) {
  return kind == "sphere" || kind == "capsule" || kind == "cylinder" || kind == "disc" || kind == "ring";
}

const PrimitiveMesh& GetDrawnMesh(const std::string& kind, int segments) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, PrimitiveMesh> cache;
  if (!HasSegments(kind)) return GetPrimitiveMesh(kind);
  std::lock_guard<std::mutex> hold(mutex);
  const std::pair<std::string, int> key(kind, std::max(3, segments));
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, WithoutDegenerateTriangles(Build(kind, key.second, true))).first;
  return it->second;
}

// The unit cube's corners bound every primitive.
float BoundingRadius(const glm::mat4& model) {
  return 0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) + glm::dot(Vec3(model[1]), Vec3(model[1])) +
                          glm::dot(Vec3(model[2]), Vec3(model[2])));
}

const PrimitiveMesh& GetPrimitiveMesh(const std::string& kind) {
  // Shared by the engines of every thread; entries never move once made.
  static std::mutex mutex;
  // Map nodes keep their address when others are added, so the returned reference stays valid
  // after the lock is released.
  static std::map<std::string, PrimitiveMesh> cache;
  std::lock_guard<std::mutex> hold(mutex);
  auto it = cache.find(kind);
  if (it == cache.end()) it = cache.emplace(kind, Build(kind)).first;
  return it->second;
}

}  // namespace platform
