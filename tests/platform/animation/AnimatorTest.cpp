// Animation state machines: events, transitions, poses and the time scale.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "platform/animation/AnimatedProperty.h"
#include "platform/animation/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;
using ::testing::ElementsAre;

namespace {

// Records the frames at which the clip events call it.
class Character : public Behaviour {
 public:
  std::vector<std::string> calls;
  static void Describe(ClassBuilder<Character>& c) {
    c.Operation("Hit", &Character::Hit).Operation("Step", &Character::Step).Operation("Count", &Character::Count);
  }
  void Hit() { calls.push_back("Hit@" + std::to_string(Time().frameCount)); }
  void Step() { calls.push_back("Step@" + std::to_string(Time().frameCount)); }
  void Count(int n) { calls.push_back("Count" + std::to_string(n)); }
};

constexpr const char* kScene = R"({
  "assets": {
    "clips": {
      "Idle": {"length": 0.5, "loop": true, "events": [{"time": 0.1, "function": "Step"}],
               "tracks": [{"path": "Arm", "property": "position", "keys": [[0, 0,0,0], [0.5, 0,1,0]]}]},
      "Attack": {"length": 0.5, "events": [{"time": 0.25, "function": "Hit"}, {"time": 0.5, "function": "Count", "argument": 7}]},
      "Death": {"length": 1.0}
    },
    "controllers": {
      "Machine": {
        "parameters": [{"name": "isDead", "type": "bool"}, {"name": "Attack", "type": "int", "default": -1}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack"}, {"name": "Death", "clip": "Death"}],
        "defaultState": "Idle",
        "transitions": [
          {"from": "*", "to": "Death", "conditions": [{"parameter": "isDead", "mode": "true"}]},
          {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "equals", "value": 1}]},
          {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0,
           "conditions": [{"parameter": "Attack", "mode": "notEqual", "value": 1}]}
        ]
      },
      "Other": {
        "parameters": [{"name": "Go", "type": "bool"}],
        "states": [{"name": "Rest", "clip": "Death"}, {"name": "Idle", "clip": "Idle"}],
        "defaultState": "Rest",
        "transitions": [{"from": "Rest", "to": "Idle", "conditions": [{"parameter": "Go", "mode": "true"}]}]
      }
    }
  },
  "objects": [{"name": "Boss", "components": [{"class": "Character"}, {"class": "Animator", "controller": "Machine"}],
               "children": [{"name": "Arm"}]}]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.registry.Add<Character>("Character");
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    boss = world.scene().Find("/Boss");
    animator = boss->GetComponent<Animator>();
    character = boss->GetComponent<Character>();
  }
  EngineWorld world;
  SceneObject* boss = nullptr;
  Animator* animator = nullptr;
  Character* character = nullptr;
};

TEST_F(AnimatorTest, LoopingEventsFireOncePerPassAndPosesFollowTheClip) {
  world.Step(60);  // one second: two passes of the idle loop
  // 0.1 s is 6 frames in; the second pass at 0.6 s is frame 36.
  EXPECT_THAT(character->calls, ElementsAre("Step@6", "Step@36"));
  // 1.25 s is a quarter of a second into the third pass: halfway up the track.
  world.Step(15);
  EXPECT_NEAR(boss->FindChild("Arm")->transform().localPosition.y, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, ALongFrameStillFiresEachPassedEventOnce) {
  world.engine.Step(1.3f);  // passes 0.1, 0.6 and 1.1
  EXPECT_EQ(character->calls.size(), 3u);
  world.engine.Step(0.0001f);
  EXPECT_EQ(character->calls.size(), 3u);
}

TEST_F(AnimatorTest, IntAndBoolParametersDriveTransitions) {
  world.Step();
  animator->SetInteger("Attack", 1);
  world.Step();
  EXPECT_EQ(animator->currentStateName(), "Attack");
  animator->SetInteger("Attack", -1);
  // Exit time: the attack clip plays to its end before going back to idle.
  world.Step(29);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  // Entered on frame 2: 0.25 s into the clip is frame 16, its end frame 31.
  EXPECT_THAT(character->calls, ElementsAre("Hit@16", "Count7"));
  world.Step(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetBool("isDead", true);
  world.Step();
  EXPECT_EQ(animator->currentStateName(), "Death");
  // From any state, but never into the state it is already in.
  world.Step(30);
  EXPECT_EQ(animator->currentStateName(), "Death");
  EXPECT_GT(animator->normalizedTime(), 0.45f);
}

TEST_F(AnimatorTest, NothingAdvancesAtTimeScaleZeroOrWhenSwitchedOff) {
  world.engine.time().timeScale = 0.0f;
  world.Step(60);
  EXPECT_TRUE(character->calls.empty());
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  world.engine.time().timeScale = 1.0f;
  animator->SetEnabled(false);
  world.Step(60);
  EXPECT_TRUE(character->calls.empty());
  animator->SetEnabled(true);
  world.Step(6);
  EXPECT_EQ(character->calls.size(), 1u);
}

TEST_F(AnimatorTest, SwappingTheStateMachineStartsItFresh) {
  animator->SetInteger("Attack", 1);
  world.Step();
  animator->SetController(world.scene().FindAsset<AnimatorController>("Machine"));
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->GetInteger("Attack"), -1);
  // Another machine, its states and parameters in another order: its own transitions lead on.
  animator->SetController(world.scene().FindAsset<AnimatorController>("Other"));
  world.Step();
  EXPECT_EQ(animator->currentStateName(), "Rest");
  animator->SetBool("Go", true);
  world.Step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  world.Step(30);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

// The idle clip's event records the frame and switches off another animator, if it has one to.
class Switcher : public Behaviour {
 public:
  std::vector<uint64_t> frames;
  Animator* switchesOff = nullptr;
  static void Describe(ClassBuilder<Switcher>& c) {
    c.Operation("Step", &Switcher::Step).Operation("Hit", &Switcher::Hit).Operation("Count", &Switcher::Count);
  }
  void Hit() {}
  void Count(int) {}
  void Step() {
    frames.push_back(Time().frameCount);
    if (switchesOff) switchesOff->SetEnabled(false);
  }
};

TEST(AnimationPass, AnAnimatorSwitchedOffByAnEarlierOnesEventDoesNotAdvanceThatFrame) {
  EngineWorld world;
  world.registry.Add<Switcher>("Switcher");
  std::string scene = kScene;
  const std::string one =
      R"({"name": "Boss", "components": [{"class": "Character"}, {"class": "Animator", "controller": "Machine"}],
               "children": [{"name": "Arm"}]})";
  const auto at = scene.find(one);
  ASSERT_NE(at, std::string::npos);
  std::string objects;
  for (const char* name : {"First", "Second", "Third"}) {
    objects += std::string(objects.empty() ? "" : ", ") + R"({"name": ")" + name +
            R"(", "components": [{"class": "Switcher"}, {"class": "Animator", "controller": "Machine"}]})";
  }
  scene.replace(at, one.size(), objects);
  ASSERT_TRUE(world.Load(scene)) << world.lastError;
  auto* first = world.scene().Find("/First")->GetComponent<Switcher>();
  auto* second = world.scene().Find("/Second")->GetComponent<Switcher>();
  auto* third = world.scene().Find("/Third")->GetComponent<Switcher>();
  first->switchesOff = world.scene().Find("/Second")->GetComponent<Animator>();
  world.Step(6);  // the idle clip's event at 0.1 s
  EXPECT_THAT(first->frames, ElementsAre(6u));
  EXPECT_TRUE(second->frames.empty()) << "switched off before its turn";
  EXPECT_THAT(third->frames, ElementsAre(6u)) << "the ones after it still advance";
}

TEST(AnimatorLoad, AnEventNamingAnUnknownOperationIsALoadError) {
  EngineWorld world;
  world.registry.Add<Character>("Character");
  std::string scene = kScene;
  scene.replace(scene.find("\"Hit\"}"), 5, "\"Hti\"");
  EXPECT_FALSE(world.Load(scene));
  EXPECT_NE(world.lastError.find("\"Hti\""), std::string::npos) << world.lastError;
  EXPECT_NE(world.lastError.find("/Boss"), std::string::npos) << world.lastError;
}

TEST(AnimatorLoad, ATransitionToAnUnknownStateIsALoadError) {
  EngineWorld world;
  world.registry.Add<Character>("Character");
  std::string scene = kScene;
  scene.replace(scene.find("\"to\": \"Death\""), 13, "\"to\": \"Dead\"");
  EXPECT_FALSE(world.Load(scene));
  EXPECT_NE(world.lastError.find("Machine"), std::string::npos) << world.lastError;
  EXPECT_NE(world.lastError.find("\"Dead\""), std::string::npos) << world.lastError;
}

// Asked for every animated property; takes none, so the next component on the object gets it.
class Declines : public Behaviour, public AnimatedProperty {
 public:
  std::vector<std::string> asked;
  static void Describe(ClassBuilder<Declines>&) {}
  bool SetAnimatedProperty(std::string_view property, Vec3) override {
    asked.emplace_back(property);
    return false;
  }
};

TEST(AnimatorProperties, AnOpacityTrackReachesTheFirstComponentThatHasItClamped) {
  EngineWorld world;
  world.registry.Add<Declines>("Declines");
  ASSERT_TRUE(world.Load(R"({
    "assets": {
      "clips": {"Fade": {"length": 1, "tracks": [{"path": "Panel", "property": "opacity", "keys": [[0, 1.5,0,0], [1, -0.5,0,0]]}]}},
      "controllers": {"Fader": {"states": [{"name": "Fade", "clip": "Fade"}], "defaultState": "Fade"}}
    },
    "objects": [{"name": "Root", "components": [{"class": "Animator", "controller": "Fader"}],
                 "children": [{"name": "Panel", "components": [{"class": "Declines"}, {"class": "CanvasGroup"}, {"class": "CanvasGroup", "alpha": 0.25}]}]}]
  })")) << world.lastError;
  SceneObject* panel = world.scene().Find("/Root/Panel");
  const std::vector<CanvasGroup*> groups = panel->GetComponents<CanvasGroup>();
  world.Step();  // past 1 at the start: held at 1
  EXPECT_EQ(groups[0]->alpha, 1.0f);
  world.Step(29);  // half a second in: halfway from 1.5 to -0.5
  EXPECT_NEAR(groups[0]->alpha, 0.5f, 1e-4f);
  world.Step(60);  // below 0 at the end: held at 0
  EXPECT_EQ(groups[0]->alpha, 0.0f);
  // Only the first group that takes the property is driven.
  EXPECT_EQ(groups[1]->alpha, 0.25f);
  EXPECT_FALSE(panel->GetComponent<Declines>()->asked.empty());
  EXPECT_EQ(panel->GetComponent<Declines>()->asked.front(), "opacity");
}

}  // namespace

// A rotation track's turn: between keys the shorter way round (170 to -170 degrees of yaw goes
// through 180, not back through 0), the key itself at and beyond the ends, and the same turn as
// its Euler angles give.
TEST(AnimationClipSample, ARotationTrackTurnsTheShorterWayAndHoldsItsEndKeys) {
  ClipTrack track;
  track.property = "rotation";
  track.keys = {Vec4(0.0f, 0.0f, 170.0f, 0.0f), Vec4(1.0f, 0.0f, -170.0f, 0.0f)};
  struct Case {
    float time;
    float yaw;
  };
  for (const Case c : {Case{-1.0f, 170.0f}, Case{0.0f, 170.0f}, Case{0.5f, 180.0f}, Case{0.75f, -175.0f}, Case{2.0f, -170.0f}}) {
    SCOPED_TRACE(c.time);
    const Quat turn = AnimationClip::SampleTurn(track, c.time);
    EXPECT_NEAR(std::fabs(glm::dot(turn, Euler(Vec3(0.0f, c.yaw, 0.0f)))), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(turn, Euler(AnimationClip::Sample(track, c.time)))), 1.0f, 1e-5f);
  }
  EXPECT_EQ(AnimationClip::Sample(track, 0.0f), Vec3(0.0f, 170.0f, 0.0f));
}
