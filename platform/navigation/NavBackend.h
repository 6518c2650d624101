// What the navigation system asks of the library that builds the mesh and walks the crowd: on the
// desktop Recast/Detour linked in (DetourBackend.cpp), in the browser the same library compiled
// to its own WebAssembly module behind a JavaScript API (WebBackend.cpp). One of the two is
// built; the navigation system and everything above it do not know which.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Vector.h"

#ifndef __EMSCRIPTEN__
class dtCrowd;
class dtNavMesh;
#endif

namespace platform {

struct NavMeshSettings;

namespace navigation_detail {

inline constexpr int kMaxAgents = 256;
// The crowd's neighbour grid is laid out for agents up to this radius (its cells are three of
// them wide): near the warriors' own, so a query around one warrior looks at few cells.
inline constexpr float kCrowdAgentRadius = 0.7f;
// How far around itself, in its own radii, an agent looks for neighbours and walls to avoid: a
// warrior in a crowd meets its nearest few well within it.
inline constexpr float kCollisionQueryRadii = 4.0f;

// World-space triangles of the navigation-static objects.
struct Geometry {
  std::vector<float> vertices;
  std::vector<int> triangles;
};

// How one agent moves in the crowd.
struct CrowdAgentParams {
  float radius = 0.4f;
  float height = 2.0f;
  float maxAcceleration = 8.0f;
  float maxSpeed = 3.5f;
  // Whether it steers round the others: only an agent on its way needs to; one that stands (and
  // is not held, see HoldAgent) is still pushed aside by those that walk into it.
  bool avoidsOthers = true;
};

struct CrowdAgentState {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float remaining = 0.0f;  // through the path's next corners, then straight on
};

class NavBackend {
 public:
  NavBackend();
  ~NavBackend();
  NavBackend(const NavBackend&) = delete;
  NavBackend& operator=(const NavBackend&) = delete;

  // Builds the mesh, its queries and an empty crowd; false (with nothing built) on failure.
  bool Build(const Geometry& geometry, const NavMeshSettings& settings);
  void Free();
  bool HasMesh() const;
  int PolygonCount() const;
  // The point of the reachable mesh nearest p, within the search box; false when there is none.
  bool NearestPoint(Vec3 p, Vec3& out) const;
  // Length of the shortest reachable path; negative when there is none.
  float PathLength(Vec3 from, Vec3 to) const;

  // The crowd's index of a new agent at pos (on the mesh), or -1 when the crowd is full.
  int AddAgent(Vec3 pos, const CrowdAgentParams& params);
  void RemoveAgent(int agent);
  // Only what changed reaches the crowd.
  void SetAgentParams(int agent, const CrowdAgentParams& params);
  // Walks towards target (a point of the mesh); false when it cannot be planned.
  bool RequestMove(int agent, Vec3 target);
  void ResetMove(int agent);
  // A held agent stands where it is, fixed: the others still steer round it and are kept off it,
  // but it is not pushed aside, and looks for no neighbours or walls of its own. Let go, it walks
  // again from there. PlaceAgent still moves a held agent.
  void HoldAgent(int agent, bool held);
  // Puts the agent on the mesh below p, standing still, and says where; false (and nothing done)
  // when p is off the mesh.
  bool PlaceAgent(int agent, Vec3 p, Vec3& placed);
  // Whether the agent still stands, unmoved and with no path, where PlaceAgent put it (at).
  bool StandsWherePlaced(int agent, Vec3 at) const;
  void Update(float dt);
  // Where the agent is, how it moves, and (when asked for) the distance left along its path to
  // destination; remaining is 0 otherwise.
  CrowdAgentState Agent(int agent, Vec3 destination, bool withRemaining) const;
#ifndef __EMSCRIPTEN__
  // Detour's own objects, for benchmarks that compare against the bare library.
  dtCrowd* crowd() const;
  dtNavMesh* mesh() const;
#endif

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace navigation_detail
}  // namespace platform
