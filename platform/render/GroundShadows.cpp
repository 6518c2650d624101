#include "platform/render/GroundShadows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/PrimitiveMesh.h"

namespace platform {
namespace {

// Below this height of the sun (the sine of its angle over the horizon) shadows run far from their
// casters, and every ground pixel is looked up as before.
constexpr float kLowestSun = 0.2f;
// Cells of the grid the shadows are gathered on: at least this wide, metres, and at most this
// many along a side.
constexpr float kCell = 0.5f;
constexpr int kMostCells = 128;

struct Area {
  float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
  void Add(float x, float z, float r) {
    x0 = std::min(x0, x - r), z0 = std::min(z0, z - r);
    x1 = std::max(x1, x + r), z1 = std::max(z1, z + r);
  }
  bool empty() const { return x0 > x1; }
};

// The ground: the lowest decal, when it is a disc lying level.
bool IsLevelDisc(const MeshDraw& d) {
  if (d.mesh != "disc") return false;
  const Vec3 x(d.model[0]), up(d.model[1]), z(d.model[2]);
  const float tolerance = 1e-4f;
  return std::fabs(x.y) <= tolerance * glm::length(x) && std::fabs(z.y) <= tolerance * glm::length(z) && up.y > 0.0f &&
         std::fabs(up.x) <= tolerance * up.y && std::fabs(up.z) <= tolerance * up.y;
}

// Whether the world point at the ground's height is inside the drawn disc: within its polygon's
// inner circle, `inner` in the unit disc.
bool InsideDisc(const glm::mat4& toUnit, float inner, float x, float y, float z) {
  const Vec3 p(toUnit * Vec4(x, y, z, 1.0f));
  return p.x * p.x + p.z * p.z <= inner * inner;
}

// Kept from frame to frame, as the draw list keeps its own storage.
thread_local std::vector<Area> t_shadows;
thread_local std::vector<bool> t_dark;

}  // namespace

void PlaceGroundShadowPatches(DrawList& list) {
  list.shadowedGround = DrawList::kNoGround;
  list.groundShadowPatches.clear();
  const WorldView& view = list.view;
  const Vec3 sun = view.sunDirection;
  if (!view.present || !view.shadows || -sun.y < kLowestSun) return;
  const auto ground = std::find_if(list.meshes.begin(), list.meshes.end(), [](const MeshDraw& d) { return d.decal; });
  if (ground == list.meshes.end() || !IsLevelDisc(*ground)) return;
  const float height = ground->model[3].y;

  // The map's soft edge reaches a texel past the shadow itself.
  const float pad = 2.0f * view.shadowTexel;

  // Each caster's sphere darkens the ground inside a circle under it (where it stands in the
  // ground) and an ellipse along the sunlight, no wider than the sphere over the sun's height.
  std::vector<Area>& shadows = t_shadows;
  shadows.clear();
  Area all;
  for (const MeshDraw& d : list.meshes) {
    if (!d.castsShadow) continue;
    const Vec3 c(d.model[3]);
    const float r = BoundingRadius(d.model) + pad;
    const Vec3 fallen = c + sun * ((height - c.y) / sun.y);
    Area& a = shadows.emplace_back();
    a.Add(c.x, c.z, r);
    a.Add(fallen.x, fallen.z, r / -sun.y);
    all.Add(a.x0, a.z0, 0.0f);
    all.Add(a.x1, a.z1, 0.0f);
  }
  const glm::mat4 toUnit = glm::inverse(ground->model);
  const float inner = 0.5f * std::cos(kPi / static_cast<float>(kFullSegments));
  list.shadowedGround = static_cast<size_t>(ground - list.meshes.begin());
  if (all.empty()) return;

  const float cell = std::max({kCell, (all.x1 - all.x0) / kMostCells, (all.z1 - all.z0) / kMostCells});
  const int columns = std::max(1, static_cast<int>(std::ceil((all.x1 - all.x0) / cell)));
  const int rows = std::max(1, static_cast<int>(std::ceil((all.z1 - all.z0) / cell)));
  std::vector<bool>& dark = t_dark;
  dark.assign(static_cast<size_t>(columns * rows), false);
  auto column = [&](float x) { return std::clamp(static_cast<int>((x - all.x0) / cell), 0, columns - 1); };
  auto row = [&](float z) { return std::clamp(static_cast<int>((z - all.z0) / cell), 0, rows - 1); };
  for (const Area& a : shadows) {
    for (int j = row(a.z0); j <= row(a.z1); ++j) {
      for (int i = column(a.x0); i <= column(a.x1); ++i) dark[static_cast<size_t>(j * columns + i)] = true;
    }
  }
  // One rectangle per run of dark cells along a row.
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns;) {
      if (!dark[static_cast<size_t>(j * columns + i)]) {
        ++i;
        continue;
      }
      int end = i;
      while (end < columns && dark[static_cast<size_t>(j * columns + end)]) ++end;
      const Vec4 patch(all.x0 + static_cast<float>(i) * cell, all.z0 + static_cast<float>(j) * cell,
                       all.x0 + static_cast<float>(end) * cell, all.z0 + static_cast<float>(j + 1) * cell);
      // A shadow past the ground's edge: looked up everywhere, as the ground cannot hold the patch.
      for (const float x : {patch.x, patch.z}) {
        for (const float z : {patch.y, patch.w}) {
          if (!InsideDisc(toUnit, inner, x, height, z)) {
            list.shadowedGround = DrawList::kNoGround;
            list.groundShadowPatches.clear();
            return;
          }
        }
      }
      list.groundShadowPatches.push_back(patch);
      i = end;
    }
  }
}

}  // namespace platform
