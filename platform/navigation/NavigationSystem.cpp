#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathExtras.h"
#include "platform/navigation/NavigationInternal.h"

namespace platform {

NavigationSystem::NavigationSystem(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

NavigationSystem::~NavigationSystem() = default;

NavigationSystem* NavigationSystem::Of(const Scene& scene) { return scene.GetSystem<NavigationSystem>(); }

bool NavigationSystem::HasMesh() const {
  BuildIfRequested();
  return impl_->nav.HasMesh();
}

int NavigationSystem::PolygonCount() const {
  BuildIfRequested();
  return impl_->nav.PolygonCount();
}

int NavigationSystem::BuildCount() const { return impl_->builds; }

bool NavigationSystem::NearestPoint(Vec3 p, Vec3& out) const {
  BuildIfRequested();
  return impl_->nav.NearestPoint(p, out);
}

float NavigationSystem::PathLength(Vec3 from, Vec3 to) const {
  BuildIfRequested();
  return impl_->nav.PathLength(from, to);
}

void NavigationSystem::AddAgent(NavAgent& agent) {
  Impl& im = *impl_;
  if (std::find(im.agents.begin(), im.agents.end(), &agent) == im.agents.end()) im.agents.push_back(&agent);
  agent.body_ = agent.GetComponent<RigidBody>();
  // A mesh still to be built takes its agents in when it is.
  if (!im.nav.HasMesh() || im.buildRequested) return;
  Vec3 start;
  if (!NearestPoint(agent.transform().position(), start)) {
    LogWarning("navigation agent " + agent.gameObject().Path() + " is not on the navigation mesh");
    return;
  }
  agent.crowdIndex_ = im.nav.AddAgent(start, ParamsFor(agent));
  if (agent.crowdIndex_ < 0) {
    LogWarning("the crowd is full; " + agent.gameObject().Path() + " cannot walk");
    return;
  }
  agent.transform().SetPosition(start);
  if (agent.stopped_) {
    im.nav.HoldAgent(agent.crowdIndex_, true);
  } else if (agent.hasDestination_ && !agent.arrived_) {
    PlanAgent(agent, agent.destination_);
  }
}

void NavigationSystem::RemoveAgent(NavAgent& agent) {
  Impl& im = *impl_;
  std::erase(im.agents, &agent);
  if (im.nav.HasMesh() && agent.crowdIndex_ >= 0) im.nav.RemoveAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.velocity_ = Vec3(0.0f);
}

bool NavigationSystem::PlanAgent(NavAgent& agent, Vec3 target) {
  BuildIfRequested();
  Impl& im = *impl_;
  agent.destination_ = target;
  agent.hasDestination_ = true;
  agent.arrived_ = false;
  if (!im.nav.HasMesh() || agent.crowdIndex_ < 0) return false;
  Vec3 nearest;
  if (!im.nav.NearestPoint(target, nearest)) return false;
  agent.destination_ = nearest;
  agent.remaining_ = Distance(agent.transform().position(), agent.destination_);
  if (agent.stopped_) return true;
  return im.nav.RequestMove(agent.crowdIndex_, nearest);
}

void NavigationSystem::StopAgent(NavAgent& agent, bool stopped) {
  BuildIfRequested();
  Impl& im = *impl_;
  agent.stopped_ = stopped;
  if (!im.nav.HasMesh() || agent.crowdIndex_ < 0) return;
  // A stopped agent holds its place: those walking past steer round it and are kept off it, but
  // do not shove it aside.
  im.nav.HoldAgent(agent.crowdIndex_, stopped);
  if (stopped) {
    im.nav.ResetMove(agent.crowdIndex_);
    agent.velocity_ = Vec3(0.0f);
  } else if (agent.hasDestination_ && !agent.arrived_) {
    PlanAgent(agent, agent.destination_);
  }
}

void NavigationSystem::AfterUpdate(float dt) {
  BuildIfRequested();
  Impl& im = *impl_;
  if (!im.nav.HasMesh() || dt <= 0.0f) return;
  // Puts the crowd's agent where its object is (on the mesh below it).
  auto moveToObject = [&im](NavAgent& a) {
    const Vec3 p = a.transform().position();
    Vec3 nearest;
    if (!im.nav.PlaceAgent(a.crowdIndex_, p, nearest)) return;
    a.snappedFrom_ = p;
    a.snappedTo_ = nearest;
  };
  // Whether snapping again would change nothing: the object has not moved, nor has the crowd
  // moved the agent from where it was put.
  auto stillSnapped = [&im](const NavAgent& a) {
    return a.transform().position() == a.snappedFrom_ && im.nav.StandsWherePlaced(a.crowdIndex_, a.snappedTo_);
  };
  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0) continue;
    // A free body on the agent's object moves the object (the hero may shove it): the agent
    // follows the body and waits. Once the body is held again the agent walks on from there.
    const RigidBody* body = a->body_.get();
    const bool wasFollowing = a->followsBody_;
    a->followsBody_ = body && body->IsActiveAndEnabled() && !body->followsTransform();
    if (a->followsBody_) {
      moveToObject(*a);
      a->velocity_ = body->velocity();
      if (a->hasDestination_ && !a->arrived_) a->remaining_ = Distance(a->transform().position(), a->destination_);
    } else if (wasFollowing) {
      moveToObject(*a);
      if (a->hasDestination_ && !a->arrived_ && !a->stopped_) PlanAgent(*a, a->destination_);
    } else if (!a->hasDestination_ && !stillSnapped(*a)) {
      // An agent with nowhere to go follows its object, which something else may move.
      moveToObject(*a);
    }
    CrowdAgentParams params = ParamsFor(*a);
    // A destroyed agent stops at once, before it leaves the crowd at the end of the frame.
    if (a->IsDestroyed() || a->followsBody_) params.maxSpeed = 0.0f;
    params.avoidsOthers = a->hasDestination_ && !a->arrived_ && !a->stopped_ && params.maxSpeed > 0.0f;
    im.nav.SetAgentParams(a->crowdIndex_, params);
  }
  im.nav.Update(dt);
  // Where the crowd moved them, agents are placed in the order of their depth in the scene, so
  // that one under another (riding on it) is placed after it, against where it now stands. Every
  // transform is then read before any below it is written: its world values looked up once
  // (the agents under one spawn point share the look up the point's chain).
  im.placing.clear();
  for (NavAgent* a : im.agents) {
    if (a->crowdIndex_ < 0 || a->IsDestroyed() || !a->hasDestination_ || a->followsBody_) continue;
    int depth = 0;
    for (const SceneObject* up = a->gameObject().parent(); up; up = up->parent()) ++depth;
    im.placing.emplace_back(depth, a);
  }
  // Kept in joining order within a depth; as good as always in order already.
  for (size_t i = 1; i < im.placing.size(); ++i) {
    for (size_t j = i; j > 0 && im.placing[j - 1].first > im.placing[j].first; --j) std::swap(im.placing[j - 1], im.placing[j]);
  }
  const TransformReadPass reading;
  for (const auto& [depth, a] : im.placing) {
    // The distance left is read only while the agent walks on towards its destination.
    const bool walking = !a->arrived_ && !a->stopped_;
    const CrowdAgentState state = im.nav.Agent(a->crowdIndex_, a->destination_, walking);
    a->velocity_ = state.velocity;
    Transform& t = a->transform();
    const Transform* parent = t.parent();
    Quat parentRotation = Identity();
    if (parent) {
      const Transform::ToLocal toParent = parent->WorldToLocal();
      t.localPosition = Vec3(toParent.matrix * Vec4(state.position, 1.0f));
      parentRotation = toParent.rotation;
    } else {
      t.localPosition = state.position;
    }
    const Vec3 flat(a->velocity_.x, 0.0f, a->velocity_.z);
    if (glm::length(flat) > 0.05f) {
      // Turn towards the walking direction at the agent's angular speed; worked out within the
      // parent, whose turn does not change the angle between the two.
      const Quat want = parent ? glm::normalize(glm::inverse(parentRotation) * FacingAlong(flat)) : FacingAlong(flat);
      const Quat now = t.localRotation;
      const float step = a->angularSpeed * dt;
      // Within a step's turn it faces the way at once: told by the cosine of half the angle
      // between the two, against that of half the step (worked out once for the crowd's turning
      // speed), without working the angle out.
      if (step != im.turnStep) {
        im.turnStep = step;
        im.cosHalfTurnStep = step > 0.0f ? std::cos(0.5f * step * kDeg2Rad) : 2.0f;
      }
      const float dot = glm::dot(now, want);
      if (dot > 0.999999f || std::fabs(dot) >= im.cosHalfTurnStep) {
        t.localRotation = want;
      } else {
        const float angle = Angle(now, want);
        t.localRotation = angle <= step || angle <= 0.0f ? want : glm::normalize(glm::slerp(now, want, step / angle));
      }
    }
    if (walking) {
      a->remaining_ = state.remaining;
      const float stopAt = std::max(a->stoppingDistance, 0.05f);
      if (a->remaining_ <= stopAt) {
        a->arrived_ = true;
        if (a->remaining_ <= 0.05f) a->remaining_ = 0.0f;
        im.nav.ResetMove(a->crowdIndex_);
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
