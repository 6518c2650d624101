// Templates and cloning.
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::Log;
using testing_support::Recorder;
using testing_support::EngineWorld;

namespace {

// Holds references into its own template and out into the scene.
class Linked : public Behaviour {
 public:
  // The loader fills these fields by name. Templates in this fixture are addressed from their own
  // name ("Unit/Tip"), scene objects from a leading slash ("/World").
  Ref<SceneObject> inside;
  Ref<Recorder> insideComponent;
  Ref<SceneObject> outside;
  std::vector<Ref<SceneObject>> list;
  int value = 0;
  static void Describe(ClassBuilder<Linked>& c) {
    c.Field("inside", &Linked::inside)
        .Field("insideComponent", &Linked::insideComponent)
        .Field("outside", &Linked::outside)
        .Field("list", &Linked::list)
        .Field("value", &Linked::value);
  }
};

// Each test gets a fresh fixture, so a change to the template or the scene in one test cannot
// reach the next.
class Clone : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    world.registry.Add<Recorder>("Recorder");
    world.registry.Add<Linked>("Linked");
    // The only Recorder sits inside the template, so loading logs nothing. The exact log checks in
    // the tests rely on starting from that empty log.
    ASSERT_TRUE(world.Load(R"({
      "templates": [{"name": "Unit", "layer": 9, "components": [
          {"class": "Linked", "inside": "Unit/Tip", "insideComponent": "Unit/Tip",
           "outside": "/World", "list": ["Unit/Tip", "/World"], "value": 5}],
        "children": [{"name": "Tip", "position": [0, 1, 0],
                      "components": [{"class": "Recorder", "tag": "tip", "logUpdates": false}]}]}],
      "objects": [{"name": "World"}]
    })")) << world.lastError;
  }
  EngineWorld world;
};

TEST_F(Clone, ReferencesInsideTheTemplatePointAtTheCopy) {
  Scene& scene = world.scene();
  const SceneObject& unit = *scene.FindTemplate("Unit");
  SceneObject& world0 = *scene.Find("/World");
  // The quarter turn about y makes the later check of the child's position depend on the root's
  // rotation being applied to the child's local pose.
  SceneObject& a = scene.Instantiate(unit, Vec3(5, 0, 0), Euler(0, 90, 0), &world0);
  auto* link = a.GetComponent<Linked>();
  ASSERT_NE(link, nullptr);
  SceneObject* tip = a.FindChild("Tip");
  EXPECT_EQ(link->inside.get(), tip);
  // The file gave only the object path "Unit/Tip" for this field. The component of the field's
  // type is taken from that object, and here it must be the copy's.
  EXPECT_EQ(link->insideComponent.get(), tip->GetComponent<Recorder>());
  EXPECT_EQ(link->outside.get(), &world0);
  EXPECT_EQ(link->list[0].get(), tip);
  EXPECT_EQ(link->list[1].get(), &world0);
  EXPECT_EQ(link->value, 5);
  EXPECT_EQ(a.layer, 9);
  EXPECT_EQ(a.parent(), &world0);
  EXPECT_TRUE(PositionsEqual(a.transform().position(), Vec3(5, 0, 0)));
  // The child keeps its local pose under the rotated root: local +y stays up.
  EXPECT_TRUE(PositionsEqual(tip->transform().position(), Vec3(5, 1, 0)));
  // The template keeps its own references and never wakes.
  auto* original = unit.GetComponent<Linked>();
  EXPECT_EQ(original->inside.get(), unit.FindChild("Tip"));
  // One Awake and one OnEnable means that only the copy's tip woke. No frame has run, so both came
  // from Instantiate itself.
  EXPECT_EQ(Log(), std::vector<std::string>({"tip:Awake", "tip:OnEnable"}));
}

TEST_F(Clone, ClonesAreIndependentAndDestroyAfterADelay) {
  Scene& scene = world.scene();
  SceneObject& a = scene.Instantiate(*scene.FindTemplate("Unit"), Vec3(0), Identity());
  SceneObject& b = scene.Instantiate(*scene.FindTemplate("Unit"), Vec3(0), Identity());
  a.GetComponent<Linked>()->value = 1;
  EXPECT_EQ(b.GetComponent<Linked>()->value, 5);
  EXPECT_NE(a.GetComponent<Linked>()->inside.get(), b.GetComponent<Linked>()->inside.get());
  // These Refs are taken while the objects live. Once the objects are freed, the plain references
  // a and b's sibling pointers cannot be asked, but a Ref then tests false.
  Ref<SceneObject> ra(&a), tipA(a.FindChild("Tip"));
  scene.Destroy(a, 1.0f);
  // A step is 1/60 s, so a delay of 1 s leaves the clone alive after 59 steps and frees it, child
  // included, on the 60th.
  world.Step(59);
  EXPECT_TRUE(ra);
  world.Step(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(tipA);
  EXPECT_NE(scene.FindTemplate("Unit"), nullptr);
}

TEST_F(Clone, AnInactiveTemplateRootGivesAnInactiveClone) {
  Scene& scene = world.scene();
  SceneObject& unit = *scene.FindTemplate("Unit");
  unit.SetActive(false);
  SceneObject& a = scene.Instantiate(unit, Vec3(0), Identity());
  EXPECT_FALSE(a.activeInHierarchy());
  EXPECT_TRUE(Log().empty());
  a.SetActive(true);
  // The hooks held back while the clone was inactive run inside SetActive: tip's Awake and
  // OnEnable, two entries.
  EXPECT_EQ(Log().size(), 2u);
}

}  // namespace
