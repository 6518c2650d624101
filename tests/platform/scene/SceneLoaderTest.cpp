// Scene files: what they build, and the messages for broken ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/Recorder.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::Log;
using testing_support::Recorder;
using testing_support::EngineWorld;

namespace {

// Checks the path from scene text to live objects: a load either builds every object, component,
// field and reference asked for, or fails with a message that says where and leaves the running
// scene alone. Reward and Configured supply fields of many kinds for the JSON to fill, and the
// SceneLoader fixture registers the component classes before a test loads anything. Broken inputs
// run through one parameterised test, fed from a table of JSON texts and the words their errors
// must contain. The last tests go through the engine's list of scene files instead, with real
// files in the temporary directory.
struct Reward {
  int coins = 0;
  // Written in JSON as an object's path. A record that leaves it out keeps an empty reference,
  // which is no error.
  Ref<SceneObject> picture;
  static void Describe(RecordBuilder<Reward>& r) {
    r.Field("coins", &Reward::coins).Field("picture", &Reward::picture);
  }
};

// One field for each kind of value the loader has to convert. The defaults all differ from the
// values the first test loads, so a field the loader skipped would fail its check.
class Configured : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec3 offset{0.0f};
  Color tint{1.0f};
  Quat turn = Identity();
  std::vector<int> steps;
  std::vector<Reward> rewards;
  // The JSON gives the path of an object, and the reference ends up on that object's Recorder
  // component. An object without one is an error.
  Ref<Recorder> recorder;
  // Holds the name of a whole template rather than a path to a live object; the broken cases cover
  // the names it must refuse.
  TemplateRef spawn;
  static void Describe(ClassBuilder<Configured>& c) {
    // The strings are the keys accepted in the JSON. They also appear in error messages after the
    // class name, as in "Configured.count", so renaming one means changing the broken cases too.
    c.Field("count", &Configured::count)
        .Field("speed", &Configured::speed)
        .Field("flag", &Configured::flag)
        .Field("label", &Configured::label)
        .Field("offset", &Configured::offset)
        .Field("tint", &Configured::tint)
        .Field("turn", &Configured::turn)
        .Field("steps", &Configured::steps)
        .Field("rewards", &Configured::rewards)
        .Field("recorder", &Configured::recorder)
        .Field("spawn", &Configured::spawn);
  }
};

class SceneLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log outlives each test's fixture, so entries from an earlier test would otherwise still
    // be in it.
    Log().clear();
    // The "class" values in the JSON are looked up by these names, so both must be registered
    // before the first load.
    world.registry.Add<Recorder>("Recorder");
    world.registry.Add<Configured>("Configured");
  }
  EngineWorld world;
};

TEST_F(SceneLoader, BuildsObjectsComponentsFieldsAndReferences) {
  ASSERT_TRUE(world.Load(R"({
    "objects": [
      {"name": "Arena", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "navigationStatic": true,
       "children": [{"name": "Coin", "active": false}]},
      {"name": "Flow", "components": [
        {"class": "Configured", "count": 3, "speed": 2, "flag": true, "label": "go",
         "offset": [0.5, 0, -1], "tint": "#ff800080", "turn": [0, 180, 0], "steps": [1, 2],
         "rewards": [{"coins": 100, "picture": "/Arena/Coin"}, {"coins": 5}],
         "recorder": "/Flow", "enabled": false},
        {"class": "Recorder", "tag": "flow"}]}
    ]})")) << world.lastError;
  Scene& scene = world.scene();
  SceneObject& arena = *scene.Find("/Arena");
  EXPECT_EQ(arena.layer, 3);
  EXPECT_TRUE(arena.navigationStatic);
  EXPECT_TRUE(PositionsEqual(arena.transform().position(), Vec3(1, 2, 3)));
  EXPECT_NEAR(arena.transform().eulerAngles().y, 90.0f, 1e-3f);
  // Find also reaches inactive objects; Coin is found here although the scene switches it off.
  EXPECT_FALSE(scene.Find("/Arena/Coin")->activeInHierarchy());
  auto* c = scene.Find("/Flow")->GetComponent<Configured>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 3);
  EXPECT_FLOAT_EQ(c->speed, 2.0f);
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->label, "go");
  EXPECT_EQ(c->offset, Vec3(0.5f, 0, -1));
  // The colour text is read as pairs of hex digits, red first and alpha last: in "#ff800080" green
  // and alpha are both 80, which is 128 of 255, about 0.502.
  EXPECT_NEAR(c->tint.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(c->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(EulerAngles(c->turn).y, 180.0f, 1e-3f);
  EXPECT_EQ(c->steps, (std::vector<int>{1, 2}));
  ASSERT_EQ(c->rewards.size(), 2u);
  EXPECT_EQ(c->rewards[0].picture.get(), scene.Find("/Arena/Coin"));
  EXPECT_FALSE(c->rewards[1].picture);
  // Configured comes before Recorder in Flow's component list, so this reference points forward.
  // It holds only if references are resolved once the components they name exist.
  EXPECT_EQ(c->recorder.get(), scene.Find("/Flow")->GetComponent<Recorder>());
  // "enabled" is accepted although Configured does not describe it: it belongs to the behaviour
  // itself, not to the class's own fields.
  EXPECT_FALSE(c->enabled());
}

// Objects each the only child of the one before, depth of them.
std::string Chain(int depth) {
  // Opens every object first and then closes them all, so the innermost has an empty list of
  // children. Chain(2) gives {"objects": [{"name": "N", "children": [{"name": "N", "children":
  // []}]}]}. Each object adds two levels of JSON nesting, its braces and its list.
  std::string json = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) json += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) json += "]}";
  return json + "]}";
}

struct BrokenCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string json;
  // Each piece must occur somewhere in the error; their order and the words between them are left
  // free.
  std::vector<std::string> mustMention;
  // GoogleTest calls this to show the parameter. Without it a report could spill the raw contents,
  // and the longest JSON here runs to some 870,000 characters.
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenScene : public SceneLoader, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScene, FailsWithFileObjectAndFieldAndChangesNothing) {
  // A single stored entry, so the count of one at the end shows that the failed load neither
  // cleared the store nor added to it.
  world.prefs.WriteInt("Coins", 50);
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Old", "components": [{"class": "Recorder", "tag": "old"}]}]})"));
  Scene* before = &world.scene();
  // Waking the Old scene may have logged calls. Clearing them here means any later entry comes
  // from the failed load, be it a broken object waking or Old being shut down.
  Log().clear();
  EXPECT_FALSE(world.Load(GetParam().json));
  for (const std::string& part : GetParam().mustMention) {
    EXPECT_NE(world.lastError.find(part), std::string::npos) << world.lastError << " lacks " << part;
  }
  // The running scene and the store are untouched; nothing of the broken scene woke up.
  EXPECT_EQ(&world.scene(), before);
  EXPECT_NE(world.scene().Find("/Old"), nullptr);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(world.prefs.All().size(), 1u);
}

// The numbers sit just past a limit where wrapping could hide the error: 4294967297 is 2^32 + 1
// and would become 1 if cut to 32 bits. The two chains meet different limits. Chain(65) is about
// 132 JSON levels deep, which the parser accepts, so the object limit of 64 reports it;
// Chain(30000) and the 300 brackets are stopped by the JSON limit, with another message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScene,
    ::testing::Values(
        BrokenCase{"UnknownClass",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": "Nope"}]}]}]})",
                   {"test.json", "/A/B", "unknown class \"Nope\""}},
        BrokenCase{"UnknownField",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "cuont": 1}]}]})",
                   {"test.json", "/A", "Configured.cuont", "unknown field"}},
        BrokenCase{"WrongType",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "count": "three"}]}]})",
                   {"test.json", "/A", "Configured.count", "whole number"}},
        BrokenCase{"WrongTypeInARecord",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "rewards": [{"coins": 1}, {"coins": true}]}]}]})",
                   {"/A", "Configured.rewards[1].coins"}},
        BrokenCase{"DanglingReference",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "recorder": "/Missing"}]}]})",
                   {"test.json", "/A", "Configured.recorder", "/Missing"}},
        BrokenCase{"ReferenceToTheWrongKind",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "recorder": "/A"}]}]})",
                   {"/A", "Configured.recorder", "no component"}},
        BrokenCase{"MalformedJson", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
                   {"test.json:3:", "malformed JSON"}},
        BrokenCase{"BadLayer", R"({"objects": [{"name": "A", "layer": 32}]})", {"/A", "layer", "0 to 31"}},
        BrokenCase{"UnknownObjectField", R"({"objects": [{"name": "A", "colour": 1}]})", {"/A", "colour"}},
        BrokenCase{"UnknownSection", R"({"objcts": []})", {"test.json", "objcts"}},
        BrokenCase{"NamelessObject", R"({"objects": [{"layer": 1}]})", {"objects[0]", "name"}},
        // Values outside what the field's type can hold.
        BrokenCase{"NumberBeyondADouble",
                   "{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"class\": \"Configured\", \"speed\": 1e400}]}]}",
                   {"test.json:2:", "1e400"}},
        BrokenCase{"WholeNumberBeyond64Bits",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "count": 18446744073709551615}]}]})",
                   {"test.json", "/A", "Configured.count", "32-bit"}},
        BrokenCase{"WholeNumberListBeyond32Bits",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "steps": [1, 4294967297]}]}]})",
                   {"/A", "Configured.steps[1]", "32-bit"}},
        BrokenCase{"FloatBeyondAFloat",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "speed": 1e308}]}]})",
                   {"/A", "Configured.speed", "range"}},
        BrokenCase{"VectorBeyondAFloat",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "offset": [0, -1e39, 0]}]}]})",
                   {"/A", "Configured.offset", "range"}},
        BrokenCase{"PositionOutOfReach", R"({"objects": [{"name": "A", "position": [0, 0, -2147483648]}]})",
                   {"test.json", "/A", "position", "at most"}},
        BrokenCase{"OutsideTheNavigationArea",
                   R"({"objects": [{"name": "A", "children": [{"name": "Ground", "navigationStatic": true, "position": [0, 0, 2500]}]}]})",
                   {"test.json", "/A/Ground", "navigationStatic", "navigation area"}},
        // Template fields name templates; anything else would have cloning clone the cloner.
        BrokenCase{"TemplateFieldNamingALiveObject",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": "Configured", "spawn": "/A"}]}]}]})",
                   {"test.json", "/A/B", "Configured.spawn", "live object"}},
        BrokenCase{"TemplateFieldNamingItsOwnTemplate",
                   R"({"templates": [{"name": "T", "children": [{"name": "C", "components": [{"class": "Configured", "spawn": "T"}]}]}]})",
                   {"test.json", "T/C", "Configured.spawn", "belongs to"}},
        BrokenCase{"TemplateFieldNamingInsideATemplate",
                   R"({"templates": [{"name": "T", "children": [{"name": "C"}]}],
                       "objects": [{"name": "A", "components": [{"class": "Configured", "spawn": "T/C"}]}]})",
                   {"/A", "Configured.spawn", "whole template"}},
        BrokenCase{"TemplatesCloningEachOther",
                   R"({"templates": [{"name": "T", "components": [{"class": "Configured", "spawn": "U"}]},
                                     {"name": "U", "components": [{"class": "Configured", "spawn": "T"}]}]})",
                   {"test.json", "Configured.spawn", "again"}},
        // Nesting is bounded: objects 64 deep, the JSON a little deeper.
        BrokenCase{"ObjectsNestedTooDeep", Chain(65), {"test.json", "nest at most 64"}},
        BrokenCase{"ThirtyThousandNestedObjects", Chain(30000), {"test.json", "nest deeper"}},
        BrokenCase{"JsonNestedTooDeep",
                   R"({"objects": [{"name": "A", "components": [{"class": "Configured", "steps": )" + std::string(300, '[') +
                       std::string(300, ']') + "}]}]}",
                   {"test.json", "nest deeper"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneLoader, ObjectsSixtyFourDeepLoad) {
  // The deepest chain allowed; together with the 65 deep broken case it pins the limit from both
  // sides.
  ASSERT_TRUE(world.Load(Chain(64))) << world.lastError;
  std::string path;
  for (int i = 0; i < 64; ++i) path += "/N";
  EXPECT_NE(world.scene().Find(path), nullptr);
}

TEST_F(SceneLoader, AMissingFileIsReportedAndALoadByIndexHappensAtTheEndOfTheFrame) {
  const std::string path = ::testing::TempDir() + "scene-loader-test.json";
  {
    // The inner block closes the stream, so the whole text is on disk before the engine reads it.
    std::ofstream out(path);
    out << R"({"objects": [{"name": "R", "components": [{"class": "Recorder", "tag": "R"}]}]})";
  }
  // Listing a file that does not exist is accepted here; the error comes only when its index is
  // loaded.
  world.engine.SetSceneFiles({path, ::testing::TempDir() + "does-not-exist.json"});
  std::string error;
  EXPECT_FALSE(world.engine.LoadSceneNow(1, error));
  EXPECT_NE(error.find("does-not-exist.json"), std::string::npos);
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  EXPECT_EQ(world.engine.activeSceneIndex(), 0);
  // Runs the scene's first frame before the log is cleared, so its start-up calls do not mix with
  // those checked below.
  world.Step();
  Log().clear();
  // Only asks for the load; the swap takes place inside the next Step.
  world.engine.LoadScene(world.engine.activeSceneIndex());
  world.Step();
  // The old scene finishes its frame, then the new one is built and woken.
  EXPECT_EQ(Log().front(), "R:FixedUpdate");
  // Old and new scene log the same tag, so only the position tells them apart: entries 0 to 3 are
  // the old scene's last frame and its shutdown, the final one the new scene waking.
  EXPECT_EQ(Log()[2], "R:LateUpdate");
  EXPECT_EQ(Log()[3], "R:OnDisable");
  EXPECT_EQ(Log().back(), "R:OnEnable");
  std::remove(path.c_str());
}

// The engine keeps each scene file parsed: a load of the same text builds from it, while a file
// changed on disk is read and parsed again, and a broken one fails as it would the first time.
TEST_F(SceneLoader, ASceneLoadedAgainIsReadAgainAndSeesTheFileAsItIsNow) {
  const std::string path = ::testing::TempDir() + "scene-loader-again.json";
  // Replaces the file's whole content and closes it on return, so the next load sees the complete
  // text.
  auto write = [&](const char* text) {
    std::ofstream out(path);
    out << text;
  };
  write(R"({"objects": [{"name": "First"}]})");
  world.engine.SetSceneFiles({path});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  ASSERT_NE(world.scene().Find("/First"), nullptr);
  // The file is unchanged, so building the scene once must not have used up what the engine keeps
  // of it.
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  EXPECT_NE(world.scene().Find("/First"), nullptr);
  write(R"({"objects": [{"name": "Second"}]})");
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  EXPECT_EQ(world.scene().Find("/First"), nullptr);
  EXPECT_NE(world.scene().Find("/Second"), nullptr);
  // The list and the outer object are left unclosed.
  write(R"({"objects": [{"name": "Third"})");
  EXPECT_FALSE(world.engine.LoadSceneNow(0, error));
  EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
  write(R"({"objects": [{"name": "Second"}]})");
  // Second is still the running scene after the failed load, so it is the success of this call,
  // more than the Find below, that shows the failure left nothing behind.
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  EXPECT_NE(world.scene().Find("/Second"), nullptr);
  std::remove(path.c_str());
}

}  // namespace
