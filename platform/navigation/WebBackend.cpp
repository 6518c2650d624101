// The navigation library in the browser: the same Recast/Detour compiled to a module of its own,
// called through web/navigation-library.js. Each backend holds one handle there.
#include "platform/navigation/NavBackend.h"
#include "platform/navigation/NavigationSystem.h"

extern "C" {
int archer_nav_create();
void archer_nav_destroy(int id);
void archer_nav_free(int id);
// Here nverts counts points of three floats and ntris counts triples of indices, not array
// elements. The int that comes back is kept as the polygon count, so zero or less means there is
// no mesh.
int archer_nav_build(int id, const float* verts, int nverts, const int* tris, int ntris, const float* settings);
int archer_nav_nearest(int id, float x, float y, float z, float* out);
float archer_nav_path_length(int id, float ax, float ay, float az, float bx, float by, float bz);
int archer_nav_add_agent(int id, float x, float y, float z, float radius, float height, float acceleration, float speed,
                         int avoids);
void archer_nav_remove_agent(int id, int agent);
void archer_nav_set_params(int id, int agent, float radius, float height, float acceleration, float speed, int avoids);
int archer_nav_request_move(int id, int agent, float x, float y, float z);
void archer_nav_reset_move(int id, int agent);
void archer_nav_hold_agent(int id, int agent, int held);
int archer_nav_place_agent(int id, int agent, float x, float y, float z, float* out);
void archer_nav_update(int id, float dt);
void archer_nav_agent_state(int id, int agent, float dx, float dy, float dz, int withRemaining, float* out);
}

namespace platform::navigation_detail {

// Owns the handle: creating a State takes one and destroying it gives it back, so the handle lives
// exactly as long as the State that NavBackend holds through its unique_ptr.
struct NavBackend::State {
  int id = archer_nav_create();
  int polygons = 0;
  std::vector<CrowdAgentParams> params;  // what the crowd was last given, by agent
  ~State() { archer_nav_destroy(id); }
};

NavBackend::NavBackend() : state_(std::make_unique<State>()) {}
NavBackend::~NavBackend() = default;

bool NavBackend::Build(const Geometry& g, const NavMeshSettings& s) {
  // Passed by position, and not in the order NavMeshSettings declares them: agentHeight comes
  // before agentRadius here. Changing this order means changing the receiving side too.
  const float settings[6] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentClimb, s.maxSlope};
  // Sizes are divided by three to get counts: 12 floats are 4 vertices, and 6 indices are 2
  // triangles.
  state_->polygons = archer_nav_build(state_->id, g.vertices.data(), static_cast<int>(g.vertices.size() / 3), g.triangles.data(),
                                      static_cast<int>(g.triangles.size() / 3), settings);
  return state_->polygons > 0;
}

// The handle itself stays open, so Build can be called again on the same backend. The remembered
// parameters go too, since they are filed by agent index and those indices belong to the crowd
// being dropped.
void NavBackend::Free() {
  archer_nav_free(state_->id);
  state_->params.clear();
  state_->polygons = 0;
}

// Reads the count kept from the last Build, without a call into the module.
bool NavBackend::HasMesh() const { return state_->polygons > 0; }

int NavBackend::PolygonCount() const { return state_->polygons; }

// Leaves out untouched when it returns false.
bool NavBackend::NearestPoint(Vec3 p, Vec3& out) const {
  float at[3];
  if (!HasMesh() || !archer_nav_nearest(state_->id, p.x, p.y, p.z, at)) return false;
  out = Vec3(at[0], at[1], at[2]);
  return true;
}

float NavBackend::PathLength(Vec3 from, Vec3 to) const {
  if (!HasMesh()) return -1.0f;
  return archer_nav_path_length(state_->id, from.x, from.y, from.z, to.x, to.y, to.z);
}

// Returns -1 without a mesh; NavigationSystem takes any negative index as an agent that could not
// join. Clearing the record forgets every agent, not just the new one, so the next SetAgentParams
// for each is sent even if its values are unchanged.
int NavBackend::AddAgent(Vec3 pos, const CrowdAgentParams& a) {
  if (!HasMesh()) return -1;
  state_->params.clear();  // a slot the crowd gives again starts from what addAgent set
  return archer_nav_add_agent(state_->id, pos.x, pos.y, pos.z, a.radius, a.height, a.maxAcceleration, a.maxSpeed,
                              a.avoidsOthers ? 1 : 0);
}

void NavBackend::RemoveAgent(int agent) { archer_nav_remove_agent(state_->id, agent); }

// Called every frame for each agent in the crowd, but calls the module only when a value differs
// from what was last sent. The index must not be negative: it is used as a position in the vector,
// and AfterUpdate skips agents below zero first.
void NavBackend::SetAgentParams(int agent, const CrowdAgentParams& a) {
  std::vector<CrowdAgentParams>& sent = state_->params;
  // Grows to fit the index: agent 3 on an empty record makes four entries. The filler's radius of
  // -1 differs from any real radius, so an agent's first call is not mistaken for a repeat.
  if (sent.size() <= static_cast<size_t>(agent))
    sent.resize(static_cast<size_t>(agent) + 1, CrowdAgentParams{-1.0f, 0.0f, 0.0f, 0.0f, true});
  CrowdAgentParams& last = sent[static_cast<size_t>(agent)];
  if (last.radius == a.radius && last.height == a.height && last.maxAcceleration == a.maxAcceleration &&
      last.maxSpeed == a.maxSpeed && last.avoidsOthers == a.avoidsOthers)
    return;
  last = a;
  archer_nav_set_params(state_->id, agent, a.radius, a.height, a.maxAcceleration, a.maxSpeed, a.avoidsOthers ? 1 : 0);
}

bool NavBackend::RequestMove(int agent, Vec3 t) { return archer_nav_request_move(state_->id, agent, t.x, t.y, t.z) != 0; }

void NavBackend::ResetMove(int agent) { archer_nav_reset_move(state_->id, agent); }

void NavBackend::HoldAgent(int agent, bool held) { archer_nav_hold_agent(state_->id, agent, held ? 1 : 0); }

// Writes placed only on success. An agent with no destination comes through here every frame,
// because StandsWherePlaced answers false.
bool NavBackend::PlaceAgent(int agent, Vec3 p, Vec3& placed) {
  float at[3];
  if (!archer_nav_place_agent(state_->id, agent, p.x, p.y, p.z, at)) return false;
  placed = Vec3(at[0], at[1], at[2]);
  return true;
}

// The JavaScript API does not show the agent's path corridor: the agent is always placed again,
// which leaves it as it was whenever skipping would have been right.
bool NavBackend::StandsWherePlaced(int, Vec3) const { return false; }

void NavBackend::Update(float dt) { archer_nav_update(state_->id, dt); }

CrowdAgentState NavBackend::Agent(int agent, Vec3 d, bool withRemaining) const {
  // The seven floats are the position (0 to 2), the velocity (3 to 5) and the distance left (6).
  // AfterUpdate uses the last one only when it asked for it through withRemaining.
  float s[7];
  archer_nav_agent_state(state_->id, agent, d.x, d.y, d.z, withRemaining ? 1 : 0, s);
  return CrowdAgentState{Vec3(s[0], s[1], s[2]), Vec3(s[3], s[4], s[5]), s[6]};
}

}  // namespace platform::navigation_detail
