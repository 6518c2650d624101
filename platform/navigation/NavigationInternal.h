// The navigation system's machinery, shared by its files: the library behind it and the geometry
// gathered from the navigation-static objects. Not for use outside platform/navigation.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavBackend.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace navigation_detail {

// Walks from the object up to its root, so one inactive, template or destroyed ancestor is enough
// to rule the object out.
inline bool ActiveInTree(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    if (!p->activeSelf() || p->IsTemplate() || p->IsDestroyed()) return false;
  }
  return true;
}

inline void AddMesh(Geometry& g, const PrimitiveMesh& mesh, const glm::mat4& toWorld) {
  // Taken before the vertices go in, because mesh indices count from 0 within their own mesh. With
  // 8 vertices already gathered, index 2 becomes 10.
  const int base = static_cast<int>(g.vertices.size() / 3);
  for (const Vec3& v : mesh.vertices) {
    const Vec3 w = Vec3(toWorld * Vec4(v, 1.0f));
    g.vertices.insert(g.vertices.end(), {w.x, w.y, w.z});
  }
  for (int i : mesh.indices) g.triangles.push_back(base + i);
}

// Children are visited whatever the parent's own flag says, so a static child of a non-static
// parent still counts. Each matching component adds its triangles, so an object with both a
// collider and a renderer contributes twice.
inline void Gather(const SceneObject& o, Geometry& g) {
  if (o.navigationStatic && ActiveInTree(o)) {
    const glm::mat4 world = o.transform().LocalToWorld();
    for (const auto& c : o.components()) {
      if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
        // Read right to left: size first, then centre, then the object's world matrix, so the
        // centre is not scaled by the size. A mesh x of 0.5 with size 4 and centre 1 lands at 3 in
        // object space.
        AddMesh(g, GetPrimitiveMesh("box"), world * glm::translate(glm::mat4(1.0f), box->center) * glm::scale(glm::mat4(1.0f), box->size));
      } else if (auto* mc = dynamic_cast<const MeshCollider*>(c.get())) {
        AddMesh(g, GetPrimitiveMesh(mc->mesh), world * glm::translate(glm::mat4(1.0f), mc->center) * glm::scale(glm::mat4(1.0f), mc->size));
      } else if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
        AddMesh(g, GetPrimitiveMesh(mr->mesh), world * glm::translate(glm::mat4(1.0f), mr->offset) * glm::scale(glm::mat4(1.0f), mr->size));
      }
    }
  }
  for (const SceneObject* child : o.children()) Gather(*child, g);
}

inline CrowdAgentParams ParamsFor(const NavAgent& a) {
  // Filled by position, so the order must match the fields of CrowdAgentParams.
  return CrowdAgentParams{a.radius, a.height, a.acceleration, a.speed};
}

}  // namespace navigation_detail

using namespace navigation_detail;

struct NavigationSystem::Impl {
  explicit Impl(Scene& s) : scene(s) {}

  Scene& scene;
  NavBackend nav;
  std::vector<NavAgent*> agents;
  int builds = 0;  // meshes built in this scene
  bool buildRequested = false;
  // The last turn an agent could make in a frame, degrees, and the cosine of its half.
  float turnStep = 0.0f;
  float cosHalfTurnStep = 2.0f;
  // The agents the crowd moved this frame, by their depth in the scene: reused every frame.
  std::vector<std::pair<int, NavAgent*>> placing;
};

}  // namespace platform
