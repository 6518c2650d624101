// The shipped fight as a player meets it: taps, steering, warriors, camera, deaths and spells,
// played through the same pointer input a person uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/boss/BossController.h"
#include "game/camera/CameraController.h"
#include "game/camera/DamageTextBossController.h"
#include "game/flow/UIController.h"
#include "game/hazards/MarksController.h"
#include "game/hero/ArrowController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "game/warriors/BotController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Loads the shipped arena, starts the fight and checks it frame by frame through pointer events,
// public fields and stored values. StartFight comes first in each test: it loads the scene,
// presses the start button, fills the hero, boss and numbers pointers and waits until the hero has
// arrived. Click, Tap and Steer push pointer events and step the world so that they take effect,
// while ScreenOf turns a world position into the pixels Tap expects. Where a state would take long
// to reach by playing, a test calls the boss or the hero directly and then steps until the result
// shows.
class Fight : public ::testing::Test {
 protected:
  // The shipped arena with the tutorial done, the fight started and the hero at its place.
  void StartFight() {
    world.prefs.WriteInt("TutorialEnd", 1);
    // Later totals rest on this value: a plain hit shows 100 and a hit through a mark 200.
    world.prefs.WriteInt("DamageArrow", 100);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    // A fatal assertion returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    world.Step(2);
    Click("/UI/Menu/StartButton");
    hero = world.scene().FindObjectOfType<game::HeroController>();
    boss = world.scene().FindObjectOfType<game::BossController>();
    numbers = world.scene().FindObjectOfType<game::DamageTextBossController>();
    auto* movement = world.scene().FindObjectOfType<game::HeroMovement>();
    // Up to 600 frames, ten seconds at sixty a second. The loop also ends when time runs out, so
    // the assertion below tells arrival from a timeout.
    for (int i = 0; i < 600 && !movement->isCloseToBoss; ++i) world.Step();
    ASSERT_TRUE(movement->isCloseToBoss);
  }

  void Click(const char* path) {
    // The press lands on the centre of the button's pixel rectangle, so it follows the layout and
    // the screen size. Down and up go out in the same frame, while Tap leaves a frame between
    // them.
    const Vec2 c = world.scene().Find(path)->GetComponent<UIRect>()->PixelRect().center();
    world.engine.input().Push({PointerEvent::Kind::Down, c});
    world.engine.input().Push({PointerEvent::Kind::Up, c});
    world.Step();
  }

  // The depth is dropped and the pixels hold for the camera as it stands now, so project again
  // once the camera or the target has moved. A larger y is higher on the screen.
  Vec2 ScreenOf(Vec3 world_) {
    const Vec3 p = Camera::Main(world.scene())->WorldToScreenPoint(world_);
    return Vec2(p.x, p.y);
  }

  // Press and release fall in two separate frames, so a tap moves the fight on by two steps.
  void Tap(Vec2 at) {
    world.engine.input().Push({PointerEvent::Kind::Down, at});
    world.Step();
    world.engine.input().Push({PointerEvent::Kind::Up, at});
    world.Step();
  }

  // A finger on the joystick area pushed to one side for a number of frames, then lifted.
  void Steer(float direction, int frames) {
    const float w = static_cast<float>(world.engine.input().screenWidth());
    const float h = static_cast<float>(world.engine.input().screenHeight());
    // The finger starts a fifth of the way up, in the lower half, because a press on the upper
    // half shoots.
    const Vec2 from(w * 0.5f, h * 0.2f);
    world.engine.input().Push({PointerEvent::Kind::Down, from});
    world.Step();
    for (int i = 0; i < frames; ++i) {
      // The same absolute point is sent each frame, so the push does not grow. On a screen 1000
      // pixels wide, direction 1 holds the finger at x 700, from a start at 500.
      world.engine.input().Push({PointerEvent::Kind::Move, from + Vec2(direction * w * 0.2f, 0.0f)});
      world.Step();
    }
    world.engine.input().Push({PointerEvent::Kind::Up, from});
    world.Step();
  }

  int ArrowsInFlight() { return static_cast<int>(world.scene().FindObjectsOfType<game::ArrowController>().size()); }

  TestWorld world;
  // These three point into the scene loaded last and are not owned here; after another load
  // StartFight must find them again.
  game::HeroController* hero = nullptr;
  game::BossController* boss = nullptr;
  game::DamageTextBossController* numbers = nullptr;
};

TEST_F(Fight, ATapOnTheBodyHitsItAndATapOnAMarkHitsTheMark) {
  StartFight();
  // A tap on the belly, seen from the camera, is a plain hit.
  Tap(ScreenOf(world.scene().Find("/Boss/Body/Ogre/Belly")->transform().position()));
  // Damage counts when the arrow lands, not at the tap, so the arrow gets a second to fly.
  world.Step(60);
  EXPECT_EQ(numbers->damageShown, 100);
  EXPECT_EQ(numbers->markHits, 0);
  // Once the warriors have engaged the boss a mark shows; a tap on it is a double hit.
  auto* marks = world.scene().FindObjectOfType<game::MarksController>();
  // The mark tests false while none is shown, and up to fifteen seconds are allowed for one to
  // appear.
  for (int i = 0; i < 900 && !marks->mark; ++i) world.Step();
  ASSERT_TRUE(marks->mark);
  world.Step(20);  // a moment to see it
  // The tap should find the hero ready to shoot, so its pause after the last shot is waited out.
  for (int i = 0; i < 120 && !hero->isCanToAttack; ++i) world.Step();
  // The mark is projected only now, after the waiting, because its place on the screen may have
  // changed meanwhile.
  Tap(ScreenOf(marks->mark->transform().position()));
  world.Step(60);
  EXPECT_EQ(numbers->markHits, 1);
  // The number is a running total: 100 from the belly and twice 100 from the mark make 300.
  EXPECT_EQ(numbers->damageShown, 300);
}

TEST_F(Fight, SteeringRightAfterAShotNeverLocksTheHero) {
  struct Case {
    float attackDelay;
    int steerAfterFrames;
  };
  // Counted in seconds, a delay of 0.6 is 36 frames, so steering after 1, 12 or 25 frames starts
  // before it is over. A delay of 0.2 is 12 frames, with 1 before its end and 20 after it.
  for (const Case c : {Case{0.6f, 1}, Case{0.6f, 12}, Case{0.6f, 25}, Case{0.2f, 1}, Case{0.2f, 20}}) {
    SCOPED_TRACE("attack delay " + std::to_string(c.attackDelay) + ", steering after " + std::to_string(c.steerAfterFrames));
    StartFight();
    // Set after StartFight, since each round loads a new hero with the scene's own delay.
    hero->attackDelay = c.attackDelay;
    const Vec2 belly = ScreenOf(world.scene().Find("/Boss/Body/Ogre/Belly")->transform().position());
    Tap(belly);
    world.Step(c.steerAfterFrames);
    Steer(1.0f, 60);
    EXPECT_FALSE(hero->isAttack);
    // The hero shoots again, and a finger held on the upper half keeps shooting.
    const int shown = numbers->damageShown;
    world.engine.input().Push({PointerEvent::Kind::Down, belly});
    int attacks = 0;
    bool was = false;
    for (int i = 0; i < 180; ++i) {
      world.Step();
      // Counts the changes from idle to attacking, so an attack lasting several frames counts
      // once: no, yes, yes, no, yes makes two.
      if (hero->isAttack && !was) ++attacks;
      was = hero->isAttack;
    }
    world.engine.input().Push({PointerEvent::Kind::Up, belly});
    world.Step(60);
    EXPECT_GE(attacks, 3);
    EXPECT_GT(numbers->damageShown, shown);
    // The round ends by leaving its scene. The pointers above go stale here and the next
    // StartFight fills them again.
    world.engine.LoadScene(0);
    world.Step();
  }
}

// A shot asked for during a dodge cannot start until the dodge is over; steering sideways then
// takes the pose first. The shot is dropped, and the hero circles again at once.
TEST_F(Fight, AShotTappedDuringADodgeThenSteeredAwayDoesNotLockTheHero) {
  StartFight();
  auto* animator = hero->gameObject().GetComponentInChildren<Animator>();
  ASSERT_NE(animator, nullptr);
  hero->isDodge = true;
  Steer(-1.0f, 6);
  ASSERT_EQ(animator->currentStateName(), "DodgeLeft");
  hero->isDodge = false;
  Tap(ScreenOf(world.scene().Find("/Boss/Body/Ogre/Belly")->transform().position()));
  ASSERT_TRUE(hero->isAttack);
  ASSERT_EQ(animator->currentStateName(), "DodgeLeft");
  const Vec3 before = hero->transform().position();
  Steer(-1.0f, 90);
  EXPECT_FALSE(hero->isAttack);
  EXPECT_GT(Distance(hero->transform().position(), before), 1.0f);
  // And the next tap shoots.
  world.Step(60);
  const int arrows = ArrowsInFlight();
  Tap(ScreenOf(world.scene().Find("/Boss/Body/Ogre/Belly")->transform().position()));
  world.Step(30);
  EXPECT_GT(ArrowsInFlight(), arrows);
}

TEST_F(Fight, EveryWarriorStrikesAndTheBossStrikesThemThroughALongFight) {
  // Both values must be stored before the load, because the boss takes its health from the store
  // when the scene starts. They are large enough for the fight to last the whole minute.
  world.prefs.WriteInt("BossHP", 1000000);
  world.prefs.WriteInt("HealthPointHero", 1000000);
  StartFight();
  auto warriors = world.scene().FindObjectsOfType<game::BotController>();
  ASSERT_EQ(warriors.size(), 10u);
  std::set<game::BotController*> struck;
  auto health = [&] {
    int sum = 0;
    // A blow can take a warrior below zero. Counting that as zero keeps the sum to the health
    // really left: 30 and -20 give 30, not 10.
    for (auto* w : warriors) sum += std::max(0, w->healtPoint);
    return sum;
  };
  std::vector<int> bossHealth, warriorHealth;
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < 60; ++i) {
      world.Step();
      for (auto* w : warriors) {
        auto* a = w->GetComponent<Animator>();
        // The state is looked at in every frame, as an attack may be over within a second. The set
        // keeps each warrior once however often it strikes.
        if (a && a->currentStateName() == "Attack") struck.insert(w);
      }
    }
    // True in seconds 19, 39 and 59, which gives samples 0, 1 and 2. Comparing neighbours covers
    // the second and the last twenty seconds.
    if (second % 20 == 19) {
      bossHealth.push_back(boss->healthPointBoss);
      warriorHealth.push_back(health());
    }
  }
  EXPECT_EQ(struck.size(), warriors.size());
  // Both sides keep fighting in every third of the minute.
  EXPECT_LT(bossHealth[1], bossHealth[0]);
  EXPECT_LT(bossHealth[2], bossHealth[1]);
  EXPECT_LT(warriorHealth[1], warriorHealth[0]);
  EXPECT_LT(warriorHealth[2], warriorHealth[1]);
}

TEST_F(Fight, TheCameraKeepsTheHeroInTheLowerMiddleAndTheBossAhead) {
  StartFight();
  const float w = static_cast<float>(world.engine.input().screenWidth());
  const float h = static_cast<float>(world.engine.input().screenHeight());
  for (float direction : {1.0f, -1.0f}) {
    Steer(direction, 60 * 6);  // 180 degrees around the boss
    world.Step(60);
    // Points on the bodies are measured, one unit above the hero's origin and three above the
    // boss's, after a second for the camera to settle.
    const Vec2 heroAt = ScreenOf(hero->transform().position() + Vec3(0, 1, 0));
    const Vec2 bossAt = ScreenOf(boss->transform().position() + Vec3(0, 3, 0));
    EXPECT_GT(heroAt.x, 0.35f * w);
    EXPECT_LT(heroAt.x, 0.65f * w);
    EXPECT_GT(heroAt.y, 0.0f);
    EXPECT_LT(heroAt.y, 0.5f * h);
    EXPECT_GT(bossAt.x, 0.35f * w);
    EXPECT_LT(bossAt.x, 0.65f * w);
    // Higher on the screen than the hero means that the boss lies ahead.
    EXPECT_GT(bossAt.y, heroAt.y);
  }
}

TEST_F(Fight, TheHeroDodgesOnASpellAndFallsLimpAtDeath) {
  StartFight();
  // A puddle under the hero: a side push becomes a dodge that carries the hero round the boss.
  world.scene().Instantiate(*world.scene().FindTemplate("Puddle"), hero->transform().position(), Identity());
  world.Step(60);
  // The side push below turns into a dodge only while this is set, so the test stops here if the
  // puddle was not felt.
  ASSERT_TRUE(hero->isDodge);
  auto* animator = hero->GetComponent<Animator>();
  std::set<std::string> states;
  bool opened = false;
  const Vec3 before = hero->transform().position();
  {
    const float sw = static_cast<float>(world.engine.input().screenWidth());
    const Vec2 from(sw * 0.5f, 100.0f);
    world.engine.input().Push({PointerEvent::Kind::Down, from});
    for (int i = 0; i < 40; ++i) {
      world.engine.input().Push({PointerEvent::Kind::Move, from + Vec2(-100.0f, 0.0f)});
      world.Step();
      // The dodge state and its flag last only part of the push, so both are gathered over all
      // frames instead of being read at the end.
      states.insert(animator->currentStateName());
      opened = opened || hero->dodgeleft;
    }
    world.engine.input().Push({PointerEvent::Kind::Up, from});
    world.Step(40);
  }
  EXPECT_TRUE(states.count("DodgeLeft"));
  EXPECT_TRUE(opened);
  EXPECT_FALSE(hero->dodgeleft);
  EXPECT_GT(Distance(before, hero->transform().position()), 0.3f);

  // Death: the hero's bones are let go and fall to the ground, not through it.
  SceneObject* body = world.scene().Find("/Hero/Model/Body");
  const float standing = body->transform().position().y;
  hero->GetDamage(100000);
  world.Step(60 * 8);  // the bar drains a point a frame
  EXPECT_TRUE(hero->isDead);
  // A bone that is no longer kinematic is moved by the physics, which is what lets the body drop.
  EXPECT_FALSE(body->GetComponent<RigidBody>()->isKinematic());
  EXPECT_LT(body->transform().position().y, standing - 0.2f);
  EXPECT_GT(body->transform().position().y, 0.1f);
}

// However the hero stood when it fell (here still, upright), its bow drops from its hand and lies
// on the ground beside it, neither hanging in the air nor standing on its end.
TEST_F(Fight, TheHerosBowFallsWithItAndLiesOnTheGround) {
  StartFight();
  world.Step(30);
  hero->GetDamage(100000);
  world.Step(60 * 8);
  ASSERT_TRUE(hero->isDead);
  SceneObject* body = world.scene().Find("/Hero/Model/Body");
  SceneObject* bow = world.scene().Find("/Hero/Model/Bow");
  const Vec3 along = bow->transform().rotation() * Vec3(0, 1, 0);
  EXPECT_LT(bow->transform().position().y, 0.3f);
  EXPECT_LT(std::fabs(along.y), 0.3f) << "the bow stands on its end";
  EXPECT_LT(Distance(bow->transform().position(), body->transform().position()), 1.5f);
}

TEST_F(Fight, TheBossFallsAsARagdollAndStonesLieOnTheGround) {
  StartFight();
  boss->ThrowOneStoneToPlayer();
  world.Step(60 * 4);
  const auto rocks = world.scene().FindObjectsOfType<RigidBody>();
  int lying = 0;
  for (auto* r : rocks) {
    // Bones and other bodies are in the list too; only the thrown stone goes by this name.
    if (r->gameObject().name != "Rock") continue;
    ++lying;
    EXPECT_GT(r->transform().position().y, 0.3f);
  }
  EXPECT_EQ(lying, 1);

  boss->GetDamage(100000000);
  // Death waits for the bar, which falls by a fifth of the arrow damage a frame. From 7200 in
  // steps of 20 that takes 360 frames, within the 600 allowed.
  for (int i = 0; i < 60 * 10 && !boss->isDead; ++i) world.Step();
  ASSERT_TRUE(boss->isDead);
  world.Step(60 * 4);
  for (const char* part : {"Belly", "Head", "ArmLeft", "ArmRight"}) {
    SceneObject* o = world.scene().Find(std::string("/Boss/Body/Ogre/") + part);
    SCOPED_TRACE(part);
    EXPECT_FALSE(o->GetComponent<RigidBody>()->isKinematic());
    EXPECT_GT(o->transform().position().y, 0.2f);
  }
}

TEST_F(Fight, AWarriorDownedAtTheBossComesToRestOnTheGroundNearWhereItFell) {
  world.prefs.WriteInt("BossHP", 1000000);
  StartFight();
  // The first warrior to reach the boss and strike is downed there.
  game::BotController* downed = nullptr;
  for (int i = 0; i < 60 * 20 && !downed; ++i) {
    world.Step();
    for (auto* w : world.scene().FindObjectsOfType<game::BotController>()) {
      auto* a = w->GetComponent<Animator>();
      if (a && a->currentStateName() == "Attack") downed = w;
    }
  }
  ASSERT_NE(downed, nullptr);
  const Vec3 fell = downed->transform().position();
  downed->GetDamage(downed->healtPoint);
  ASSERT_TRUE(downed->isDead);
  world.Step(60 * 8);
  SceneObject* body = downed->gameObject().FindChild("Body");
  ASSERT_NE(body, nullptr);
  const Vec3 at = body->transform().position();
  // On the ground (not fallen off the arena's edge), a few steps away, and still.
  EXPECT_GT(at.y, 0.1f);
  EXPECT_LT(at.y, 0.5f);
  EXPECT_LT(glm::length(Vec3(at.x - fell.x, 0.0f, at.z - fell.z)), 8.0f);
  EXPECT_LT(glm::length(body->GetComponent<RigidBody>()->velocity()), 0.05f);
  // The head lies where the body lies, not rolled off on its own.
  SceneObject* head = body->FindChild("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_LT(Distance(head->transform().position(), at), 0.8f);
  // What it carried went down with it: nothing is left standing in the air where it fell.
  std::vector<const SceneObject*> parts{&downed->gameObject()};
  while (!parts.empty()) {
    const SceneObject* o = parts.back();
    parts.pop_back();
    if (o->GetComponent<SkinnedMeshRenderer>()) {
      EXPECT_LT(o->transform().position().y, 0.6f) << o->name << " still stands in the air";
    }
    parts.insert(parts.end(), o->children().begin(), o->children().end());
  }
}

TEST_F(Fight, AStoneThatLandsOnTheHerosHeadEndsOnTheGroundNotHangingInTheAir) {
  world.prefs.WriteInt("NumberOfBots", 0);  // no warriors: the boss never starts its own attacks
  StartFight();
  const int health = hero->healthPointHero;
  // The hero stands still: the stone falls on the head and lies there until it turns harmless.
  boss->ThrowOneStoneToPlayer();
  world.Step(170);
  Ref<SceneObject> rock;
  for (auto* body : world.scene().FindObjectsOfType<RigidBody>()) {
    if (body->gameObject().name == "Rock") rock = Ref<SceneObject>(&body->gameObject());
  }
  ASSERT_TRUE(rock);
  // The hero walks off; the stone comes to rest on the ground, harmless (its lifetime is 5 s).
  Steer(1.0f, 60);
  world.Step(30);
  ASSERT_TRUE(rock);
  EXPECT_LT(rock->transform().position().y, 0.8f);  // its radius is 0.5
  EXPECT_GT(rock->transform().position().y, 0.3f);
  EXPECT_TRUE(rock->GetComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(health - hero->healthPointHero, 50);
}

TEST_F(Fight, TheGolemRisesBeforeTheHeroInView) {
  StartFight();
  Steer(1.0f, 120);
  world.Step(90);
  boss->SpawnGolemFadeIn();
  world.Step();
  SceneObject* golem = nullptr;
  // Ends on the last child, which is the one placed most recently.
  for (SceneObject* o : world.scene().Find("/SpellsPlacement")->children()) golem = o;
  ASSERT_NE(golem, nullptr);
  EXPECT_LT(Distance(golem->transform().position(), hero->transform().position()), 4.5f);
  const Vec2 at = ScreenOf(golem->transform().position() + Vec3(0, 1, 0));
  EXPECT_GT(at.x, 0.0f);
  EXPECT_LT(at.x, static_cast<float>(world.engine.input().screenWidth()));
  EXPECT_GT(at.y, 0.0f);
}

TEST_F(Fight, AShakeCutShortByTheBossDeathGlidesTheCameraBack) {
  StartFight();
  auto* rig = world.scene().FindObjectOfType<game::CameraController>();
  boss->SpawnGolemFadeIn();
  world.Step(5);
  // Proves that the shake has moved the rig off its place; otherwise the last check would hold
  // even if nothing had happened.
  EXPECT_FALSE(PositionsEqual(rig->transform().localPosition, rig->cameraTransformGamePlay));
  boss->GetDamage(100000000);
  for (int i = 0; i < 60 * 10 && !boss->isDead; ++i) world.Step();
  ASSERT_TRUE(boss->isDead);
  world.Step(60 * 3);
  EXPECT_TRUE(PositionsEqual(rig->transform().localPosition, rig->cameraTransformGamePlay));
}

}  // namespace

namespace {

TEST_F(Fight, ArrowsLeaveTheBowNoseFirstAndStaySoWhereverTheTapAims) {
  StartFight();
  const float w = static_cast<float>(world.engine.input().screenWidth());
  const float h = static_cast<float>(world.engine.input().screenHeight());
  // The boss's belly, its head, and the sky high above it, where a shot flies steeply.
  const Vec2 belly = ScreenOf(world.scene().Find("/Boss/Body/Ogre/Belly")->transform().position());
  for (const Vec2 at : {belly, Vec2(w * 0.5f, h * 0.8f), Vec2(w * 0.3f, h * 0.97f)}) {
    for (int i = 0; i < 120 && !hero->isCanToAttack; ++i) world.Step();
    Tap(at);
    float worst = 0.0f;
    int seen = 0;
    for (int frame = 0; frame < 120; ++frame) {
      world.Step();
      for (auto* arrow : world.scene().FindObjectsOfType<game::ArrowController>()) {
        auto* body = arrow->GetComponent<RigidBody>();
        // A resting arrow has no direction of flight to compare, and normalizing a zero velocity
        // would give no usable number.
        if (!body || glm::length(body->velocity()) < 1.0f) continue;
        ++seen;
        const float cosine = glm::dot(arrow->transform().forward(), glm::normalize(body->velocity()));
        // Rounding can push the cosine of two equal directions just past 1, where acos gives NaN,
        // so it is clamped first.
        worst = std::max(worst, glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f))));
      }
    }
    // With no arrow seen the worst angle would stay 0 and the next check would pass for nothing.
    EXPECT_GT(seen, 0);
    EXPECT_LT(worst, 5.0f) << "tap at " << at.x << ", " << at.y;
  }
}

}  // namespace

namespace {

TEST_F(Fight, TheRewardIsStoredWhenTheWinWindowOpensNotWhenItsCountUpEnds) {
  StartFight();
  const int coins = world.prefs.ReadInt("Coins");
  boss->GetDamage(100000000);
  for (int i = 0; i < 60 * 10 && !world.scene().Find("/UI/WinWindow")->activeInHierarchy(); ++i) world.Step();
  ASSERT_TRUE(world.scene().Find("/UI/WinWindow")->activeInHierarchy());
  // A player who quits now, with the count-up still to come, keeps the reward.
  EXPECT_EQ(world.prefs.ReadInt("Coins"), coins + game::UIController::kWinReward);
  // Still false here, so the coins checked above were stored before the count-up finished.
  EXPECT_FALSE(world.scene().FindObjectOfType<game::UIController>()->isEnd);
}

}  // namespace
