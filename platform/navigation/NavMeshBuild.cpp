// Building the navigation mesh from the navigation-static objects of the scene.
#include "platform/navigation/NavigationInternal.h"

namespace platform {

void NavigationSystem::RequestBuild() { impl_->buildRequested = true; }

void NavigationSystem::BuildIfRequested() const {
  // The mesh is the system's own state, made when first asked for; asking does not change the scene.
  if (impl_->buildRequested) const_cast<NavigationSystem*>(this)->Build();
}

bool NavigationSystem::Build() {
  Impl& im = *impl_;
  ++im.builds;
  im.buildRequested = false;
  for (NavAgent* a : im.agents) a->crowdIndex_ = -1;
  im.Free();
  Geometry g;
  for (const SceneObject* root : im.scene.roots()) Gather(*root, g);
  if (g.triangles.empty()) return false;

  const NavMeshSettings& s = settings;
  rcConfig cfg{};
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
  // The scene loader keeps navigation-static objects near the origin; colliders scaled up can
  // still reach far. A grid beyond this would ask for gigabytes or overflow Recast's counts.
  constexpr float kMaxExtent = 4000.0f;
  constexpr int64_t kMaxCells = int64_t{4096} * 4096;
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(cfg.bmin[i]) <= kMaxExtent && std::fabs(cfg.bmax[i]) <= kMaxExtent) || !(cfg.cs > 0.0f)) {
      LogError("the navigation area reaches beyond " + std::to_string(static_cast<int>(kMaxExtent)) +
               " m from the origin; no navigation mesh is built");
      return false;
    }
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (static_cast<int64_t>(cfg.width) * cfg.height > kMaxCells) {
    LogError("the navigation area needs too many cells; no navigation mesh is built");
    return false;
  }

  RecastParts r;
  r.solid = rcAllocHeightfield();
  if (!rcCreateHeightfield(&r.ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&r.ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&r.ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris, *r.solid, cfg.walkableClimb)) {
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
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  im.mesh = dtAllocNavMesh();
  if (dtStatusFailed(im.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    im.Free();
    return false;
  }
  im.query = dtAllocNavMeshQuery();
  im.crowd = dtAllocCrowd();
  if (dtStatusFailed(im.query->init(im.mesh, 4096)) || !im.crowd->init(kMaxAgents, 2.0f, im.mesh)) {
    im.Free();
    return false;
  }
  // Light obstacle avoidance: enough for warriors converging on one boss.
  dtObstacleAvoidanceParams avoid = *im.crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  im.crowd->setObstacleAvoidanceParams(0, &avoid);
  im.DropIslands();
  // Agents that were waiting for a mesh join it now.
  for (NavAgent* a : std::vector<NavAgent*>(im.agents)) {
    RemoveAgent(*a);
    AddAgent(*a);
  }
  return true;
}

}  // namespace platform
