/*
 * Keeps the scene's agents in step with Detour's crowd. Enabling an agent registers it and, once
 * there is a mesh, snaps it to that mesh and gives it a crowd index; an index of -1 marks an agent
 * the crowd does not hold. Each AfterUpdate first passes body movement and parameters to the
 * crowd, then steps it, then writes positions, facing and remaining distance back to the walking
 * agents. Destinations live on the agent rather than in the crowd, so they outlast stopping,
 * disabling and rebuilding the mesh.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>

#include "platform/core/MathExtras.h"
#include "platform/navigation/NavigationInternal.h"

namespace platform {

NavigationSystem::NavigationSystem(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

NavigationSystem::~NavigationSystem() = default;

NavigationSystem* NavigationSystem::Of(const Scene& scene) { return scene.GetSystem<NavigationSystem>(); }

bool NavigationSystem::HasMesh() const { return impl_->mesh != nullptr; }

int NavigationSystem::PolygonCount() const {
  if (!impl_->mesh) return 0;
  // The cast selects the const overload of getTile, as Detour keeps the non-const one private.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavigationSystem::NearestPoint(Vec3 p, Vec3& out) const {
  if (!impl_->query) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  const float pos[3] = {p.x, p.y, p.z};
  // Detour can report success and still find no polygon in the search box, leaving ref at 0, so
  // both are tested.
  if (dtStatusFailed(impl_->query->findNearestPoly(pos, kSearchExtents, &impl_->filter, &ref, nearest)) || ref == 0) {
    return false;
  }
  out = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corners and adds up the legs: legs of 3 m and 4 m give 7. Both polygon and corner buffers hold
// 256 entries.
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
  // Registered before the crowd is checked, so that Build finds the agent and adds it once a mesh
  // exists. The search keeps a repeated call from listing it twice.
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
  // Takes up a destination set before the agent had a place in the crowd. It must follow the index
  // assignment, since PlanAgent gives up on a negative index.
  if (agent.hasDestination_ && !agent.arrived_) PlanAgent(agent, agent.destination_);
}

void NavigationSystem::RemoveAgent(NavAgent& agent) {
  Impl& im = *impl_;
  std::erase(im.agents, &agent);
  if (im.crowd && agent.crowdIndex_ >= 0) im.crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.velocity_ = Vec3(0.0f);
}

// The destination is stored before anything can fail, so after a false return AddAgent or
// StopAgent can still try it again later.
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
  // A straight-line estimate that stands until AfterUpdate measures along the path.
  agent.remaining_ = Distance(agent.transform().position(), agent.destination_);
  // A stopped agent only remembers the target; StopAgent plans it on release.
  if (agent.stopped_) return true;
  return im.crowd->requestMoveTarget(agent.crowdIndex_, ref, nearest);
}

void NavigationSystem::StopAgent(NavAgent& agent, bool stopped) {
  Impl& im = *impl_;
  // Set before PlanAgent is called below, which would otherwise see the old flag and request no
  // move.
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
      // The corridor has to restart from the same polygon as the new position, or the crowd would
      // go on steering along the old path. When no polygon is near, the agent is left as it was.
      ag->corridor.reset(ref, nearest);
    }
  };
  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0) continue;
    // A free body on the agent's object moves the object (the hero may shove it): the agent
    // follows the body and waits. Once the body is held again the agent walks on from there.
    const RigidBody* body = a->GetComponent<RigidBody>();
    // Read before the flag is overwritten, to catch the one frame in which the body is held again
    // and the path must be planned anew from the new spot.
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
    // Rebuilt every frame, so changed fields take effect at the next step and the zero speed set
    // below lasts only while its reason does.
    dtCrowdAgentParams params = im.ParamsFor(*a);
    // A destroyed agent stops at once, before it leaves the crowd at the end of the frame.
    if (a->IsDestroyed() || a->followsBody_) params.maxSpeed = 0.0f;
    im.crowd->updateAgentParameters(a->crowdIndex_, &params);
  }
  im.crowd->update(dt, nullptr);
  for (NavAgent* a : im.agents) {
    // Agents without a destination are skipped so that whatever moves their object is not
    // overruled; for a followed body, the body decides the position.
    if (a->crowdIndex_ < 0 || a->IsDestroyed() || !a->hasDestination_ || a->followsBody_) continue;
    const dtCrowdAgent* ag = im.crowd->getAgent(a->crowdIndex_);
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    a->velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    Transform& t = a->transform();
    t.SetPosition(pos);
    // Height is dropped so that slopes do not tilt the object. At 0.05 m/s or less the facing is
    // kept, as the direction means little.
    const Vec3 flat(a->velocity_.x, 0.0f, a->velocity_.z);
    if (glm::length(flat) > 0.05f) {
      // Turn towards the walking direction at the agent's angular speed.
      const Quat want = LookRotation(flat);
      const Quat now = t.rotation();
      const float angle = Angle(now, want);
      const float step = a->angularSpeed * dt;
      // Turns by a fraction of the gap: 120 degrees per second over 0.1 s is a step of 12, so a
      // gap of 60 closes by 0.2. A gap within the step snaps to the goal, which also avoids
      // dividing by zero.
      t.SetRotation(angle <= step || angle <= 0.0f ? want : glm::slerp(now, want, step / angle));
    }
    if (a->hasDestination_ && !a->arrived_ && !a->stopped_) {
      a->remaining_ = im.Remaining(*ag, *a);
      // The floor lets an agent with stoppingDistance 0 arrive without hitting the point exactly.
      // It then reports 0, while one that stops at 1.9 of an allowed 2 keeps reporting 1.9.
      const float stopAt = std::max(a->stoppingDistance, 0.05f);
      if (a->remaining_ <= stopAt) {
        // Stays set until PlanAgent clears it, so later frames neither measure nor reset again.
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
  // Without a navigation system the target is not stored.
  return nav && nav->PlanAgent(*this, target);
}

void NavAgent::SetStopped(bool stopped) {
  if (auto* nav = NavigationSystem::Of(scene())) {
    nav->StopAgent(*this, stopped);
  } else {
    // Only the flag is kept; PlanAgent reads it if the agent joins a system later.
    stopped_ = stopped;
  }
}

}  // namespace platform
