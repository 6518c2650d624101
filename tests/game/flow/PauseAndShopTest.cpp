// The pause button stops the fight and resume carries it on; the shop's buttons show the shop's
// price, look short when the coins are, and shake and say so when pressed then; and presses that
// meet a screen coming or going (the pause window, the menu after a window, the joystick).
#include <gtest/gtest.h>

#include "game/boss/BossController.h"
#include "game/flow/LevelingHero.h"
#include "game/flow/ShopButton.h"
#include "game/flow/TutorialController.h"
#include "game/flow/UIController.h"
#include "game/hero/ArrowController.h"
#include "game/hero/HeroController.h"
#include "platform/ui/Graphic.h"
#include "support/ShippedArena.h"

using namespace platform;
using testing_support::TapWidget;
using testing_support::TestWorld;

namespace {

// A first run through the tutorial's purchase to its fight: FIGHT pressed, then `framesAfter`
// frames (150 reach the frozen steering step).
void StartTheTutorialsFight(TestWorld& world, int framesAfter) {
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, true));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Damage"));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", framesAfter));
}

// A finger put down at `from`, moved to `to` a frame later and held there `heldFrames` frames,
// then lifted.
void Drag(TestWorld& world, Vec2 from, Vec2 to, int heldFrames) {
  world.engine.input().Push({PointerEvent::Kind::Down, from});
  world.Step();
  world.engine.input().Push({PointerEvent::Kind::Move, to});
  world.Step(heldFrames);
  world.engine.input().Push({PointerEvent::Kind::Up, to});
  world.Step();
}

TEST(Pause, StopsTheFightUntilResumed) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 240));
  Scene& scene = world.scene();
  auto* hero = scene.FindObjectOfType<game::HeroController>();
  ASSERT_TRUE(hero);
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/GameUI/PauseButton"));
  ASSERT_TRUE(scene.Find("/UI/Pause/Window")->activeInHierarchy());
  EXPECT_FALSE(scene.Find("/UI/GameUI/PauseButton")->activeInHierarchy());
  const double time = world.engine.time().time;
  const Vec3 heroAt = hero->transform().position();
  // A tap on the upper half and a drag on the lower half while paused do nothing to the fight.
  world.engine.input().Push({PointerEvent::Kind::Down, Vec2(270.0f, 800.0f)});
  world.Step();
  world.engine.input().Push({PointerEvent::Kind::Up, Vec2(270.0f, 800.0f)});
  Drag(world, Vec2(270.0f, 200.0f), Vec2(400.0f, 200.0f), 120);
  EXPECT_EQ(world.engine.time().time, time);
  EXPECT_EQ(hero->transform().position(), heroAt);
  EXPECT_TRUE(scene.FindObjectsOfType<game::ArrowController>().empty());
  // The sound switch in the window is the game's own, and says where it stands.
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Pause/Window/Panel/Sound"));
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 0);
  EXPECT_EQ(scene.Find("/UI/Pause/Window/Panel/Sound/Label")->GetComponent<TextLabel>()->text, "SOUND: OFF");
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Pause/Window/Panel/Resume"));
  EXPECT_FALSE(scene.Find("/UI/Pause/Window")->activeInHierarchy());
  EXPECT_GT(world.engine.time().time, time);
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
}

// A new player's thumb, put down on the lower half while the fight is still coming up and held,
// steers once the joystick shows under it: the ring comes up where the thumb moves and a slide
// moves the hero round the boss (the press went to nothing, and only a second press steered).
TEST(SteeringFromTheStart, AThumbAlreadyDownWhenTheJoystickShowsSteers) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(StartTheTutorialsFight(world, 1));
  ASSERT_FALSE(world.scene().Find("/UI/GameUI")->activeInHierarchy());
  const Vec2 thumb(270.0f, 200.0f);
  world.engine.input().Push({PointerEvent::Kind::Down, thumb});
  Scene& scene = world.scene();
  for (int i = 0; i < 120 && !scene.Find("/UI/GameUI")->activeInHierarchy(); ++i) world.Step();
  world.Step(2);
  ASSERT_TRUE(scene.Find("/UI/GameUI")->activeInHierarchy());
  world.engine.input().Push({PointerEvent::Kind::Move, thumb + Vec2(1.0f, 0.0f)});
  world.Step();
  EXPECT_TRUE(scene.Find("/UI/GameUI/JoystickRing")->activeInHierarchy()) << "the ring under the thumb";
  auto* hero = scene.FindObjectOfType<game::HeroController>();
  const Vec3 before = hero->transform().position();
  world.engine.input().Push({PointerEvent::Kind::Move, thumb + Vec2(90.0f, 0.0f)});
  world.Step(60);
  EXPECT_GT(glm::length(hero->transform().position() - before), 0.5f) << "the slide steers";
  world.engine.input().Push({PointerEvent::Kind::Up, thumb + Vec2(90.0f, 0.0f)});
  world.Step();
  EXPECT_FALSE(scene.Find("/UI/GameUI/JoystickRing")->activeInHierarchy());
}

// A press held on pause or resume when the window goes to the background is cancelled, not let
// go: it neither pauses nor resumes (a resume in the background ran the fight unseen; a pause
// taken while the background's own hold was on gave back a frozen fight on resume).
TEST(Pause, APressCancelledOnPauseOrResumeDoesNothing) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 240));
  Scene& scene = world.scene();
  auto cancelledPress = [&](const char* path) {
    const Vec2 at = scene.Find(path)->GetComponent<UIRect>()->PixelRect().center();
    world.engine.input().Push({PointerEvent::Kind::Down, at});
    world.Step();
    world.engine.input().Push({PointerEvent::Kind::Cancel, at});
    world.Step(3);
  };
  cancelledPress("/UI/GameUI/PauseButton");
  EXPECT_FALSE(scene.Find("/UI/Pause/Window")->activeInHierarchy());
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/GameUI/PauseButton"));
  const double time = world.engine.time().time;
  cancelledPress("/UI/Pause/Window/Panel/Resume");
  EXPECT_TRUE(scene.Find("/UI/Pause/Window")->activeInHierarchy());
  EXPECT_EQ(world.engine.time().time, time);
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Pause/Window/Panel/Resume"));
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
  EXPECT_GT(world.engine.time().time, time);
}

TEST(Pause, KeepsTheTutorialsFrozenStepFrozen) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(StartTheTutorialsFight(world, 150));
  ASSERT_TRUE(world.scene().Find("/UI/Tutorial/Steer")->activeInHierarchy());
  ASSERT_EQ(world.engine.time().timeScale, 0.0f);
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/GameUI/PauseButton"));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Pause/Window/Panel/Resume"));
  EXPECT_EQ(world.engine.time().timeScale, 0.0f);
  EXPECT_TRUE(world.scene().Find("/UI/Tutorial/Steer")->activeInHierarchy());
}

// The tutorial freezing its shooting step while the pause window is open (its delay came due in
// the frame of the pause tap) stays frozen after resume: the pause holds the clock and gives back
// nothing of its own. The window going to the background meanwhile changes nothing either.
TEST(Pause, AStepTheTutorialFreezesUnderTheWindowStaysFrozenAfterResume) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(StartTheTutorialsFight(world, 150));
  world.engine.input().Push({PointerEvent::Kind::Down, Vec2(270.0f, 200.0f)});
  world.Step();
  world.engine.input().Push({PointerEvent::Kind::Up, Vec2(270.0f, 200.0f)});
  world.Step();
  ASSERT_EQ(world.engine.time().timeScale, 1.0f) << "steering ended the frozen step";
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/GameUI/PauseButton"));
  const double time = world.engine.time().time;
  world.scene().FindObjectOfType<game::TutorialController>()->FourthStepTutorial();
  ++world.engine.time().holds;  // the window in the background for a while
  world.Step(30);
  --world.engine.time().holds;
  EXPECT_EQ(world.engine.time().time, time);
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Pause/Window/Panel/Resume", 30));
  EXPECT_EQ(world.engine.time().timeScale, 0.0f);
  EXPECT_EQ(world.engine.time().time, time);
  EXPECT_TRUE(world.scene().Find("/UI/Tutorial/Shoot")->activeInHierarchy());
}

// Presses on the pause window's lower half belong to the window, not to the joystick's area: none
// of them ends the frozen steering step behind it (one that did left time running under the
// window, and resume then froze the game with no hint left to end it).
TEST(Pause, PressesOnTheWindowsLowerHalfDoNotEndTheSteeringStep) {
  struct Press {
    const char* what;
    const char* path;  // the widget pressed, near its bottom edge
    bool resumes;      // the press is on resume itself
  };
  for (const Press& press : {Press{"resume's lower edge", "/UI/Pause/Window/Panel/Resume", true},
                             Press{"the sound switch", "/UI/Pause/Window/Panel/Sound", false},
                             Press{"the dimmed screen", "/UI/Pause/Window", false}}) {
    SCOPED_TRACE(press.what);
    TestWorld world;
    ASSERT_NO_FATAL_FAILURE(StartTheTutorialsFight(world, 150));
    ASSERT_TRUE(world.scene().Find("/UI/Tutorial/Steer")->activeInHierarchy());
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/GameUI/PauseButton"));
    const Rect r = world.scene().Find(press.path)->GetComponent<UIRect>()->PixelRect();
    const Vec2 at(r.center().x, r.min.y + 2.0f);
    ASSERT_LT(at.y, 480.0f) << "the press is meant for the lower half";
    world.engine.input().Push({PointerEvent::Kind::Down, at});
    world.Step();
    EXPECT_EQ(world.engine.time().timeScale, 0.0f) << "held";
    world.engine.input().Push({PointerEvent::Kind::Up, at});
    world.Step(3);
    EXPECT_EQ(world.engine.time().timeScale, 0.0f) << "released";
    EXPECT_EQ(world.scene().Find("/UI/Pause/Window")->activeInHierarchy(), !press.resumes);
    if (!press.resumes) {
      ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Pause/Window/Panel/Resume"));
    }
    EXPECT_EQ(world.engine.time().timeScale, 0.0f);
    EXPECT_TRUE(world.scene().Find("/UI/Tutorial/Steer")->activeInHierarchy());
    // Steering, once the window is gone, ends the step as ever.
    Drag(world, Vec2(270.0f, 200.0f), Vec2(350.0f, 200.0f), 3);
    EXPECT_EQ(world.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(world.scene().Find("/UI/Tutorial/Steer")->activeInHierarchy());
  }
}

// A quick second tap on continue or retry lands in the new menu on the shop button under the
// window's button: the menu takes no tap for a moment, then sells as ever.
TEST(ShopAfterAWindow, TheSecondTapOfADoubleTapOnTheWindowsButtonBuysNothing) {
  struct Case {
    const char* what;
    bool won;
    const char* button;
  };
  for (const Case& c : {Case{"continue after a win", true, "/UI/WinWindow/ContinueButton"},
                        Case{"retry after a loss", false, "/UI/LoseWindow/RestartButton"}}) {
    SCOPED_TRACE(c.what);
    TestWorld world;
    world.prefs.WriteInt("Coins", 100);
    ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/StartButton", 60));
    auto* ui = world.scene().FindObjectOfType<game::UIController>();
    if (c.won) {
      ui->WinAction();
    } else {
      ui->LoseAction();
    }
    world.Step(300);  // the window up, its coins counted
    const int coins = world.prefs.ReadInt("Coins");
    const int health = world.prefs.ReadInt("HealthPointHero");
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, c.button, 1));
    ASSERT_TRUE(world.scene().Find("/UI/Menu")->activeInHierarchy()) << "the menu is back";
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Health", 1));  // a tenth of a second on
    EXPECT_EQ(world.prefs.ReadInt("Coins"), coins);
    EXPECT_EQ(world.prefs.ReadInt("HealthPointHero"), health);
    world.Step(20);
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Health"));
    EXPECT_EQ(world.prefs.ReadInt("Coins"), coins - 50);
    EXPECT_EQ(world.prefs.ReadInt("HealthPointHero"), health + 20);
  }
}

// The coins a run starts with, and whether they cover the price of one upgrade.
struct Purse {
  int coins;
  bool enough;
};

class ShopPrices : public ::testing::TestWithParam<Purse> {};

// Each of the three buttons is checked for its price and colour. With a short purse each is also
// tapped, and the refusal is followed from the first shake until the button is back at rest and
// the notice is gone.
TEST_P(ShopPrices, ShowThePriceAndRefuseWithAShakeWhenShort) {
  TestWorld world;
  world.prefs.WriteInt("Coins", GetParam().coins);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  Scene& scene = world.scene();
  const auto* shop = scene.FindObjectOfType<game::LevelingHero>();
  ASSERT_TRUE(shop);
  for (const char* name : {"Damage", "Health", "Warriors"}) {
    const std::string path = std::string("/UI/Menu/Shop/") + name;
    auto* button = scene.Find(path)->GetComponent<game::ShopButton>();
    const TextLabel* price = scene.Find(path + "/Price")->GetComponent<TextLabel>();
    EXPECT_EQ(price->text, std::to_string(shop->costLeveling)) << name;
    EXPECT_EQ(price->color, GetParam().enough ? button->affordableColor : button->shortColor) << name;
    // A tap with enough coins would buy the upgrade and change the purse for the buttons that
    // follow, so affordable cases stop here.
    if (GetParam().enough) continue;
    auto* rect = scene.Find(path)->GetComponent<UIRect>();
    // Read before the tap, because the shake moves the button itself. It must come back to exactly
    // this place, or repeated refusals would let it drift.
    const Vec2 rest = rect->anchoredPosition;
    ASSERT_NO_FATAL_FAILURE(TapWidget(world, path, 5));
    EXPECT_TRUE(button->shaking()) << name;
    EXPECT_NE(rect->anchoredPosition, rest) << name;
    EXPECT_TRUE(scene.Find("/UI/Menu/Shop/Notice")->activeInHierarchy()) << name;
    // A refused tap costs nothing, so the next button in the loop meets the same purse.
    EXPECT_EQ(world.prefs.ReadInt("Coins"), GetParam().coins) << name;
    // Long enough for the shake and the notice to end, so that the next button starts with the
    // notice hidden.
    world.Step(90);
    EXPECT_FALSE(button->shaking()) << name;
    EXPECT_EQ(rect->anchoredPosition, rest) << name;
    EXPECT_FALSE(scene.Find("/UI/Menu/Shop/Notice")->activeInHierarchy()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Purses, ShopPrices,
                         ::testing::Values(Purse{0, false}, Purse{49, false}, Purse{50, true}, Purse{5000, true}),
                         [](const ::testing::TestParamInfo<Purse>& p) { return std::to_string(p.param.coins) + "Coins"; });

// The health purchase spends all 50 coins, and the check is made on the damage price, which was
// not tapped: one purchase must refresh the other buttons as well.
TEST(ShopPrices, ABuyThatEmptiesThePurseTurnsThePricesShort) {
  TestWorld world;
  world.prefs.WriteInt("Coins", 50);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Health"));
  EXPECT_EQ(world.prefs.ReadInt("Coins"), 0);
  auto* button = world.scene().Find("/UI/Menu/Shop/Damage")->GetComponent<game::ShopButton>();
  EXPECT_FALSE(world.scene().FindObjectOfType<game::ShopButton>()->shaking()) << "a purchase that went through does not shake";
  EXPECT_EQ(world.scene().Find("/UI/Menu/Shop/Damage/Price")->GetComponent<TextLabel>()->color, button->shortColor);
}

// The three buttons share the one "not enough coins" notice: a second short press shows it for
// its full time, not until the first press's time runs out.
TEST(ShopPrices, TheNoticeOfAShortPressStaysItsTimeAfterAnEarlierOne) {
  TestWorld world;
  world.prefs.WriteInt("Coins", 0);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  const SceneObject* notice = world.scene().Find("/UI/Menu/Shop/Notice");
  const auto* health = world.scene().Find("/UI/Menu/Shop/Health")->GetComponent<game::ShopButton>();
  const int frames = static_cast<int>(health->noticeSeconds * 60.0f);
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Damage", frames / 2));
  ASSERT_TRUE(notice->activeInHierarchy());
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Health", frames - 10));
  EXPECT_TRUE(notice->activeInHierarchy()) << "the damage button's time took away the health button's notice";
  world.Step(20);
  EXPECT_FALSE(notice->activeInHierarchy());
}

// At the cap the warrior upgrade is sold out, whatever the purse holds: no price, and a press
// shakes the button without saying the coins are short, and buys nothing.
TEST_P(ShopPrices, TheWarriorButtonAtTheCapShowsNoPriceAndSaysNothingOfCoins) {
  TestWorld world;
  world.prefs.WriteInt("Coins", GetParam().coins);
  world.prefs.WriteInt("NumberOfBots", game::LevelingHero::kWarriorCap);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  Scene& scene = world.scene();
  EXPECT_EQ(scene.Find("/UI/Menu/Shop/Warriors/Level")->GetComponent<TextLabel>()->text, "MAX");
  EXPECT_FALSE(scene.Find("/UI/Menu/Shop/Warriors/Price")->activeInHierarchy());
  EXPECT_FALSE(scene.Find("/UI/Menu/Shop/Warriors/Coin")->activeInHierarchy());
  EXPECT_TRUE(scene.Find("/UI/Menu/Shop/Damage/Price")->activeInHierarchy()) << "the other upgrades sell on";
  auto* button = scene.Find("/UI/Menu/Shop/Warriors")->GetComponent<game::ShopButton>();
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Warriors", 5));
  EXPECT_TRUE(button->shaking());
  EXPECT_FALSE(scene.Find("/UI/Menu/Shop/Notice")->activeInHierarchy());
  EXPECT_EQ(world.prefs.ReadInt("Coins"), GetParam().coins);
  EXPECT_EQ(world.prefs.ReadInt("NumberOfBots"), game::LevelingHero::kWarriorCap);
}

TEST(ShopPrices, TheLastWarriorBoughtSellsTheUpgradeOut) {
  TestWorld world;
  world.prefs.WriteInt("Coins", 500);
  world.prefs.WriteInt("NumberOfBots", game::LevelingHero::kWarriorCap - 1);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  Scene& scene = world.scene();
  ASSERT_TRUE(scene.Find("/UI/Menu/Shop/Warriors/Price")->activeInHierarchy());
  ASSERT_NO_FATAL_FAILURE(TapWidget(world, "/UI/Menu/Shop/Warriors", 2));
  EXPECT_EQ(world.prefs.ReadInt("NumberOfBots"), game::LevelingHero::kWarriorCap);
  EXPECT_EQ(world.prefs.ReadInt("Coins"), 450);
  EXPECT_FALSE(scene.Find("/UI/Menu/Shop/Warriors/Price")->activeInHierarchy());
  EXPECT_FALSE(scene.Find("/UI/Menu/Shop/Warriors/Coin")->activeInHierarchy());
}

}  // namespace
