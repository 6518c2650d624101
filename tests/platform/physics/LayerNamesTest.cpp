// Layers named in the scene file: masks and never-touching pairs written as names make the same
// bits as the numbers older files hold; a name the file does not define is an error naming the field.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

class Masked : public Behaviour {
 public:
  // The last mask starts at 7 so that an empty list in the scene has something to clear. If the
  // loader skipped empty lists, 7 would remain and the check for 0 would fail.
  LayerMask one, two, old, none = 7;
  static void Describe(ClassBuilder<Masked>& c) {
    c.Field("one", &Masked::one).Field("two", &Masked::two).Field("old", &Masked::old).Field("none", &Masked::none);
  }
};

class LayerNames : public ::testing::Test {
 protected:
  // Registered before any Load, because the scenes in these tests refer to the class by the string
  // "Masked".
  void SetUp() override { world.registry.Add<Masked>("Masked"); }
  EngineWorld world;
};

// A bare member without the enclosing braces, so each scene adds its own opening brace before it
// and the remaining sections after it.
constexpr const char* kLayers = R"("layers": {"Boss": 8, "Hero": 11, "Spell": 14})";

TEST_F(LayerNames, NamesMakeTheSameBitsAsNumbers) {
  ASSERT_TRUE(world.Load(std::string("{") + kLayers + R"(,
    "physics": {"ignoreLayerCollisions": [["Spell", "Boss"], [11, "Spell"]]},
    "objects": [{"name": "A", "components": [
      {"class": "Masked", "one": ["Hero"], "two": ["Boss", "Spell"], "old": 16384, "none": []}]}]})"))
      << world.lastError;
  const Masked& m = *world.scene().Find("/A")->GetComponent<Masked>();
  EXPECT_EQ(m.one.bits, 1 << 11);
  EXPECT_EQ(m.two.bits, (1 << 8) | (1 << 14));
  // The plain number 16384 is 1 << 14, the same bit that the name Spell gives in the mask above.
  EXPECT_EQ(m.old.bits, 16384);
  EXPECT_EQ(m.none.bits, 0);
  const PhysicsWorld& physics = *PhysicsWorld::Of(world.scene());
  // The file lists this pair once, as Spell then Boss, and the matrix must answer alike in both
  // orders.
  EXPECT_FALSE(physics.LayersCollide(14, 8));
  EXPECT_FALSE(physics.LayersCollide(8, 14));
  EXPECT_FALSE(physics.LayersCollide(14, 11));
  // Boss and Hero are each kept from Spell but never paired with each other, so they still
  // collide, as does Spell with itself.
  EXPECT_TRUE(physics.LayersCollide(8, 11));
  EXPECT_TRUE(physics.LayersCollide(14, 14));
}

struct BrokenLayers {
  const char* name;
  std::string json;
  // Each part must occur somewhere in the error text; their order and the words between them are
  // left open.
  std::vector<std::string> mustMention;
  // gtest finds this through the argument's type and prints the short name for a failing case
  // instead of the raw bytes of the struct.
  friend void PrintTo(const BrokenLayers& c, std::ostream* os) { *os << c.name; }
};

class BrokenLayerNames : public LayerNames, public ::testing::WithParamInterface<BrokenLayers> {};

TEST_P(BrokenLayerNames, FailWithTheFieldAndTheName) {
  EXPECT_FALSE(world.Load(GetParam().json));
  for (const std::string& part : GetParam().mustMention) {
    EXPECT_NE(world.lastError.find(part), std::string::npos) << world.lastError << " lacks " << part;
  }
}

// The mask is pasted in as raw JSON, so a caller brings its own brackets and quotes. That lets one
// case pass a lone string where a list belongs.
std::string WithMask(const std::string& mask) {
  return std::string("{") + kLayers + R"(, "objects": [{"name": "A", "components": [{"class": "Masked", "one": )" + mask +
         "}]}]}";
}

// Indices in the expected messages count from 0: the misspelt name is second in its list, hence
// Masked.one[1]. When two names claim one layer, the error is expected at the second entry,
// layers.Ogre, and must mention the name that already holds it. The lambda turns each case's name
// into part of the test's name, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayerNames,
    ::testing::Values(
        BrokenLayers{"UnknownNameInAMask", WithMask(R"(["Hero", "Hreo"])"), {"test.json", "/A", "Masked.one[1]", "\"Hreo\""}},
        BrokenLayers{"NameWithoutALayersSection",
                     R"({"objects": [{"name": "A", "components": [{"class": "Masked", "one": ["Hero"]}]}]})",
                     {"Masked.one[0]", "unknown layer \"Hero\""}},
        BrokenLayers{"MaskAsALoneName", WithMask(R"("Hero")"), {"Masked.one", "list of layer names or a number"}},
        BrokenLayers{"UnknownNameInAPair",
                     std::string("{") + kLayers + R"(, "physics": {"ignoreLayerCollisions": [["Spell", "Bos"]]}})",
                     {"physics.ignoreLayerCollisions[0]", "\"Bos\""}},
        BrokenLayers{"PairOfThree",
                     std::string("{") + kLayers + R"(, "physics": {"ignoreLayerCollisions": [["Spell", "Boss", "Hero"]]}})",
                     {"physics.ignoreLayerCollisions[0]", "pair of layers"}},
        BrokenLayers{"PairLayerOutOfRange", R"({"physics": {"ignoreLayerCollisions": [[3, 32]]}})",
                     {"physics.ignoreLayerCollisions[0]", "0 to 31"}},
        BrokenLayers{"LayerOutOfRange", R"({"layers": {"Boss": 32}})", {"layers.Boss", "0 to 31"}},
        BrokenLayers{"OneLayerTwoNames", R"({"layers": {"Boss": 8, "Ogre": 8}})", {"layers.Ogre", "already named \"Boss\""}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
