#include "platform/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <queue>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

constexpr unsigned short kWalkable = 1;  // polygon flag of the reachable arena
constexpr int kMaxAgents = 256;
const float kSearchExtents[3] = {2.0f, 4.0f, 2.0f};

bool ActiveInTree(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    if (!p->activeSelf() || p->IsTemplate() || p->IsDestroyed()) return false;
  }
  return true;
}

struct Geometry {
  std::vector<float> vertices;
  std::vector<int> triangles;
  void Add(const PrimitiveMesh& mesh, const glm::mat4& toWorld) {
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vec3& v : mesh.vertices) {
      const Vec3 w = Vec3(toWorld * Vec4(v, 1.0f));
      vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    for (int i : mesh.indices) triangles.push_back(base + i);
  }
};

void Gather(const SceneObject& o, Geometry& g) {
  if (o.navigationStatic && ActiveInTree(o)) {
    const glm::mat4 world = o.transform().LocalToWorld();
    for (const auto& c : o.components()) {
      if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
        g.Add(GetPrimitiveMesh("box"), world * glm::translate(glm::mat4(1.0f), box->center) * glm::scale(glm::mat4(1.0f), box->size));
      } else if (auto* mc = dynamic_cast<const MeshCollider*>(c.get())) {
        g.Add(GetPrimitiveMesh(mc->mesh), world * glm::translate(glm::mat4(1.0f), mc->center) * glm::scale(glm::mat4(1.0f), mc->size));
      } else if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
        g.Add(GetPrimitiveMesh(mr->mesh), world * glm::translate(glm::mat4(1.0f), mr->offset) * glm::scale(glm::mat4(1.0f), mr->size));
      }
    }
  }
  for (const SceneObject* child : o.children()) Gather(*child, g);
}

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

float Dist(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

struct NavigationSystem::Impl {
  explicit Impl(Scene& s) : scene(s) { filter.setIncludeFlags(kWalkable); }
  ~Impl() { Free(); }

  void Free() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }

  Scene& scene;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  std::vector<NavAgent*> agents;

  // Keeps only the largest connected part of the mesh walkable: the tops and insides of
  // obstacles form islands that no agent could reach.
  void DropIslands() {
    const dtNavMesh* nav = mesh;
    const dtMeshTile* tile = nav->getTile(0);
    if (!tile || !tile->header) return;
    const int n = tile->header->polyCount;
    const dtPolyRef base = nav->getPolyRefBase(tile);
    std::vector<int> component(static_cast<size_t>(n), -1);
    std::vector<float> area;
    for (int start = 0; start < n; ++start) {
      if (component[static_cast<size_t>(start)] >= 0) continue;
      const int id = static_cast<int>(area.size());
      area.push_back(0.0f);
      std::queue<int> open;
      open.push(start);
      component[static_cast<size_t>(start)] = id;
      while (!open.empty()) {
        const int i = open.front();
        open.pop();
        const dtPoly& p = tile->polys[i];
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
            component[static_cast<size_t>(j)] = id;
            open.push(j);
          }
        }
      }
    }
    int keep = 0;
    for (size_t c = 1; c < area.size(); ++c) {
      if (area[c] > area[static_cast<size_t>(keep)]) keep = static_cast<int>(c);
    }
    for (int i = 0; i < n; ++i) {
      mesh->setPolyFlags(base | static_cast<dtPolyRef>(i), component[static_cast<size_t>(i)] == keep ? kWalkable : 0);
    }
  }

  dtCrowdAgentParams ParamsFor(const NavAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    p.collisionQueryRange = a.radius * 12.0f;
    p.pathOptimizationRange = a.radius * 30.0f;
    p.separationWeight = 2.0f;
    // No separation: it would keep agents whose goals lie close together short of them.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  // Distance left along the agent's path: through its next corners, then straight on.
  float Remaining(const dtCrowdAgent& ag, const NavAgent& a) const {
    const float* pos = ag.npos;
    if (ag.ncorners == 0) return Dist(pos, &ag.targetPos[0]);
    float d = Dist(pos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) d += Dist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) {
      const float target[3] = {a.destination().x, ag.targetPos[1], a.destination().z};
      d += Dist(&ag.cornerVerts[(ag.ncorners - 1) * 3], target);
    }
    return d;
  }
};

NavigationSystem::NavigationSystem(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

NavigationSystem::~NavigationSystem() = default;

NavigationSystem* NavigationSystem::Of(const Scene& scene) { return scene.GetSystem<NavigationSystem>(); }

bool NavigationSystem::HasMesh() const { return impl_->mesh != nullptr; }

int NavigationSystem::PolygonCount() const {
  if (!impl_->mesh) return 0;
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavigationSystem::Build() {
  Impl& im = *impl_;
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

bool NavigationSystem::NearestPoint(Vec3 p, Vec3& out) const {
  if (!impl_->query) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  const float pos[3] = {p.x, p.y, p.z};
  if (dtStatusFailed(impl_->query->findNearestPoly(pos, kSearchExtents, &impl_->filter, &ref, nearest)) || ref == 0) {
    return false;
  }
  out = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

float NavigationSystem::PathLength(Vec3 from, Vec3 to) const {
  Impl& im = *impl_;
  if (!im.query) return -1.0f;
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  const float fa[3] = {from.x, from.y, from.z}, fb[3] = {to.x, to.y, to.z};
  if (dtStatusFailed(im.query->findNearestPoly(fa, kSearchExtents, &im.filter, &a, pa)) || !a) return -1.0f;
  if (dtStatusFailed(im.query->findNearestPoly(fb, kSearchExtents, &im.filter, &b, pb)) || !b) return -1.0f;
  dtPolyRef path[256];
  int n = 0;
  if (dtStatusFailed(im.query->findPath(a, b, pa, pb, &im.filter, path, &n, 256)) || n == 0) return -1.0f;
  float straight[256 * 3];
  int ns = 0;
  im.query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, 256);
  float d = 0.0f;
  for (int i = 1; i < ns; ++i) d += Dist(&straight[(i - 1) * 3], &straight[i * 3]);
  return d;
}

void NavigationSystem::AddAgent(NavAgent& agent) {
  Impl& im = *impl_;
  if (std::find(im.agents.begin(), im.agents.end(), &agent) == im.agents.end()) im.agents.push_back(&agent);
  if (!im.crowd) return;
  Vec3 start;
  if (!NearestPoint(agent.transform().position(), start)) {
    LogWarning("navigation agent " + agent.gameObject().Path() + " is not on the navigation mesh");
    return;
  }
  const float pos[3] = {start.x, start.y, start.z};
  const dtCrowdAgentParams params = im.ParamsFor(agent);
  agent.crowdIndex_ = im.crowd->addAgent(pos, &params);
  if (agent.crowdIndex_ < 0) {
    LogWarning("the crowd is full; " + agent.gameObject().Path() + " cannot walk");
    return;
  }
  agent.transform().SetPosition(start);
  if (agent.hasDestination_ && !agent.arrived_) PlanAgent(agent, agent.destination_);
}

void NavigationSystem::RemoveAgent(NavAgent& agent) {
  Impl& im = *impl_;
  std::erase(im.agents, &agent);
  if (im.crowd && agent.crowdIndex_ >= 0) im.crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.velocity_ = Vec3(0.0f);
}

bool NavigationSystem::PlanAgent(NavAgent& agent, Vec3 target) {
  Impl& im = *impl_;
  agent.destination_ = target;
  agent.hasDestination_ = true;
  agent.arrived_ = false;
  if (!im.crowd || agent.crowdIndex_ < 0) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  const float pos[3] = {target.x, target.y, target.z};
  if (dtStatusFailed(im.query->findNearestPoly(pos, kSearchExtents, &im.filter, &ref, nearest)) || ref == 0) return false;
  agent.destination_ = Vec3(nearest[0], nearest[1], nearest[2]);
  agent.remaining_ = Distance(agent.transform().position(), agent.destination_);
  if (agent.stopped_) return true;
  return im.crowd->requestMoveTarget(agent.crowdIndex_, ref, nearest);
}

void NavigationSystem::StopAgent(NavAgent& agent, bool stopped) {
  Impl& im = *impl_;
  agent.stopped_ = stopped;
  if (!im.crowd || agent.crowdIndex_ < 0) return;
  if (stopped) {
    im.crowd->resetMoveTarget(agent.crowdIndex_);
    agent.velocity_ = Vec3(0.0f);
  } else if (agent.hasDestination_ && !agent.arrived_) {
    PlanAgent(agent, agent.destination_);
  }
}

void NavigationSystem::AfterUpdate(float dt) {
  Impl& im = *impl_;
  if (!im.crowd || dt <= 0.0f) return;
  // Puts the crowd's agent where its object is (on the mesh below it).
  auto moveToObject = [&im](NavAgent& a) {
    const Vec3 p = a.transform().position();
    dtPolyRef ref = 0;
    float nearest[3];
    const float at[3] = {p.x, p.y, p.z};
    if (dtStatusSucceed(im.query->findNearestPoly(at, kSearchExtents, &im.filter, &ref, nearest)) && ref) {
      dtCrowdAgent* ag = im.crowd->getEditableAgent(a.crowdIndex_);
      dtVcopy(ag->npos, nearest);
      dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
      ag->corridor.reset(ref, nearest);
    }
  };
  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0) continue;
    // A free body on the agent's object moves the object (the hero may shove it): the agent
    // follows the body and waits. Once the body is held again the agent walks on from there.
    const RigidBody* body = a->GetComponent<RigidBody>();
    const bool wasFollowing = a->followsBody_;
    a->followsBody_ = body && body->IsActiveAndEnabled() && !body->followsTransform();
    if (a->followsBody_) {
      moveToObject(*a);
      a->velocity_ = body->velocity();
      if (a->hasDestination_ && !a->arrived_) a->remaining_ = Distance(a->transform().position(), a->destination_);
    } else if (wasFollowing) {
      moveToObject(*a);
      if (a->hasDestination_ && !a->arrived_ && !a->stopped_) PlanAgent(*a, a->destination_);
    } else if (!a->hasDestination_) {
      // An agent with nowhere to go follows its object, which something else may move.
      moveToObject(*a);
    }
    dtCrowdAgentParams params = im.ParamsFor(*a);
    // A destroyed agent stops at once, before it leaves the crowd at the end of the frame.
    if (a->IsDestroyed() || a->followsBody_) params.maxSpeed = 0.0f;
    im.crowd->updateAgentParameters(a->crowdIndex_, &params);
  }
  im.crowd->update(dt, nullptr);
  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0 || a->IsDestroyed() || !a->hasDestination_ || a->followsBody_) continue;
    const dtCrowdAgent* ag = im.crowd->getAgent(a->crowdIndex_);
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    a->velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    Transform& t = a->transform();
    t.SetPosition(pos);
    const Vec3 flat(a->velocity_.x, 0.0f, a->velocity_.z);
    if (glm::length(flat) > 0.05f) {
      // Turn towards the walking direction at the agent's angular speed.
      const Quat want = LookRotation(flat);
      const Quat now = t.rotation();
      const float angle = Angle(now, want);
      const float step = a->angularSpeed * dt;
      t.SetRotation(angle <= step || angle <= 0.0f ? want : glm::slerp(now, want, step / angle));
    }
    if (a->hasDestination_ && !a->arrived_ && !a->stopped_) {
      a->remaining_ = im.Remaining(*ag, *a);
      const float stopAt = std::max(a->stoppingDistance, 0.05f);
      if (a->remaining_ <= stopAt) {
        a->arrived_ = true;
        if (a->remaining_ <= 0.05f) a->remaining_ = 0.0f;
        im.crowd->resetMoveTarget(a->crowdIndex_);
      }
    }
  }
}

// ---------------------------------------------------------------- NavAgent

void NavAgent::OnEnable() {
  if (auto* body = GetComponent<RigidBody>()) body->SetDrivenByTransform(true);
  if (auto* nav = NavigationSystem::Of(scene())) nav->AddAgent(*this);
}

void NavAgent::OnDisable() {
  if (auto* body = GetComponent<RigidBody>()) body->SetDrivenByTransform(false);
  if (auto* nav = NavigationSystem::Of(scene())) nav->RemoveAgent(*this);
}

bool NavAgent::SetDestination(Vec3 target) {
  auto* nav = NavigationSystem::Of(scene());
  return nav && nav->PlanAgent(*this, target);
}

void NavAgent::SetStopped(bool stopped) {
  if (auto* nav = NavigationSystem::Of(scene())) {
    nav->StopAgent(*this, stopped);
  } else {
    stopped_ = stopped;
  }
}

}  // namespace platform
