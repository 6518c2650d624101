// The shipped arena under a player's fingers: a second finger while the thumb steers, and taps on
// widgets in the middle of the fight.
#include <gtest/gtest.h>

#include <functional>

#include "app/InputScript.h"
#include "game/hero/ArrowController.h"
#include "game/hero/HeroController.h"
#include "game/hero/TouchDynamicJoystick.h"
#include "platform/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class Touch : public ::testing::Test {
 protected:
  // A fight under way from frame 5 on; the hero has reached the boss by frame 100.
  void Play(const std::string& lines, int frames, const std::function<void(int)>& afterFrame) {
    world.prefs.WriteInt("TutorialEnd", 1);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    app::InputScript script;
    ASSERT_TRUE(script.Parse("{\"frame\": 5, \"click\": \"/UI/Menu/StartButton\"}\n" + lines, "touch.jsonl", error)) << error;
    ASSERT_TRUE(script.CheckPaths(world.scene(), error)) << error;
    hero = world.scene().Find("/Hero")->GetComponent<game::HeroController>();
    joystick = world.scene().Find("/UI/GameUI/Joystick")->GetComponent<game::TouchDynamicJoystick>();
    ASSERT_TRUE(hero && joystick);
    for (int frame = 0; frame < frames; ++frame) {
      script.Feed(frame, world.engine);
      world.Step();
      afterFrame(frame);
    }
  }
  size_t Arrows() { return world.scene().FindObjectsOfType<game::ArrowController>().size(); }

  TestWorld world;
  game::HeroController* hero = nullptr;
  game::TouchDynamicJoystick* joystick = nullptr;
};

TEST_F(Touch, ASecondFingerNeitherMovesNorReleasesTheJoystickUnderTheThumb) {
  // The thumb steers right; a second finger taps the upper half, drags across the joystick's
  // area and lifts, all while the thumb holds still.
  const std::string lines =
      "{\"frame\": 100, \"pointer\": \"down\", \"x\": 540, \"y\": 300, \"finger\": 1}\n"
      "{\"frame\": 102, \"pointer\": \"move\", \"x\": 640, \"y\": 300, \"finger\": 1}\n"
      "{\"frame\": 110, \"pointer\": \"down\", \"x\": 540, \"y\": 1400, \"finger\": 2}\n"
      "{\"frame\": 112, \"pointer\": \"move\", \"x\": 100, \"y\": 250, \"finger\": 2}\n"
      "{\"frame\": 120, \"pointer\": \"up\", \"x\": 100, \"y\": 250, \"finger\": 2}\n"
      "{\"frame\": 140, \"pointer\": \"up\", \"x\": 640, \"y\": 300, \"finger\": 1}\n";
  Vec2 steering{0.0f};
  Vec3 heroAt{0.0f};
  bool lostGrip = false;
  ASSERT_NO_FATAL_FAILURE(Play(lines, 150, [&](int frame) {
    if (frame == 105) {
      steering = joystick->_joystickValue;
      heroAt = hero->transform().position();
    }
    if (frame > 105 && frame < 140) {
      lostGrip = lostGrip || joystick->_joystickValue != steering || !world.engine.input().held() || hero->isAttack;
    }
    if (frame == 139) {
      EXPECT_GT(Distance(hero->transform().position(), heroAt), 0.5f) << "the hero kept circling";
    }
  }));
  EXPECT_GT(steering.x, 0.5f);
  EXPECT_FALSE(lostGrip);
  EXPECT_EQ(joystick->_joystickValue, Vec2(0.0f));  // the thumb's own lift releases it
  EXPECT_EQ(Arrows(), 0u);
}

TEST_F(Touch, ATapOnTheSoundSwitchMidFightDoesNotShootButATapBesideItDoes) {
  bool shotOnSwitch = false, shotBeside = false;
  float switchY = 0.0f;
  const std::string lines =
      "{\"frame\": 100, \"click\": \"/UI/SoundSwitch\"}\n"
      "{\"frame\": 130, \"pointer\": \"down\", \"x\": 540, \"y\": 1300}\n"
      "{\"frame\": 132, \"pointer\": \"up\", \"x\": 540, \"y\": 1300}\n";
  ASSERT_NO_FATAL_FAILURE(Play(lines, 140, [&](int frame) {
    if (frame == 100) switchY = world.scene().Find("/UI/SoundSwitch")->GetComponent<UIRect>()->PixelRect().center().y;
    if (frame >= 100 && frame < 130) shotOnSwitch = shotOnSwitch || hero->isAttack || Arrows() > 0;
    if (frame >= 130) shotBeside = shotBeside || hero->isAttack;
  }));
  EXPECT_GT(switchY, 960.0f);  // the switch lies in the half that shoots
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 0);  // the tap reached the switch
  EXPECT_FALSE(shotOnSwitch);
  EXPECT_TRUE(shotBeside);
}

}  // namespace
