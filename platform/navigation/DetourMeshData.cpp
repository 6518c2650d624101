// Detour's mesh data for an arena's triangles: Recast's build, and the data of the last few builds
// kept for a reload of the same arena.
#include "platform/navigation/DetourMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::navigation_detail {
namespace {

struct RecastParts {
  rcContext ctx{false};
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Recast's polygon mesh and its detail mesh from the triangles; false when nothing walkable is left.
bool BuildPolyMesh(const Geometry& g, const NavMeshSettings& s, RecastParts& r, rcConfig& cfg) {
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  const int nverts = static_cast<int>(g.vertices.size() / 3);
  const int ntris = static_cast<int>(g.triangles.size() / 3);
  rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  r.solid = rcAllocHeightfield();
  if (!rcCreateHeightfield(&r.ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&r.ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&r.ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris, *r.solid,
                            cfg.walkableClimb)) {
    return false;
  }
  rcFilterLowHangingWalkableObstacles(&r.ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&r.ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&r.ctx, cfg.walkableHeight, *r.solid);
  r.chf = rcAllocCompactHeightfield();
  if (!rcBuildCompactHeightfield(&r.ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf)) return false;
  if (!rcErodeWalkableArea(&r.ctx, cfg.walkableRadius, *r.chf)) return false;
  if (!rcBuildDistanceField(&r.ctx, *r.chf)) return false;
  if (!rcBuildRegions(&r.ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  r.cset = rcAllocContourSet();
  if (!rcBuildContours(&r.ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return false;
  r.pmesh = rcAllocPolyMesh();
  if (!rcBuildPolyMesh(&r.ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return false;
  r.dmesh = rcAllocPolyMeshDetail();
  if (!rcBuildPolyMeshDetail(&r.ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) return false;
  if (r.pmesh->npolys == 0) return false;
  for (int i = 0; i < r.pmesh->npolys; ++i) {
    // Detour skips polygons whose flags are 0; every walkable one starts as reachable.
    r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;
  }
  return true;
}

// The mesh data of the last few builds on this thread. A fight reloads its scene and rebuilds the
// same arena's mesh from the same triangles; Detour's data for them is the same bytes each time,
// so it is kept instead of built again. Per thread: each engine of a balance run has its own.
struct BuiltMesh {
  std::vector<float> vertices;
  std::vector<int> triangles;
  NavMeshSettings settings;
  std::vector<unsigned char> data;
};
constexpr size_t kKeptMeshes = 8;

bool SameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
  return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
         a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb && a.maxSlope == b.maxSlope;
}

std::vector<BuiltMesh>& KeptMeshes() {
  thread_local std::vector<BuiltMesh> kept;
  return kept;
}

const std::vector<unsigned char>* FindKept(const Geometry& g, const NavMeshSettings& s) {
  std::vector<BuiltMesh>& kept = KeptMeshes();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].vertices == g.vertices && kept[i].triangles == g.triangles && SameSettings(kept[i].settings, s)) {
      // The most recent first, so the arenas in play stay while old ones go.
      std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return &kept.front().data;
    }
  }
  return nullptr;
}

void Keep(const Geometry& g, const NavMeshSettings& s, const unsigned char* data, int size) {
  std::vector<BuiltMesh>& kept = KeptMeshes();
  if (kept.size() == kKeptMeshes) kept.pop_back();
  kept.insert(kept.begin(), BuiltMesh{g.vertices, g.triangles, s, std::vector<unsigned char>(data, data + size)});
}

// Detour's mesh data for the triangles: from an earlier build when there was one, else built now.
// The data is Detour's to free; false when nothing walkable is left.
}  // namespace

bool DetourMeshData(const Geometry& g, const NavMeshSettings& s, unsigned char*& data, int& size) {
  if (const std::vector<unsigned char>* kept = FindKept(g, s)) {
    size = static_cast<int>(kept->size());
    data = static_cast<unsigned char*>(dtAlloc(kept->size(), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, kept->data(), kept->size());
    return true;
  }
  RecastParts r;
  rcConfig cfg{};
  if (!BuildPolyMesh(g, s, r, cfg)) return false;
  dtNavMeshCreateParams params{};
  params.verts = r.pmesh->verts;
  params.vertCount = r.pmesh->nverts;
  params.polys = r.pmesh->polys;
  params.polyAreas = r.pmesh->areas;
  params.polyFlags = r.pmesh->flags;
  params.polyCount = r.pmesh->npolys;
  params.nvp = r.pmesh->nvp;
  params.detailMeshes = r.dmesh->meshes;
  params.detailVerts = r.dmesh->verts;
  params.detailVertsCount = r.dmesh->nverts;
  params.detailTris = r.dmesh->tris;
  params.detailTriCount = r.dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  std::memcpy(params.bmin, r.pmesh->bmin, sizeof params.bmin);
  std::memcpy(params.bmax, r.pmesh->bmax, sizeof params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  Keep(g, s, data, size);
  return true;
}

}  // namespace platform::navigation_detail
