// The navigation library linked in: Detour queries the mesh (built in DetourMeshData.cpp) and walks
// the crowd.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

#include "platform/navigation/DetourMeshData.h"
#include "platform/navigation/NavBackend.h"
#include "platform/navigation/NavigationSystem.h"

namespace platform::navigation_detail {
namespace {

// Half sizes of the box around a point in which Nearest looks for polygons: 2 to each side, 4 up
// and down, so a point at height 3 still finds a floor at height 0.
constexpr float kSearchExtents[3] = {2.0f, 4.0f, 2.0f};

float Dist(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance left along the agent's path: through its next corners, then straight on.
float Remaining(const dtCrowdAgent& ag, Vec3 destination) {
  const float* pos = ag.npos;
  // Without corners (a held agent, or a request not yet planned) the straight line to the crowd's
  // target is all there is to measure.
  if (ag.ncorners == 0) return Dist(pos, &ag.targetPos[0]);
  float d = Dist(pos, &ag.cornerVerts[0]);
  for (int i = 1; i < ag.ncorners; ++i) d += Dist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
  // The crowd keeps only the next few corners, so the last one may not be the goal. With corners 3
  // and then 4 further on and the goal 5 beyond them, the result is 12; a bend in that last
  // stretch is not counted.
  if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) {
    // The height comes from the target RequestMove put on the mesh: a destination given above or
    // below the ground would otherwise add a climb nobody walks.
    const float target[3] = {destination.x, ag.targetPos[1], destination.z};
    d += Dist(&ag.cornerVerts[(ag.ncorners - 1) * 3], target);
  }
  return d;
}

dtCrowdAgentParams DetourParams(const CrowdAgentParams& a) {
  // Zeroed first, so the fields not set below are the same from call to call; SetAgentParams
  // compares whole structs and relies on it.
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.maxAcceleration;
  p.maxSpeed = a.maxSpeed;
  p.collisionQueryRange = a.radius * kCollisionQueryRadii;
  p.separationWeight = 2.0f;
  // No separation: it would keep agents whose goals lie close together short of them. No look
  // ahead along the path for a visible shortcut every frame (so no range for it): the corridor's
  // corners already run straight across the open arena, and its topology is tidied twice a second.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (a.avoidsOthers) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  // Slot 0 is the avoidance setup that Build tunes.
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

}  // namespace

// Owns Detour's objects. Once Build has returned, the three pointers are either all set or all
// null.
struct NavBackend::State {
  // Only polygons with the kWalkable flag pass, so those DropIslands sets to 0 vanish from
  // nearest-point and path queries alike.
  State() { filter.setIncludeFlags(kWalkable); }
  ~State() { Free(); }
  // The crowd and the query point into the mesh, so the mesh goes last. The nulls make a second
  // call harmless and are what HasMesh and the other checks read.
  void Free() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;

  bool Nearest(Vec3 p, dtPolyRef& ref, float* nearest) const {
    const float pos[3] = {p.x, p.y, p.z};
    ref = 0;
    // Detour reports success even when the box holds no polygon, and then leaves ref at 0 and
    // nearest unwritten; callers may read nearest only after true.
    return dtStatusSucceed(query->findNearestPoly(pos, kSearchExtents, &filter, &ref, nearest)) && ref != 0;
  }

  // Keeps only the largest connected part of the mesh walkable: the tops and insides of
  // obstacles form islands that no agent could reach.
  void DropIslands() {
    const dtNavMesh* nav = mesh;
    // Build makes the mesh from one block of data, so tile 0 is the whole of it.
    const dtMeshTile* tile = nav->getTile(0);
    if (!tile || !tile->header) return;
    const int n = tile->header->polyCount;
    const dtPolyRef base = nav->getPolyRefBase(tile);
    std::vector<int> component(static_cast<size_t>(n), -1);
    std::vector<float> area;
    for (int start = 0; start < n; ++start) {
      if (component[static_cast<size_t>(start)] >= 0) continue;
      // A component's number is its index in area.
      const int id = static_cast<int>(area.size());
      area.push_back(0.0f);
      std::queue<int> open;
      open.push(start);
      component[static_cast<size_t>(start)] = id;
      while (!open.empty()) {
        const int i = open.front();
        open.pop();
        const dtPoly& p = tile->polys[i];
        // Area seen from above, as a fan of triangles from the first vertex: a 2 by 2 square gives
        // two triangles of 2 each, 4 in all.
        for (int k = 2; k < p.vertCount; ++k) {
          const float* a = &tile->verts[p.verts[0] * 3];
          const float* b = &tile->verts[p.verts[k - 1] * 3];
          const float* c = &tile->verts[p.verts[k] * 3];
          area.back() += 0.5f * std::fabs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]));
        }
        for (unsigned int l = p.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
          unsigned int salt, it, ip;
          nav->decodePolyId(tile->links[l].ref, salt, it, ip);
          const int j = static_cast<int>(ip);
          if (j >= 0 && j < n && component[static_cast<size_t>(j)] < 0) {
            // Marked when queued, not when taken out, so no polygon is queued twice.
            component[static_cast<size_t>(j)] = id;
            open.push(j);
          }
        }
      }
    }
    int keep = 0;
    for (size_t c = 1; c < area.size(); ++c) {
      // On a tie the component found first stays.
      if (area[c] > area[static_cast<size_t>(keep)]) keep = static_cast<int>(c);
    }
    for (int i = 0; i < n; ++i) {
      // The base reference has polygon index 0, so or-ing in i gives the reference of polygon i.
      mesh->setPolyFlags(base | static_cast<dtPolyRef>(i), component[static_cast<size_t>(i)] == keep ? kWalkable : 0);
    }
  }
};

NavBackend::NavBackend() : state_(std::make_unique<State>()) {}
NavBackend::~NavBackend() = default;

void NavBackend::Free() { state_->Free(); }

bool NavBackend::HasMesh() const { return state_->mesh != nullptr; }

bool NavBackend::Build(const Geometry& g, const NavMeshSettings& s) {
  State& st = *state_;
  // The old crowd goes too, even if this build fails: agent indices from before are void and the
  // agents must be added again.
  st.Free();
  unsigned char* data = nullptr;
  int size = 0;
  if (!DetourMeshData(g, s, data, size)) return false;
  st.mesh = dtAllocNavMesh();
  // With this flag the mesh frees data itself, but only once init has succeeded; after a failure
  // it is still ours to free.
  if (dtStatusFailed(st.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    st.Free();
    return false;
  }
  st.query = dtAllocNavMeshQuery();
  st.crowd = dtAllocCrowd();
  if (dtStatusFailed(st.query->init(st.mesh, 4096)) || !st.crowd->init(kMaxAgents, kCrowdAgentRadius, st.mesh)) {
    st.Free();
    return false;
  }
  // Light obstacle avoidance: enough for warriors converging on one boss.
  dtObstacleAvoidanceParams avoid = *st.crowd->getObstacleAvoidanceParams(0);
  // Changes a copy of the crowd's defaults, which exist only after its init; the fields not named
  // here keep their values.
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  st.crowd->setObstacleAvoidanceParams(0, &avoid);
  st.DropIslands();
  return true;
}

// Counts the islands as well: DropIslands clears their flags but leaves the polygons in place.
int NavBackend::PolygonCount() const {
  if (!state_->mesh) return 0;
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(state_->mesh)->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavBackend::NearestPoint(Vec3 p, Vec3& out) const {
  if (!state_->query) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!state_->Nearest(p, ref, nearest)) return false;
  out = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

// Both ends are first moved to the mesh, so the length runs between those points, not the given
// ones. Corners (0,0,0), (3,0,0) and (3,0,4) give 7.
float NavBackend::PathLength(Vec3 from, Vec3 to) const {
  const State& st = *state_;
  if (!st.query) return -1.0f;
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  if (!st.Nearest(from, a, pa) || !st.Nearest(to, b, pb)) return -1.0f;
  dtPolyRef path[256];
  int n = 0;
  if (dtStatusFailed(st.query->findPath(a, b, pa, pb, &st.filter, path, &n, 256)) || n == 0) return -1.0f;
  float straight[256 * 3];
  int ns = 0;
  st.query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, 256);
  float d = 0.0f;
  for (int i = 1; i < ns; ++i) d += Dist(&straight[(i - 1) * 3], &straight[i * 3]);
  return d;
}

int NavBackend::AddAgent(Vec3 pos, const CrowdAgentParams& params) {
  if (!state_->crowd) return -1;
  const float at[3] = {pos.x, pos.y, pos.z};
  const dtCrowdAgentParams p = DetourParams(params);
  return state_->crowd->addAgent(at, &p);
}

void NavBackend::RemoveAgent(int agent) {
  // Agents may leave after the mesh was freed, when the crowd has already gone with them. The
  // agent calls below make no such check and need a built crowd.
  if (state_->crowd) state_->crowd->removeAgent(agent);
}

void NavBackend::SetAgentParams(int agent, const CrowdAgentParams& params) {
  const dtCrowdAgentParams p = DetourParams(params);
  if (std::memcmp(&p, &state_->crowd->getAgent(agent)->params, sizeof p) != 0) state_->crowd->updateAgentParameters(agent, &p);
}

// True means the crowd took the request; the path itself is worked out during later calls of
// Update.
bool NavBackend::RequestMove(int agent, Vec3 target) {
  State& st = *state_;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!st.Nearest(target, ref, nearest)) return false;
  return st.crowd->requestMoveTarget(agent, ref, nearest);
}

void NavBackend::ResetMove(int agent) { state_->crowd->resetMoveTarget(agent); }

void NavBackend::HoldAgent(int agent, bool held) {
  dtCrowdAgent* ag = state_->crowd->getEditableAgent(agent);
  // An invalid agent has no polygon under it, so it must not be set walking.
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return;
  // The crowd moves, steers and pushes only its walking agents, but finds every agent as a
  // neighbour; one on an off-mesh link (this mesh has none, so no link's motion plays) is left
  // where it is.
  ag->state = held ? DT_CROWDAGENT_STATE_OFFMESH : DT_CROWDAGENT_STATE_WALKING;
  if (!held) return;
  // The crowd no longer refreshes a held agent, but its neighbours still read its velocity when
  // they steer; a stale one would have them dodge something that is not moving.
  dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
  dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
  dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
  ag->nneis = 0;
  ag->ncorners = 0;
}

bool NavBackend::PlaceAgent(int agent, Vec3 p, Vec3& placed) {
  State& st = *state_;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!st.Nearest(p, ref, nearest)) return false;
  dtCrowdAgent* ag = st.crowd->getEditableAgent(agent);
  dtVcopy(ag->npos, nearest);
  dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
  // Update moves an agent along its corridor and takes the position back from there, so a corridor
  // left at the old place would undo the move.
  ag->corridor.reset(ref, nearest);
  placed = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

bool NavBackend::StandsWherePlaced(int agent, Vec3 at) const {
  const dtCrowdAgent* ag = state_->crowd->getAgent(agent);
  // The comparison is exact, so at must be the point PlaceAgent gave back, not the one it was
  // asked for. PlaceAgent leaves a corridor of one polygon; a longer one means a path was planned
  // since.
  return Vec3(ag->npos[0], ag->npos[1], ag->npos[2]) == at && ag->vel[0] == 0.0f && ag->vel[1] == 0.0f && ag->vel[2] == 0.0f &&
         ag->corridor.getPathCount() == 1;
}

dtCrowd* NavBackend::crowd() const { return state_->crowd; }

dtNavMesh* NavBackend::mesh() const { return state_->mesh; }

void NavBackend::Update(float dt) { state_->crowd->update(dt, nullptr); }

CrowdAgentState NavBackend::Agent(int agent, Vec3 destination, bool withRemaining) const {
  const dtCrowdAgent& ag = *state_->crowd->getAgent(agent);
  const float* pos = ag.npos;
  CrowdAgentState out{Vec3(pos[0], pos[1], pos[2]), Vec3(ag.vel[0], ag.vel[1], ag.vel[2]), 0.0f};
  if (withRemaining) out.remaining = Remaining(ag, destination);
  return out;
}

}  // namespace platform::navigation_detail
