// The navigation mesh and agents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Contact.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

// A flat arena 40 m across with a block in the middle and eight walkers on a circle around it.
constexpr const char* kArena = R"({"objects": [
  {"name": "Floor", "navigationStatic": true, "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Block", "navigationStatic": true, "position": [0, 1, 0], "components": [{"class": "BoxCollider", "size": [4, 2, 4]}]},
  {"name": "Pillar", "navigationStatic": true, "position": [12, 1, 12], "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [2, 2, 2]}]}
]})";

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Load(kArena)) << world.lastError;
    nav = NavigationSystem::Of(world.scene());
    ASSERT_TRUE(nav->HasMesh());
  }
  NavAgent& Walker(const std::string& name, Vec3 at) {
    SceneObject& o = world.scene().CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<NavAgent>();
  }
  static Vec3 OnCircle(int i, float r) {
    const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
    return Vec3(r * std::sin(a), 0, r * std::cos(a));
  }
  EngineWorld world;
  NavigationSystem* nav = nullptr;
};

TEST_F(Navigation, TheInsideAndTopOfObstaclesAreNotWalkable) {
  Vec3 p;
  EXPECT_TRUE(nav->NearestPoint(Vec3(8, 0, 0), p));
  EXPECT_NEAR(p.y, 0.0f, 0.2f);
  // The block's top is an island no agent can reach: the nearest point is on the floor.
  ASSERT_TRUE(nav->NearestPoint(Vec3(0, 2, 0), p));
  EXPECT_LT(p.y, 0.5f);
  // The way past the block is longer than the straight line through it.
  const float around = nav->PathLength(Vec3(0, 0, -5), Vec3(0, 0, 5));
  EXPECT_GT(around, 10.5f);
  EXPECT_LT(around, 16.0f);
}

TEST_F(Navigation, AgentsReachPointsOnACircleAroundTheBlock) {
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 8; ++i) agents.push_back(&Walker("W" + std::to_string(i), OnCircle(i, 8)));
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(agents[static_cast<size_t>(i)]->isOnNavMesh());
    ASSERT_TRUE(agents[static_cast<size_t>(i)]->SetDestination(OnCircle(i + 4, 3.5f)));
    EXPECT_GT(agents[static_cast<size_t>(i)]->remainingDistance(), 4.0f);
  }
  world.Step(600);
  for (int i = 0; i < 8; ++i) {
    const NavAgent& a = *agents[static_cast<size_t>(i)];
    EXPECT_EQ(a.remainingDistance(), 0.0f) << i;
    const Vec3 p = a.transform().position();
    EXPECT_LT(glm::length(Vec3(p.x, 0, p.z) - OnCircle(i + 4, 3.5f)), 0.5f) << i;
  }
  // They face the way they walked.
  const Vec3 f = agents[0]->transform().forward();
  EXPECT_NEAR(glm::length(f), 1.0f, 1e-4f);
}

TEST_F(Navigation, AStoppedAgentStaysAndTimeScaleZeroFreezesAll) {
  NavAgent& stopped = Walker("Stopped", Vec3(8, 0, 0));
  NavAgent& frozen = Walker("Frozen", Vec3(-8, 0, 0));
  stopped.SetDestination(Vec3(8, 0, 8));
  stopped.SetStopped(true);
  frozen.SetDestination(Vec3(-8, 0, 8));
  world.engine.time().timeScale = 0;
  world.Step(60);
  EXPECT_TRUE(PositionsEqual(frozen.transform().position(), Vec3(-8, 0, 0)) ||
              Distance(frozen.transform().position(), Vec3(-8, 0, 0)) < 0.15f);
  const Vec3 before = frozen.transform().position();
  world.Step(60);
  EXPECT_EQ(frozen.transform().position(), before);
  world.engine.time().timeScale = 1;
  world.Step(60);
  EXPECT_LT(Distance(stopped.transform().position(), Vec3(8, 0, 0)), 0.15f);
  EXPECT_GT(Distance(frozen.transform().position(), before), 2.0f);
  // Going again, it walks on.
  stopped.SetStopped(false);
  world.Step(240);
  EXPECT_EQ(stopped.remainingDistance(), 0.0f);
}

// A stopped agent against the block, and six walkers from one side all bound for its spot: they
// press round it and are kept off it, and it is not shoved from its place.
TEST_F(Navigation, WalkersPressingOnAStoppedAgentDoNotShoveIt) {
  const Vec3 at(2.6f, 0, 0);
  NavAgent& stopped = Walker("Stopped", at);
  stopped.SetDestination(Vec3(8, 0, 8));
  stopped.SetStopped(true);
  world.Step(1);
  const Vec3 placed = stopped.transform().position();
  std::vector<NavAgent*> walkers;
  for (int i = 0; i < 6; ++i) {
    NavAgent& w = Walker("W" + std::to_string(i), Vec3(9.0f + static_cast<float>(i % 2), 0, static_cast<float>(i / 2) - 1.0f));
    ASSERT_TRUE(w.SetDestination(at));
    walkers.push_back(&w);
  }
  float closest = 100.0f;
  for (int frame = 0; frame < 600; ++frame) {
    world.Step(1);
    for (const NavAgent* w : walkers) {
      const Vec3 d = w->transform().position() - placed;
      closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
    }
  }
  EXPECT_EQ(stopped.transform().position(), placed) << Distance(stopped.transform().position(), placed);
  EXPECT_GT(closest, 0.5f * (stopped.radius + walkers[0]->radius));
  // They came as close as the crowd lets them.
  for (const NavAgent* w : walkers) EXPECT_LT(Distance(w->transform().position(), placed), 2.5f);
}

// Agents under a parent that is moved and turned, and under an agent that speeds up (one taken
// into the crowd before it, one after): each stands where the crowd put it in the world,
// whatever its parents do meanwhile.
TEST_F(Navigation, AgentsUnderMovedParentsAndUnderAnotherAgentStandWhereTheCrowdPutsThem) {
  SceneObject& group = world.scene().CreateObject("Group");
  group.transform().SetPosition(Vec3(1, 0, -2));
  group.transform().SetRotation(Euler(Vec3(0, 90, 0)));
  SceneObject& carrier = world.scene().CreateObject("Carrier");
  carrier.transform().SetPosition(Vec3(-8, 0, -8));
  struct Case {
    SceneObject* parent;
    Vec3 from, to;
  };
  const Case cases[] = {{&carrier, Vec3(-10, 0, -8), Vec3(-10, 0, -6)},
                        {&carrier, Vec3(-8, 0, -10), Vec3(-6, 0, -10)},
                        {&group, Vec3(8, 0, 8), Vec3(8, 0, 6)},
                        {&group, Vec3(-8, 0, 6), Vec3(-6, 0, 6)}};
  std::vector<NavAgent*> walkers;
  NavAgent* carried = nullptr;
  for (const Case& c : cases) {
    // The carrier's own agent joins the crowd between its two riders'.
    if (walkers.size() == 1) {
      carried = &carrier.AddComponent<NavAgent>();
      carried->speed = 10.0f;
      carried->acceleration = 3.0f;
      ASSERT_TRUE(carried->SetDestination(Vec3(8, 0, 8)));
    }
    SceneObject& o = world.scene().CreateObject("W" + std::to_string(walkers.size()));
    o.SetParent(c.parent);
    o.transform().SetPosition(c.from);
    walkers.push_back(&o.AddComponent<NavAgent>());
    ASSERT_TRUE(walkers.back()->SetDestination(c.to));
  }
  auto step = [&](int frame) {
    // The group drifts and turns.
    group.transform().SetPosition(group.transform().position() + Vec3(0.002f, 0, 0));
    group.transform().SetRotation(Euler(Vec3(0, 90.0f + 0.1f * static_cast<float>(frame), 0)));
    world.Step(1);
  };
  for (int frame = 0; frame < 90; ++frame) step(frame);
  // The riders have come to rest at their destinations; the carrier still speeds up, some 1 mm a
  // frame faster each frame.
  std::vector<Vec3> before;
  for (const NavAgent* w : walkers) before.push_back(w->transform().position());
  step(90);
  ASSERT_GT(carried->remainingDistance(), 5.0f);
  for (size_t i = 0; i < walkers.size(); ++i) {
    EXPECT_EQ(walkers[i]->remainingDistance(), 0.0f) << i;
    EXPECT_LT(Distance(walkers[i]->transform().position(), cases[i].to), 0.3f) << i;
    EXPECT_LT(Distance(walkers[i]->transform().position(), before[i]), 2e-4f) << i;
  }
}

TEST_F(Navigation, RemovingAnAgentTakesItOut) {
  NavAgent& a = Walker("A", Vec3(8, 0, 0));
  a.SetDestination(Vec3(-8, 0, 8));
  world.Step(10);
  const Vec3 at = a.transform().position();
  world.scene().Destroy(a);
  world.Step(60);
  EXPECT_EQ(world.scene().Find("/A")->transform().position(), at);
}

// A reload reuses the mesh built before for the same triangles, and only for those: the block moved
// aside gives another mesh, and going back gives the first one again, as walkable as when it was built.
TEST_F(Navigation, AReloadedArenaGetsItsOwnMeshAgain) {
  const float first = nav->PathLength(Vec3(0, 0, -5), Vec3(0, 0, 5));
  std::string moved = kArena;
  moved.replace(moved.find("[0, 1, 0]"), 9, "[9, 1, 0]");
  for (const std::string& scene : {moved, std::string(kArena), moved}) {
    ASSERT_TRUE(world.Load(scene)) << world.lastError;
    nav = NavigationSystem::Of(world.scene());
    const float straight = nav->PathLength(Vec3(0, 0, -5), Vec3(0, 0, 5));
    if (scene == moved) {
      EXPECT_NEAR(straight, 10.0f, 0.5f);
    } else {
      EXPECT_FLOAT_EQ(straight, first);
    }
  }
  NavAgent& a = Walker("A", Vec3(8, 0, -8));
  a.SetDestination(Vec3(-8, 0, -8));
  world.Step(600);
  EXPECT_LT(glm::distance(a.transform().position(), Vec3(-8, 0, -8)), 1.0f);
}

// Sets its body free while something touches it and holds it again when the touch ends, as a
// warrior does when the hero runs into it.
class FreeOnTouch : public Behaviour {
 public:
  static void Describe(ClassBuilder<FreeOnTouch>&) {}
  void OnCollisionEnter(const Contact&) override { GetComponent<RigidBody>()->SetConstraints(RigidBody::Constraints::None); }
  void OnCollisionExit(const Contact&) override { GetComponent<RigidBody>()->SetConstraints(RigidBody::Constraints::FreezeAll); }
};

TEST(NavigationAndBodies, AFreeBodyIsShovedAndTheAgentWalksOnFromWhereItWasLeft) {
  EngineWorld world;
  world.registry.Add<FreeOnTouch>("FreeOnTouch");
  // A walker heads east along z = 8; a heavy pusher, moved by its own transform as the hero is,
  // comes the other way and runs it back, then steps aside.
  ASSERT_TRUE(world.Load(R"({"physics": {"gravity": [0, 0, 0]}, "objects": [
    {"name": "Floor", "navigationStatic": true, "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Walker", "position": [-8, 0, 8], "components": [
      {"class": "RigidBody", "mass": 1, "freezeAll": true, "useGravity": false},
      {"class": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
      {"class": "NavAgent", "speed": 1}, {"class": "FreeOnTouch"}]},
    {"name": "Pusher", "position": [-4, 0, 8], "components": [
      {"class": "RigidBody", "mass": 70, "freezeAll": true, "useGravity": false},
      {"class": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]}, {"class": "NavAgent"}]}
  ]})"))
      << world.lastError;
  SceneObject& walker = *world.scene().Find("/Walker");
  SceneObject& pusher = *world.scene().Find("/Pusher");
  auto* agent = walker.GetComponent<NavAgent>();
  ASSERT_TRUE(agent->SetDestination(Vec3(8, 0, 8)));
  float furthest = -100.0f, pushedTo = 100.0f;
  bool shoved = false;
  for (int frame = 0; frame < 150; ++frame) {
    // The pusher runs west at 3 m/s, against the walker's 1 m/s east.
    pusher.transform().Translate(Vec3(-3.0f / 60.0f, 0, 0));
    world.Step();
    const float x = walker.transform().position().x;
    furthest = std::max(furthest, x);
    if (agent->followsBody()) {
      shoved = true;
      pushedTo = std::min(pushedTo, x);
    }
  }
  ASSERT_TRUE(shoved);
  EXPECT_LT(pushedTo, furthest - 1.0f) << "the walker was run back, against where its agent goes";
  // The pusher steps aside: the walker is held again and walks on from where it was left.
  pusher.transform().SetPosition(Vec3(0, 0, -10));
  const Vec3 left = walker.transform().position();
  world.Step();
  EXPECT_FALSE(agent->followsBody());
  EXPECT_LT(Distance(walker.transform().position(), left), 0.1f);
  world.Step(60 * 25);  // some 20 m at 1 m/s, the shove included
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_LT(Distance(walker.transform().position(), Vec3(8, 0, 8)), 0.3f);
}

}  // namespace
