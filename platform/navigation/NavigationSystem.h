// The navigation of one scene on Recast and Detour: the mesh is built at scene load from the
// objects marked navigation-static (their box colliders, mesh colliders and mesh renderers), and
// agents move through a Detour crowd after Update by the game frame time.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

class NavAgent;
class Scene;

struct NavMeshSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentRadius = 0.4f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float maxSlope = 45.0f;
};

class NavigationSystem : public SceneSystem {
 public:
  explicit NavigationSystem(Scene& scene);
  ~NavigationSystem() override;

  static NavigationSystem* Of(const Scene& scene);

  // The mesh is built once the scene's first frame needs it, after set-up has shown what it shows.
  void OnSceneBegin() override { RequestBuild(); }
  void AfterUpdate(float dt) override;

  // (Re)builds the mesh from the scene as it is now; false when nothing walkable was found.
  bool Build();
  // Builds the mesh again when it is next needed (a query, a path, the crowd's update): requests
  // made before that make a single build.
  void RequestBuild();
  bool HasMesh() const;
  int PolygonCount() const;
  // How many times the mesh was built in this scene.
  int BuildCount() const;
  // The point of the walkable mesh nearest p (within a few metres); false when there is none.
  bool NearestPoint(Vec3 p, Vec3& out) const;
  // Length of the shortest walkable path between two points; negative when there is none.
  float PathLength(Vec3 from, Vec3 to) const;

  NavMeshSettings settings;

  void AddAgent(NavAgent& agent);
  void RemoveAgent(NavAgent& agent);
  bool PlanAgent(NavAgent& agent, Vec3 target);
  void StopAgent(NavAgent& agent, bool stopped);

  struct Impl;
  // Builds a requested mesh now (any query may need it).
  void BuildIfRequested() const;
  // The machinery behind the world (NavigationInternal.h), for tests and benchmarks.
  Impl& internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
