// Contact events are records of ids made after the step and resolved when delivered: handlers
// that change the pair table cannot change the step's events, and a receiver destroyed by an
// earlier event of the same delivery hears nothing more.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;
using ::testing::ElementsAre;

namespace {

// Writes what it hears into a log that outlives it, and runs a hook on enter or exit.
class Listener : public Behaviour {
 public:
  std::vector<std::string>* sink = nullptr;
  std::function<void(const Contact&)> onEnter, onExit;
  static void Describe(ClassBuilder<Listener>&) {}
  void OnCollisionEnter(const Contact& c) override {
    Add("enter", c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay(const Contact& c) override { Add("stay", c); }
  void OnCollisionExit(const Contact& c) override {
    Add("exit", c);
    if (onExit) onExit(c);
  }
  void Add(const char* what, const Contact& c) {
    if (sink) sink->push_back(gameObject().name + " " + what + ":" + (c.gameObject ? c.gameObject->name : "?"));
  }
};

// Contacts reach only the hooks a class overrides, itself or through a base.
class QuietListener : public Listener {};
static_assert(ContactHooksOf<Listener>() == (kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit));
static_assert(ContactHooksOf<QuietListener>() == ContactHooksOf<Listener>());
static_assert(ContactHooksOf<BoxCollider>() == 0);

class ContactEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    world.registry.Add<Listener>("Listener");
    scene = &world.Empty();
    SceneObject& floor = scene->CreateObject("Floor");
    floor.SetActive(false);
    floor.transform().localPosition = Vec3(0, -0.5f, 0);
    floor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
    floorListener = &floor.AddComponent<Listener>();
    floor.SetActive(true);
  }

  // A frozen ball resting on the floor.
  SceneObject& Ball(const char* name, float x) {
    SceneObject& o = scene->CreateObject(name);
    o.SetActive(false);
    o.transform().localPosition = Vec3(x, 0.5f, 0);
    o.AddComponent<SphereCollider>();
    o.AddComponent<RigidBody>().SetConstraints(RigidBody::Constraints::FreezeAll);
    o.AddComponent<Listener>().sink = &log;
    o.SetActive(true);
    return o;
  }

  EngineWorld world;
  Scene* scene = nullptr;
  Listener* floorListener = nullptr;
  std::vector<std::string> log;
};

TEST_F(ContactEvents, AReceiverDestroyedByAnEarlierEventOfTheDeliveryIsSkipped) {
  Ball("Ball", 0);
  // The floor joined first, so it hears of each pair first; on enter it destroys the ball.
  floorListener->sink = &log;
  floorListener->onEnter = [&](const Contact& c) { scene->Destroy(*c.gameObject); };
  world.Step();
  EXPECT_THAT(log, ElementsAre("Floor enter:Ball", "Floor stay:Ball"));
  world.Step(3);
  EXPECT_THAT(log, ElementsAre("Floor enter:Ball", "Floor stay:Ball", "Floor exit:?"));
}

TEST_F(ContactEvents, AListenerAddedByAHandlerToAnObjectThatHadNoneHearsTheNextEvents) {
  SceneObject& ball = Ball("Ball", 0);
  ball.GetComponent<Listener>()->SetEnabled(false);
  SceneObject& stone = scene->CreateObject("Stone");
  stone.transform().localPosition = Vec3(3, 0.5f, 0);
  stone.AddComponent<SphereCollider>();
  stone.AddComponent<RigidBody>().SetConstraints(RigidBody::Constraints::FreezeAll);
  ASSERT_EQ(stone.contactHooks(), 0);
  floorListener->onEnter = [&](const Contact& c) {
    if (c.gameObject.get() == &stone) c.gameObject->AddComponent<Listener>().sink = &log;
  };
  // Added while the floor hears of the pair, it hears the same enter after it, and what follows.
  world.Step(2);
  EXPECT_THAT(log, ElementsAre("Stone enter:Floor", "Stone stay:Floor", "Stone stay:Floor"));
}

TEST_F(ContactEvents, AHandlerThatEndsAnotherPairDoesNotChangeTheStepsEvents) {
  SceneObject& lifted = Ball("Lifted", -3);
  SceneObject& resting = Ball("Resting", 3);
  world.Step(2);
  log.clear();
  // The lifted ball's exit switches the resting ball's collider off: its pair leaves the table
  // while its stay of the same step is still to come.
  lifted.GetComponent<Listener>()->onExit = [&](const Contact&) { resting.GetComponent<SphereCollider>()->SetEnabled(false); };
  lifted.GetComponent<RigidBody>()->SetKinematic(true);
  lifted.transform().SetPosition(Vec3(-3, 5, 0));
  for (int i = 0; i < 5 && log.empty(); ++i) world.Step();
  EXPECT_THAT(log, ElementsAre("Lifted exit:Floor", "Resting stay:Floor"));
  log.clear();
  world.Step();
  EXPECT_THAT(log, ElementsAre("Resting exit:Floor"));
  world.Step(2);
  EXPECT_THAT(log, ElementsAre("Resting exit:Floor"));
}

}  // namespace
