// Rigid bodies, colliders, contact events and queries.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineWorld.h"
#include "support/FloorScene.h"

using namespace platform;
using testing_support::EngineWorld;
using ::testing::ElementsAre;

namespace {

// Logs the contacts it receives.
class ContactLog : public Behaviour {
 public:
  // The two lists grow together: entry i of each comes from the same contact.
  std::vector<std::string> log;
  std::vector<int> layers;
  static void Describe(ClassBuilder<ContactLog>&) {}
  void OnCollisionEnter(const Contact& c) override { Add("enter", c); }
  void OnCollisionStay(const Contact& c) override { Add("stay", c); }
  void OnCollisionExit(const Contact& c) override { Add("exit", c); }
  void OnTriggerEnter(const Contact& c) override { Add("trigger", c); }
  // A contact whose object is already gone is logged with "?" for a name, so an exit caused by
  // destroying the other object still counts.
  void Add(const char* what, const Contact& c) {
    log.push_back(std::string(what) + ":" + (c.gameObject ? c.gameObject->name : "?"));
    layers.push_back(c.layer);
  }
  // Matches from the start of each entry: "enter" counts enters with every object, "enter:Wall"
  // only those whose other object's name begins with Wall.
  int Count(const std::string& what) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(what, 0) == 0; }));
  }
};

// Each test gets a fresh world with a floor on layer 3 whose top face is at y = 0, which is why a
// ball of radius 0.5 is expected to rest at y = 0.5.
class Physics : public ::testing::Test, protected testing_support::FloorScene {
 protected:
  void SetUp() override {
    world.registry.Add<ContactLog>("ContactLog");
    Build(3);
  }

  // The ball is switched on last, when its place, radius, body and log are all set, so it never
  // takes part half built. Changes a test makes to the returned object reach a ball that is
  // already active.
  SceneObject& Ball(const char* name, Vec3 at, float radius = 0.5f) {
    SceneObject& o = Hidden(name);
    o.transform().localPosition = at;
    o.AddComponent<SphereCollider>().radius = radius;
    o.AddComponent<RigidBody>();
    o.AddComponent<ContactLog>();
    o.SetActive(true);
    return o;
  }

};

// Four seconds of steps, long enough to land and then rest. A contact that came and went while the
// ball settles would show up as a second enter or as an exit.
TEST_F(Physics, ARestingBodyEntersOnceStaysEveryStepAndNeverFlickers) {
  SceneObject& ball = Ball("Ball", Vec3(0, 2, 0));
  auto* log = ball.GetComponent<ContactLog>();
  world.Step(240);
  EXPECT_EQ(log->Count("enter"), 1);
  EXPECT_EQ(log->Count("exit"), 0);
  // From the first touch on, one stay per step.
  const auto firstEnter = std::find(log->log.begin(), log->log.end(), "enter:Floor") - log->log.begin();
  // Every entry after the enter must be a stay: with the enter at index 0 and 201 entries, 201 - 0
  // - 1 = 200 stays. Had no enter been found, the expected count would come out as -1 and the
  // check would fail.
  EXPECT_EQ(log->Count("stay"), static_cast<int>(log->log.size() - static_cast<size_t>(firstEnter) - 1));
  EXPECT_EQ(log->layers.front(), 3);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  // Lifted away, it exits once.
  ball.GetComponent<RigidBody>()->SetKinematic(true);
  // The body is made kinematic first, so that it follows its transform up and stays there instead
  // of falling back for a second enter.
  ball.transform().SetPosition(Vec3(0, 5, 0));
  world.Step(3);
  EXPECT_EQ(log->Count("exit"), 1);
}

TEST_F(Physics, DisablingAColliderEndsItsContactsAndReenablingBringsThemBack) {
  SceneObject& ball = Ball("Ball", Vec3(0, 0.5f, 0));
  auto* log = ball.GetComponent<ContactLog>();
  // Frozen, the ball keeps its height while the floor is off. Free, it would drop through, and the
  // floor switched on again would find nothing touching it.
  ball.GetComponent<RigidBody>()->SetConstraints(RigidBody::Constraints::FreezeAll);
  world.Step(5);
  EXPECT_EQ(log->Count("enter"), 1);
  scene->Find("/Floor")->GetComponent<BoxCollider>()->SetEnabled(false);
  world.Step(5);
  EXPECT_EQ(log->Count("exit"), 1);
  // The exit has been heard by now, so five more steps must leave this count as it is.
  const int stays = log->Count("stay");
  world.Step(5);
  EXPECT_EQ(log->Count("stay"), stays);
  scene->Find("/Floor")->GetComponent<BoxCollider>()->SetEnabled(true);
  world.Step(5);
  // A collider switched on again starts a new contact: a second enter, not a continuation of the
  // old stays.
  EXPECT_EQ(log->Count("enter"), 2);
  // Destroying the floor gives an exit too.
  scene->Destroy(*scene->Find("/Floor"));
  world.Step(2);
  EXPECT_EQ(log->Count("exit"), 2);
}

// The zone spans y from 2.5 to 3.5 and the ball starts above it, so it has to cross the whole zone
// to reach the floor. The zone's log is compared as a whole, so a collision event from the trigger
// would fail the test as surely as a second entry.
TEST_F(Physics, TriggersReportEntryOnceAndPushNothing) {
  SceneObject& zone = Hidden("Zone");
  zone.transform().localPosition = Vec3(0, 3, 0);
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = Vec3(4, 1, 4);
  box.isTrigger = true;
  auto* zoneLog = &zone.AddComponent<ContactLog>();
  zone.SetActive(true);
  SceneObject& ball = Ball("Ball", Vec3(0, 6, 0));
  world.Step(120);
  EXPECT_THAT(zoneLog->log, ElementsAre("trigger:Ball"));
  EXPECT_EQ(ball.GetComponent<ContactLog>()->Count("trigger"), 1);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);  // fell through to the floor
}

TEST_F(Physics, ContinuousForceAndTorqueChangeVelocityForOneStep) {
  world.engine.time().timeScale = 1;
  // With no gravity, the force and the torque are all that changes the ball's speeds.
  physics->SetGravity(Vec3(0));
  SceneObject& ball = Ball("Ball", Vec3(0, 10, 0));
  auto* body = ball.GetComponent<RigidBody>();
  world.Step();
  body->AddForce(Vec3(6, 0, 0));  // mass 1: 6 x 1/60 = 0.1 m/s
  world.Step();
  EXPECT_NEAR(body->velocity().x, 0.1f, 1e-4f);
  world.Step();
  // The force was spent in the step after it was added. Were it kept, this second step would bring
  // the speed to 0.2.
  EXPECT_NEAR(body->velocity().x, 0.1f, 1e-4f);
  // Solid sphere, mass 1, radius 0.5: inertia 0.1; torque 6 for 1/60 s gives 1 rad/s.
  body->AddTorque(Vec3(0, 6, 0));
  world.Step();
  EXPECT_NEAR(body->angularVelocity().y, 1.0f, 1e-3f);
}

TEST_F(Physics, FreezeAllHoldsABodyAndKinematicBodiesFollowTheirTransform) {
  SceneObject& frozen = Ball("Frozen", Vec3(0, 5, 0));
  auto* body = frozen.GetComponent<RigidBody>();
  body->SetConstraints(RigidBody::Constraints::FreezeAll);
  body->AddForce(Vec3(100, 0, 0));
  body->AddTorque(Vec3(0, 100, 0));
  SceneObject& pusher = Ball("Pusher", Vec3(3, 5, 0));
  pusher.GetComponent<RigidBody>()->SetKinematic(true);
  for (int i = 0; i < 60; ++i) {
    // The pusher goes from x = 3 to 0.05 in steps of 0.05. Two balls of radius 0.5 touch at a
    // distance of 1, so it arrives at i = 40 and then presses on almost to the frozen ball's
    // centre.
    pusher.transform().SetPosition(Vec3(3.0f - static_cast<float>(i) * 0.05f, 5, 0));
    world.Step();
  }
  EXPECT_TRUE(PositionsEqual(frozen.transform().position(), Vec3(0, 5, 0)));
  EXPECT_NEAR(EulerAngles(frozen.transform().rotation()).y, 0.0f, 1e-3f);
  EXPECT_GE(frozen.GetComponent<ContactLog>()->Count("enter"), 1);  // the pusher reached it
  // Free again, it falls.
  body->SetConstraints(RigidBody::Constraints::None);
  // Moved well aside, the pusher can neither hold the freed ball up nor knock it away.
  pusher.transform().SetPosition(Vec3(30, 5, 0));
  world.Step(30);
  EXPECT_LT(frozen.transform().position().y, 4.5f);
}

// A frozen body that its object carries (a walking warrior) meets others at the speed it is
// carried, and at none once the object stops.
TEST_F(Physics, AHeldBodyTakesItsObjectsSpeedAndNoneOnceItStands) {
  physics->SetGravity(Vec3(0));
  SceneObject& held = Ball("Held", Vec3(0, 5, 0));
  auto* body = held.GetComponent<RigidBody>();
  body->SetConstraints(RigidBody::Constraints::FreezeAll);
  body->SetDrivenByTransform(true);
  // Steps at rest come first, so the first move below is measured from a place the body has
  // already stood in.
  world.Step(3);
  for (int i = 1; i <= 5; ++i) {
    held.transform().SetPosition(Vec3(0.1f * static_cast<float>(i), 5, 0));
    world.Step();
    EXPECT_NEAR(body->velocity().x, 6.0f, 1e-3f) << "step " << i;  // 0.1 m in 1/60 s
  }
  // Nothing moved the object before this step, so the distance covered is 0 and so is the speed. A
  // speed left over from the last move would still read 6.
  world.Step();
  EXPECT_TRUE(PositionsEqual(body->velocity(), Vec3(0))) << "the object stopped";
  world.Step(3);
  EXPECT_TRUE(PositionsEqual(body->velocity(), Vec3(0)));
  // The last place the test set, 5 x 0.1. The speed the body was given must not carry the object
  // any further.
  EXPECT_TRUE(PositionsEqual(held.transform().position(), Vec3(0.5f, 5, 0)));
}

// A capsule standing or lying on a box's top face meets it there directly, anywhere else (over
// the edge, at a side) by Bullet's own search: both ways round the pair comes in.
TEST_F(Physics, CapsulesRestOnABoxTopFallOffItsEdgeAndStopAtItsSide) {
  // Direction 1 stands the capsule along y, 0 lays it along x. The height of 1.8 includes the
  // round ends, so the centre rests 0.9 above a surface when standing and 0.3, the radius, when
  // lying.
  auto capsule = [&](const char* name, Vec3 at, int direction) -> SceneObject& {
    SceneObject& o = Hidden(name);
    o.transform().localPosition = at;
    auto& c = o.AddComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    c.direction = direction;
    o.AddComponent<RigidBody>();
    o.AddComponent<ContactLog>();
    o.SetActive(true);
    return o;
  };
  SceneObject& standing = capsule("Standing", Vec3(0, 2, 0), 1);
  SceneObject& lying = capsule("Lying", Vec3(5, 2, 0), 0);
  // Starts 0.6 m inside the floor's edge at x = 20. At 3 m/s its centre passes the edge after
  // about 0.2 s, so the contact has to change from the top face to the edge on the way.
  SceneObject& over = capsule("Over", Vec3(19.4f, 0.9f, 0), 1);
  over.GetComponent<RigidBody>()->SetVelocity(Vec3(3, 0, 0));
  // Lies level with the middle of the floor's thickness and flies at its side. The end of the
  // capsule is 0.9 ahead of its centre, so it stops with the centre at -20.9. Without gravity it
  // keeps its height.
  SceneObject& side = capsule("Side", Vec3(-24, -0.5f, 0), 0);
  side.GetComponent<RigidBody>()->SetUseGravity(false);
  side.GetComponent<RigidBody>()->SetVelocity(Vec3(5, 0, 0));
  // A ledge made after the capsule on it: that pair comes capsule first, the floor's box first.
  SceneObject& onLedge = capsule("OnLedge", Vec3(0, 6, 10), 1);
  SceneObject& ledge = Hidden("Ledge");
  ledge.layer = 3;
  ledge.transform().localPosition = Vec3(0, 3, 10);
  ledge.AddComponent<BoxCollider>().size = Vec3(4, 1, 4);
  ledge.SetActive(true);
  // Steps of two boxes on one held body (a compound): the capsule meets the higher box's face.
  SceneObject& onStep = capsule("OnStep", Vec3(0, 5, -10), 1);
  SceneObject& steps = Hidden("Steps");
  steps.layer = 3;
  steps.transform().localPosition = Vec3(0, 0, -10);
  steps.AddComponent<BoxCollider>().size = Vec3(2, 1, 2);
  // Set before the second box is added, while the object has only one BoxCollider for GetComponent
  // to find. This lower box has its top at y = 1, from x = 2 to 4, clear of the capsule.
  steps.GetComponent<BoxCollider>()->center = Vec3(3, 0.5f, 0);
  auto& high = steps.AddComponent<BoxCollider>();
  high.size = Vec3(2, 2, 2);
  // The top of this box is at y = 2, so the capsule above it comes to rest at 2 + 0.9.
  high.center = Vec3(0, 1, 0);
  steps.AddComponent<RigidBody>().SetKinematic(true);
  steps.SetActive(true);
  world.Step(180);

  EXPECT_NEAR(standing.transform().position().y, 0.9f, 0.05f);
  EXPECT_NEAR(lying.transform().position().y, 0.3f, 0.05f);
  EXPECT_NEAR(onLedge.transform().position().y, 3.5f + 0.9f, 0.05f);
  EXPECT_NEAR(onStep.transform().position().y, 2.0f + 0.9f, 0.05f);
  EXPECT_NEAR(onStep.transform().position().x, 0.0f, 0.05f);
  // A resting capsule must keep one unbroken contact, whichever way the pair came in and whichever
  // way the contact was found.
  for (SceneObject* resting : {&standing, &lying, &onLedge, &onStep}) {
    const auto* log = resting->GetComponent<ContactLog>();
    EXPECT_EQ(log->Count("enter"), 1) << resting->name;
    EXPECT_EQ(log->Count("exit"), 0) << resting->name;
  }
  EXPECT_LT(over.transform().position().y, -2.0f);  // slid over the edge and fell
  EXPECT_NEAR(side.transform().position().x, -20.0f - 0.9f, 0.1f);
  EXPECT_NEAR(side.transform().position().y, -0.5f, 0.05f);
}

// At 1 m per step, a look at the end positions alone can miss a wall 0.1 thick, so the arrow's
// body asks for continuous collision. The trigger stands in front of the wall: the arrow must be
// reported there once, go on, and then be stopped.
TEST(FastBodies, AnArrowAt60MetresASecondDoesNotPassAThinWallOrAThinTrigger) {
  EngineWorld world;
  world.registry.Add<ContactLog>("ContactLog");
  ASSERT_TRUE(world.Load(R"({
    "physics": {"gravity": [0, 0, 0]},
    "objects": [
      {"name": "Mark", "position": [0, 2, 3], "components": [
        {"class": "BoxCollider", "size": [1, 1, 0.1], "isTrigger": true}, {"class": "ContactLog"}]},
      {"name": "Wall", "position": [0, 2, 8], "components": [{"class": "BoxCollider", "size": [2, 2, 0.1]}]},
      {"name": "Arrow", "position": [0, 2, 0], "components": [
        {"class": "SphereCollider", "radius": 0.05},
        {"class": "RigidBody", "mass": 0.1, "continuousCollision": true}, {"class": "ContactLog"}]}
    ]})")) << world.lastError;
  SceneObject& arrow = *world.scene().Find("/Arrow");
  world.Step();
  arrow.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 60));  // 1 m per step
  world.Step(30);
  EXPECT_EQ(world.scene().Find("/Mark")->GetComponent<ContactLog>()->Count("trigger"), 1);
  EXPECT_EQ(arrow.GetComponent<ContactLog>()->Count("trigger"), 1);
  // At least one, since the arrow may touch the wall again after it is stopped.
  EXPECT_GE(arrow.GetComponent<ContactLog>()->Count("enter:Wall"), 1);
  EXPECT_LT(arrow.transform().position().z, 8.0f);
}

// The worlds of one thread share Bullet's pools of contacts: two alive at once each keep their own,
// and the one left goes on after the other is gone.
TEST_F(Physics, TwoWorldsAliveOnOneThreadEachKeepTheirOwnContacts) {
  SceneObject& ball = Ball("Ball", Vec3(0, 2, 0));
  auto other = std::make_unique<testing_support::FloorScene>();
  other->Build(3);
  SceneObject& otherBall = other->Hidden("Ball");
  otherBall.transform().localPosition = Vec3(3, 1, 0);
  otherBall.AddComponent<SphereCollider>().radius = 0.25f;
  otherBall.AddComponent<RigidBody>();
  otherBall.SetActive(true);
  // Stepping the worlds in turn mixes their use of the shared pools, so contacts landing in the
  // wrong world would show in the heights or the pair counts.
  for (int i = 0; i < 240; ++i) {
    world.Step(1);
    other->world.Step(1);
  }
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(otherBall.transform().position().y, 0.25f, 0.05f);
  EXPECT_EQ(physics->TouchingPairCount(), 1u);
  EXPECT_EQ(other->physics->TouchingPairCount(), 1u);
  other.reset();
  // Thrown up after the other world is gone, the ball has to give up its contact and make a new
  // one on landing, which is the second enter counted below.
  ball.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 4, 0));
  world.Step(120);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(physics->TouchingPairCount(), 1u);
  EXPECT_EQ(ball.GetComponent<ContactLog>()->Count("enter"), 2);
}

// The objects W0 to W3 take layers 8, 9, 8, 9 in turn. No step is run before the queries, so
// colliders must be found as soon as they are made.
TEST_F(Physics, OverlapSphereTakesTheMaskAsASetOfLayers) {
  std::vector<Collider*> expected;
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = scene->CreateObject("W" + std::to_string(i));
    o.layer = 8 + (i % 2);
    o.transform().localPosition = Vec3(static_cast<float>(i), 1, 0);
    auto& c = o.AddComponent<CapsuleCollider>();
    if (o.layer == 9) expected.push_back(&c);
  }
  SceneObject& far = scene->CreateObject("Far");
  // On a wanted layer but 20 m away, so only the radius of 5 keeps it out.
  far.layer = 9;
  far.transform().localPosition = Vec3(20, 1, 0);
  far.AddComponent<SphereCollider>();
  // Compared as lists, so the order counts too: W1 before W3, as they were made.
  EXPECT_EQ(physics->OverlapSphere(Vec3(0, 1, 0), 5, 1 << 9), expected);
  EXPECT_EQ(physics->OverlapSphere(Vec3(0, 1, 0), 5, (1 << 8) | (1 << 9)).size(), 4u);
  EXPECT_TRUE(physics->OverlapSphere(Vec3(0, 1, 0), 5, 1 << 10).empty());
}

TEST_F(Physics, RaysHitTheNearestColliderOfTheLayerSet) {
  SceneObject& near = scene->CreateObject("Near");
  near.layer = 4;
  near.transform().localPosition = Vec3(0, 1, 5);
  near.AddComponent<BoxCollider>();
  SceneObject& far = scene->CreateObject("Far");
  far.layer = 5;
  far.transform().localPosition = Vec3(0, 1, 10);
  auto& farBox = far.AddComponent<BoxCollider>();
  RaycastHit hit;
  // Near stands in the ray's way, but its layer 4 is not in the mask, so the ray goes on to Far,
  // whose front face is at 10 - 0.5 = 9.5.
  ASSERT_TRUE(physics->Raycast(Ray{Vec3(0, 1, 0), kForward}, 100, 1 << 5, hit));
  EXPECT_EQ(hit.collider, &farBox);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // A mask of -1 has every bit set, so all layers count and the nearer box wins.
  ASSERT_TRUE(physics->Raycast(Ray{Vec3(0, 1, 0), kForward}, 100, -1, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Near");
  // Near's front face is at 4.5, beyond a ray 3 long.
  EXPECT_FALSE(physics->Raycast(Ray{Vec3(0, 1, 0), kForward}, 3, -1, hit));
}

TEST_F(Physics, TheCollisionMatrixKeepsLayersApart) {
  physics->SetLayersCollide(3, 6, false);
  SceneObject& ghost = Ball("Ghost", Vec3(0, 2, 0));
  // Set when the ball is already active, so the new layer has to reach its body before the two
  // would touch.
  ghost.layer = 6;
  world.Step(120);
  EXPECT_EQ(ghost.GetComponent<ContactLog>()->Count("enter"), 0);
  EXPECT_LT(ghost.transform().position().y, -1.0f);
}

// The body has no collider of its own. The foot's box reaches from its centre at -1 down another
// 0.25, so the body's origin rests at y = 1.25.
TEST_F(Physics, ChildCollidersBelongToTheBodyAndEventsReachBothObjects) {
  SceneObject& body = Hidden("Body");
  body.transform().localPosition = Vec3(0, 3, 0);
  body.AddComponent<RigidBody>();
  auto* bodyLog = &body.AddComponent<ContactLog>();
  SceneObject& foot = scene->CreateObject("Foot", &body);
  foot.transform().localPosition = Vec3(0, -1, 0);
  foot.AddComponent<BoxCollider>().size = Vec3(1, 0.5f, 1);
  auto* footLog = &foot.AddComponent<ContactLog>();
  body.SetActive(true);
  world.Step(120);
  EXPECT_EQ(bodyLog->Count("enter:Floor"), 1);
  EXPECT_EQ(footLog->Count("enter:Floor"), 1);
  // The whole body rests on its foot.
  EXPECT_NEAR(body.transform().position().y, 1.25f, 0.05f);
  EXPECT_TRUE(PositionsEqual(foot.transform().localPosition, Vec3(0, -1, 0)));
  // The floor hears of the body, not of the foot.
  auto* floorLog = &scene->Find("/Floor")->AddComponent<ContactLog>();
  // The contact began before the floor had a log, so the first thing it hears is a stay, with no
  // enter.
  world.Step();
  EXPECT_THAT(floorLog->log, ElementsAre("stay:Body"));
}

// MaskMatchesLayer wants the mask to be that one layer and nothing else: a mask of two layers
// fails for both, and an empty mask fails even for layer 0. MaskContainsLayer asks only whether
// the layer is in the set. Layer 31 uses the sign bit, so its mask is a negative number.
TEST(LayerMask, MatchesOnlyTheExactSingleBit) {
  EXPECT_TRUE(MaskMatchesLayer(1 << 8, 8));
  EXPECT_FALSE(MaskMatchesLayer((1 << 8) | (1 << 9), 8));
  EXPECT_FALSE(MaskMatchesLayer(0, 0));
  EXPECT_FALSE(MaskMatchesLayer(1 << 8, 9));
  EXPECT_TRUE(MaskMatchesLayer(static_cast<int32_t>(1u << 31), 31));
  EXPECT_TRUE(MaskContainsLayer((1 << 8) | (1 << 9), 9));
}

}  // namespace

namespace {

TEST(BodyInertia, ComesFromEveryColliderOfTheBodyTriggersIncludedOrFromTheScene) {
  struct Case {
    const char* name;
    const char* objects;
    // For the arrow, 0.1 x (0.01 + 0.81) / 12 = 0.0068333 about x and y. For the two boxes, 1/6
    // each makes 0.33333 about x, and 4 more about y and z. The sum is taken about the body's
    // origin; about the common centre, 1 m from each box, it would add only 2.
    Vec3 inertia;
  } cases[] = {
      // An arrow: its only collider is a trigger. Solid box, m (b^2 + c^2) / 12 per axis.
      {"a trigger alone",
       R"({"name": "Body", "components": [{"class": "RigidBody", "mass": 0.1},
            {"class": "MeshCollider", "mesh": "box", "size": [0.1, 0.1, 0.9], "isTrigger": true}]})",
       Vec3(0.0068333f, 0.0068333f, 0.00016667f)},
      // Two unit boxes share the mass of 2; the one 2 m out adds 1 x 2^2 about y and z.
      {"a solid box and a trigger beside it",
       R"({"name": "Body", "components": [{"class": "RigidBody", "mass": 2}, {"class": "BoxCollider"}],
           "children": [{"name": "Side", "position": [2, 0, 0], "components": [{"class": "BoxCollider", "isTrigger": true}]}]})",
       Vec3(0.33333f, 4.33333f, 4.33333f)},
      {"the scene's own value",
       R"({"name": "Body", "components": [{"class": "RigidBody", "mass": 0.1, "inertiaTensor": [1, 2, 3]},
            {"class": "MeshCollider", "mesh": "box", "size": [0.1, 0.1, 0.9], "isTrigger": true}]})",
       Vec3(1, 2, 3)},
  };
  for (const Case& c : cases) {
    EngineWorld world;
    ASSERT_TRUE(world.Load(std::string(R"({"physics": {"gravity": [0, 0, 0]}, "objects": [)") + c.objects + "]}"))
        << world.lastError;
    // The tensor is read after a step, from a body that has already been simulated.
    world.Step();
    const Vec3 got = world.scene().Find("/Body")->GetComponent<RigidBody>()->inertiaTensor();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], c.inertia[axis], 1e-4f) << c.name << ", axis " << axis;
  }
}

}  // namespace
