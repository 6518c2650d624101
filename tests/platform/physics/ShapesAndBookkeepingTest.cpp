// The shape each collider goes in as, and the world kept in line, one collider or body at a time,
// as colliders, bodies and parents change.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/FloorScene.h"

using namespace platform;

namespace {

class Touches : public Behaviour {
 public:
  int enters = 0;
  static void Describe(ClassBuilder<Touches>&) {}
  void OnCollisionEnter(const Contact&) override { ++enters; }
};

class Shapes : public ::testing::Test, protected testing_support::FloorScene {
 protected:
  void SetUp() override {
    world.registry.Add<Touches>("Touches");
    Build(0);
  }
  // The Bullet object a body or a lone collider went in as; nullptr when it has none.
  const physics::Proxy* ProxyOf(const Component& key) const {
    const auto& proxies = physics->internals().proxies;
    auto it = proxies.find(&key);
    return it == proxies.end() ? nullptr : it->second.get();
  }
  int ShapeType(const Component& key) const {
    const physics::Proxy* p = ProxyOf(key);
    return p ? p->object->getCollisionShape()->getShapeType() : -1;
  }
};

TEST_F(Shapes, AnOffsetCapsuleGoesInAsItselfAndItsObjectStandsOnItsFeet) {
  SceneObject& o = Hidden("Walker");
  o.transform().localPosition = Vec3(1, 3, 2);
  auto& capsule = o.AddComponent<CapsuleCollider>();
  capsule.center = Vec3(0, 1, 0);
  capsule.radius = 0.4f;
  capsule.height = 2.0f;
  auto& body = o.AddComponent<RigidBody>();
  o.AddComponent<Touches>();
  o.SetActive(true);
  EXPECT_EQ(ShapeType(body), CAPSULE_SHAPE_PROXYTYPE);
  world.Step(180);
  EXPECT_EQ(o.GetComponent<Touches>()->enters, 1);
  // The capsule's bottom on the floor puts the object's origin, its feet, on it.
  EXPECT_NEAR(o.transform().position().y, 0.0f, 0.06f);
  EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(o.transform().position().z, 2.0f, 1e-3f);
}

TEST_F(Shapes, FixedPrimitiveMeshesAreSolidConvexShapes) {
  const struct {
    const char* mesh;
    int type;
  } cases[] = {{"box", BOX_SHAPE_PROXYTYPE}, {"cylinder", CONVEX_HULL_SHAPE_PROXYTYPE}, {"sphere", CONVEX_HULL_SHAPE_PROXYTYPE}};
  float x = -12.0f;
  for (const auto& c : cases) {
    SceneObject& fixed = Hidden(c.mesh);
    fixed.transform().localPosition = Vec3(x += 6.0f, 1.5f, 0);
    auto& mesh = fixed.AddComponent<MeshCollider>();
    mesh.mesh = c.mesh;
    mesh.size = Vec3(3, 2, 3);
    fixed.SetActive(true);
    EXPECT_EQ(ShapeType(mesh), c.type) << c.mesh;
    // A ball deep inside touches it: the mesh is solid, not a hollow skin of triangles.
    SceneObject& ball = Hidden(std::string("Ball in ") + c.mesh);
    ball.transform().localPosition = fixed.transform().localPosition;
    ball.AddComponent<SphereCollider>().radius = 0.2f;
    ball.AddComponent<RigidBody>().SetUseGravity(false);
    ball.AddComponent<Touches>();
    ball.SetActive(true);
    world.Step(2);
    EXPECT_EQ(ball.GetComponent<Touches>()->enters, 1) << c.mesh;
  }
}

TEST_F(Shapes, AColliderMovesBetweenBodiesAsBodiesAndParentsChange) {
  SceneObject& carrier = Hidden("Carrier");
  carrier.transform().localPosition = Vec3(0, 4, 0);
  auto& outer = carrier.AddComponent<RigidBody>();
  outer.SetKinematic(true);
  SceneObject& part = Hidden("Part", &carrier);
  part.transform().localPosition = Vec3(1, 0, 0);
  auto& ball = part.AddComponent<SphereCollider>();
  carrier.SetActive(true);
  part.SetActive(true);
  auto partOf = [&](const Component& key) {
    const physics::Proxy* p = ProxyOf(key);
    return p && p->colliders.size() == 1 && p->colliders[0] == &ball;
  };
  EXPECT_TRUE(partOf(outer));
  EXPECT_EQ(ProxyOf(ball), nullptr);

  // A body of its own, nearer, takes it; disabled, the carrier has it back.
  auto& inner = part.AddComponent<RigidBody>();
  inner.SetKinematic(true);
  EXPECT_TRUE(partOf(inner));
  EXPECT_FALSE(partOf(outer));
  inner.SetEnabled(false);
  EXPECT_TRUE(partOf(outer));

  // Taken out from under the carrier, it stands alone where it is; put back, it is the carrier's.
  part.SetParent(nullptr);
  EXPECT_FALSE(partOf(outer));
  ASSERT_TRUE(partOf(ball));
  EXPECT_NEAR(ProxyOf(ball)->object->getWorldTransform().getOrigin().x(), 1.0f, 1e-5f);
  part.SetParent(&carrier);
  EXPECT_TRUE(partOf(outer));
  EXPECT_EQ(ProxyOf(ball), nullptr);

  // The carrier gone, it stands alone again.
  outer.SetEnabled(false);
  EXPECT_TRUE(partOf(ball));
}

TEST_F(Shapes, AWorldFullToItsRoomLeavesTheNextColliderOutWithAWarningAndGoesOn) {
  // Room for the floor and one ball; one more ball and a collider of its own do not fit.
  physics->internals().room = 2;
  auto ball = [&](const std::string& name, float x) -> SceneObject& {
    SceneObject& o = Hidden(name);
    o.transform().localPosition = Vec3(x, 1.0f, 0.0f);
    o.AddComponent<SphereCollider>().radius = 0.2f;
    o.AddComponent<RigidBody>();
    o.AddComponent<Touches>();
    return o;
  };
  auto warningOf = [](SceneObject& o) {
    testing::internal::CaptureStderr();
    o.SetActive(true);
    return testing::internal::GetCapturedStderr();
  };
  SceneObject& last = ball("Last", 0.0f);
  SceneObject& extra = ball("Extra", 3.0f);
  SceneObject& loose = Hidden("Loose");
  loose.AddComponent<BoxCollider>();
  EXPECT_EQ(warningOf(last), "");
  EXPECT_NE(warningOf(extra).find("Extra touches nothing"), std::string::npos);
  EXPECT_NE(warningOf(loose).find("Loose touches nothing"), std::string::npos);
  // Moved, stepped, and the world answering rays: the ones left out never land, nothing breaks.
  loose.transform().localPosition = Vec3(6.0f, 1.0f, 0.0f);
  world.Step(120);
  EXPECT_EQ(last.GetComponent<Touches>()->enters, 1);
  EXPECT_EQ(extra.GetComponent<Touches>()->enters, 0);
  RaycastHit hit;
  EXPECT_TRUE(physics->Raycast(Ray{Vec3(0, 5, 0), Vec3(0, -1, 0)}, 10.0f, -1, hit));
  // One gone makes room for another.
  scene->Destroy(last);
  world.Step(1);
  SceneObject& again = ball("Again", -3.0f);
  EXPECT_EQ(warningOf(again), "");
  world.Step(120);
  EXPECT_EQ(again.GetComponent<Touches>()->enters, 1);
}

}  // namespace
