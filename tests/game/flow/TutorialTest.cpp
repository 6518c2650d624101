// The first-run tutorial's steps, its frozen waits and when the first shot ends it.
#include "game/flow/TutorialController.h"

#include <gtest/gtest.h>

#include "game/hero/HeroMovement.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

using namespace platform;
using game::TutorialController;
using testing_support::TestWorld;

namespace {

// Drives the tutorial's controller through a small JSON scene by calling its step methods
// directly, then reads buttons, objects, the time scale and saved prefs to see what each step did.
// The calls follow a fixed order: first step, second step, end of the third, end of the tutorial,
// with world steps between them to let the timed waits run out. The fingers and the overlay start
// inactive, so one that shows was switched on by the controller.
constexpr const char* kScene = R"({"objects": [
  {"name": "Hero", "components": [{"class": "HeroMovement"}]},
  {"name": "Buy", "components": [{"class": "Button"}]},
  {"name": "Go", "components": [{"class": "Button"}]},
  {"name": "Other", "components": [{"class": "Button"}]},
  {"name": "Game"},
  {"name": "Tutorial", "components": [{"class": "TutorialController", "buttonToDeactiveFirst": ["/Go", "/Other"],
     "buttonToActiveFirst": "/Buy", "fingerFirstStep": "/Tutorial/F1", "buttonToDeactiveSecond": ["/Buy", "/Other"],
     "buttonToActiveSecond": "/Go", "fingerSecondStep": "/Tutorial/F2", "fingerThirdStep": "/Tutorial/F3",
     "gameUI": "/Game", "fingerFourthStep": "/Tutorial/F4", "tutorialObjectsUI": "/Tutorial/Overlay"}],
   "children": [{"name": "F1", "active": false}, {"name": "F2", "active": false}, {"name": "F3", "active": false},
                {"name": "F4", "active": false}, {"name": "Overlay", "active": false}]}
]})";

class Tutorial : public ::testing::Test {
 protected:
  // Prefs that should affect the load must be written before this call. The pointer belongs to the
  // scene loaded here, and a later world.Load does not renew it.
  void Start() {
    ASSERT_TRUE(world.Load(kScene)) << world.lastError;
    world.Step();
    tutorial = world.scene().FindObjectOfType<TutorialController>();
  }
  // The path must name an object with a Button, as neither lookup is checked for null.
  bool Usable(const char* path) { return world.scene().Find(path)->GetComponent<Button>()->interactable; }
  bool Shown(const char* path) { return world.scene().Find(path)->activeInHierarchy(); }
  TestWorld world;
  TutorialController* tutorial = nullptr;
};

// The saved values differ from the starting ones, so a reset can be told from a value left alone:
// 7 coins become 50, while BossHP keeps its 7363.
TEST_F(Tutorial, EveryUnfinishedLoadStartsAgainAndResetsTheDamageUpgrade) {
  world.prefs.WriteInt("Coins", 7);
  world.prefs.WriteInt("DamageArrow", 216);
  world.prefs.WriteInt("LevelDamage", 3);
  world.prefs.WriteInt("BossHP", 7363);
  Start();
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 0);
  EXPECT_EQ(world.prefs.ReadInt("Coins"), 50);
  EXPECT_EQ(world.prefs.ReadInt("DamageArrow"), 200);
  EXPECT_EQ(world.prefs.ReadInt("LevelDamage"), 1);
  EXPECT_EQ(world.prefs.ReadInt("BossHP"), 7363);
  EXPECT_TRUE(Usable("/Buy"));
  EXPECT_FALSE(Usable("/Go"));
  EXPECT_TRUE(Shown("/Tutorial/F1"));
  EXPECT_TRUE(Shown("/Tutorial/Overlay"));
}

TEST_F(Tutorial, TheStepsFreezeTimeUntilThePlayerSteersAndShoots) {
  Start();
  tutorial->FirstStepTutorial();
  EXPECT_FALSE(Usable("/Buy"));
  EXPECT_TRUE(Usable("/Go"));
  tutorial->SecondStepTutorial();
  EXPECT_FALSE(Shown("/Game"));
  tutorial->EndTutorial();  // a shot before steering does not count
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 0);
  // The third step comes by itself after a wait, so the world has to run before time is found
  // frozen.
  world.Step(60);
  EXPECT_TRUE(tutorial->isStartThirdStep);
  EXPECT_EQ(world.engine.time().timeScale, 0.0f);
  EXPECT_TRUE(Shown("/Game"));
  EXPECT_TRUE(Shown("/Tutorial/F3"));
  world.Step(100);  // frozen: nothing moves on
  tutorial->EndThirdStepTutorial();
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
  // Steering set time going again; these steps outlast the second wait, after which step four
  // freezes time and switches the hero's movement off.
  world.Step(120);
  EXPECT_EQ(world.engine.time().timeScale, 0.0f);
  EXPECT_FALSE(world.scene().FindObjectOfType<game::HeroMovement>()->enabled());
  tutorial->EndTutorial();
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 1);
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
  EXPECT_TRUE(world.scene().Find("/Hero")->GetComponent<game::HeroMovement>()->enabled());
  EXPECT_FALSE(Shown("/Tutorial/F4"));
}

// Step four is already pending when the shot comes 30 steps into its wait. The 120 steps after it
// pass the moment it would have frozen time.
TEST_F(Tutorial, AShotInTheWaitBeforeStepFourEndsItAndStepFourNeverShows) {
  Start();
  tutorial->FirstStepTutorial();
  tutorial->SecondStepTutorial();
  world.Step(60);
  tutorial->EndThirdStepTutorial();
  world.Step(30);
  tutorial->EndTutorial();
  world.Step(120);
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 1);
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
  EXPECT_FALSE(Shown("/Tutorial/F4"));
  // Finished: the step buttons change nothing any more, and the next load hides it.
  tutorial->FirstStepTutorial();
  EXPECT_FALSE(Shown("/Tutorial/F2"));
  // The prefs outlive the scene, so this load finds TutorialEnd at 1.
  ASSERT_TRUE(world.Load(kScene));
  world.Step();
  EXPECT_FALSE(Shown("/Tutorial"));
}

}  // namespace
