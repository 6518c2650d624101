// The navigation system's machinery, shared by its files: the Recast/Detour objects and the
// geometry gathered from the navigation-static objects. Not for use outside platform/navigation.
#pragma once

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
#include "platform/navigation/NavigationSystem.h"

namespace platform {
namespace navigation_detail {

inline constexpr unsigned short kWalkable = 1;  // polygon flag of the reachable arena
inline constexpr int kMaxAgents = 256;
inline constexpr float kSearchExtents[3] = {2.0f, 4.0f, 2.0f};

inline bool ActiveInTree(const SceneObject& o) {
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

inline void Gather(const SceneObject& o, Geometry& g) {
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

inline float Dist(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace navigation_detail

using namespace navigation_detail;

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
  int builds = 0;  // meshes built in this scene
  bool buildRequested = false;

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

}  // namespace platform
