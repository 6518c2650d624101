// The shipped arena's effects as a player sees them, played through the same taps a person
// uses: sparks and a flash on a hit (more through a mark, with a shake), the stone's warning
// circle before it drops, its dust when it lands and the circle gone with it when the boss falls
// first, the golem rising, fire along the ray, bubbling puddles and the hero's fall.
#include <gtest/gtest.h>

#include <string>

#include "game/boss/BossController.h"
#include "game/camera/DamageTextBossController.h"
#include "game/fx/FightEffects.h"
#include "game/hazards/MarksController.h"
#include "game/hazards/StoneController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class Effects : public ::testing::Test {
 protected:
  // The fight started, the tutorial done, the hero at its place before the boss.
  void SetUp() override {
    world.prefs.WriteInt("TutorialEnd", 1);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    world.Step(2);
    const Vec2 start = world.scene().Find("/UI/Menu/StartButton")->GetComponent<UIRect>()->PixelRect().center();
    Tap(start);
    hero = world.scene().FindObjectOfType<game::HeroController>();
    boss = world.scene().FindObjectOfType<game::BossController>();
    fx = game::FightEffects::Of(world.scene());
    particles = world.scene().GetSystem<ParticleSystem>();
    ASSERT_NE(fx, nullptr);
    auto* movement = world.scene().FindObjectOfType<game::HeroMovement>();
    for (int i = 0; i < 600 && !movement->isCloseToBoss; ++i) world.Step();
    ASSERT_TRUE(movement->isCloseToBoss);
  }

  void Tap(Vec2 at) {
    world.engine.input().Push({PointerEvent::Kind::Down, at});
    world.Step();
    world.engine.input().Push({PointerEvent::Kind::Up, at});
    world.Step();
  }

  Vec2 ScreenOf(Vec3 at) {
    const Vec3 p = Camera::Main(world.scene())->WorldToScreenPoint(at);
    return Vec2(p.x, p.y);
  }

  // Live particles that an emitter sent (told apart by their look).
  int CountOf(const ParticleEmitter& e) const {
    int n = 0;
    for (const Particle& p : particles->particles()) {
      if (p.startColor == e.startColor.ToColor() && p.shape == (e.shape == "ring" ? ParticleShape::Ring : ParticleShape::Dot)) ++n;
    }
    return n;
  }
  const ParticleEmitter& Named(const char* effect) {
    for (ParticleEmitter* e : world.scene().Find("/Flow")->GetComponents<ParticleEmitter>()) {
      if (e->effect == effect) return *e;
    }
    ADD_FAILURE() << "no effect " << effect;
    return *world.scene().Find("/Flow")->GetComponent<ParticleEmitter>();
  }

  // The strongest light the boss's meshes are drawn with beyond their materials'.
  float BossGlow() {
    DrawList list;
    BuildWorldDrawList(world.scene(), 540, 960, list);
    float glow = 0.0f;
    for (const MeshDraw& d : list.meshes) {
      const auto* r = d.source->GetComponent<MeshRenderer>();
      const float own = r && r->material ? r->material->emission.r : 0.0f;
      if (d.source->GetComponentInParent<game::BossController>()) glow = std::max(glow, d.emission.r - own);
    }
    return glow;
  }

  // The most sparks of an effect alive at once, the brightest flash on the boss and the
  // strongest shake over the frames after a tap, until the damage shows.
  struct Seen {
    int sparks = 0;
    float flash = 0.0f;
    float shake = 0.0f;
  };
  Seen TapAndWatch(Vec3 at, const char* effect) {
    Tap(ScreenOf(at));
    Seen seen;
    for (int i = 0; i < 60; ++i) {
      world.Step();
      seen.sparks = std::max(seen.sparks, CountOf(Named(effect)));
      seen.shake = std::max(seen.shake, fx->shake());
      seen.flash = std::max(seen.flash, BossGlow());
    }
    return seen;
  }

  TestWorld world;
  game::HeroController* hero = nullptr;
  game::BossController* boss = nullptr;
  game::FightEffects* fx = nullptr;
  ParticleSystem* particles = nullptr;
};

TEST_F(Effects, AHitSparksAndFlashesTheBossAndAMarkHitBurstsBiggerWithAShake) {
  const Seen body = TapAndWatch(world.scene().Find("/Boss/Body/Ogre/Belly")->transform().position(), "hitSparks");
  EXPECT_GE(body.sparks, Named("hitSparks").burst / 2);
  EXPECT_GT(body.flash, 0.0f);
  EXPECT_EQ(body.shake, 0.0f);
  // The flash is gone a moment later.
  world.Step(30);
  EXPECT_EQ(BossGlow(), 0.0f);

  auto* marks = world.scene().FindObjectOfType<game::MarksController>();
  for (int i = 0; i < 900 && !marks->mark; ++i) world.Step();
  ASSERT_TRUE(marks->mark);
  world.Step(20);
  for (int i = 0; i < 120 && !hero->isCanToAttack; ++i) world.Step();
  const int hits = world.scene().FindObjectOfType<game::DamageTextBossController>()->markHits;
  const Seen mark = TapAndWatch(marks->mark->transform().position(), "markSparks");
  ASSERT_EQ(world.scene().FindObjectOfType<game::DamageTextBossController>()->markHits, hits + 1);
  EXPECT_GT(mark.sparks, body.sparks);
  EXPECT_GT(mark.shake, 0.0f);
  EXPECT_GT(mark.flash, body.flash);
}

// Particles of a look that lie within reach of a point on the ground.
int Near(const ParticleSystem& particles, Vec3 at, float reach, bool flat) {
  int n = 0;
  for (const Particle& p : particles.particles()) {
    if (p.flat == flat && glm::length(Vec3(p.position.x - at.x, 0.0f, p.position.z - at.z)) < reach) ++n;
  }
  return n;
}

TEST_F(Effects, AStoneMarksTheGroundBeforeItDropsAndRaisesDustWhereItLands) {
  // Behind the hero, where nothing stands between the stone and the ground.
  const Vec3 centre = boss->transform().position(), from = hero->transform().position();
  const Vec3 at = from + Normalize(from - centre) * 4.0f;
  SceneObject& stone = world.scene().Instantiate(*world.scene().FindTemplate("Stone"), at, Identity());
  world.Step(2);
  SceneObject* rock = stone.GetChild(0);
  // The circle lies on the ground, lifted clear of it, while the stone is still high up.
  EXPECT_GT(rock->transform().position().y, 7.0f);
  ASSERT_GE(Near(*particles, at, 0.5f, true), 1);
  for (const Particle& p : particles->particles()) {
    if (p.flat) {
      EXPECT_GT(p.position.y, 0.01f);
    }
  }
  const int before = Near(*particles, at, 3.0f, false);
  bool landed = false;
  for (int i = 0; i < 120 && !landed; ++i) {
    world.Step();
    landed = Near(*particles, at, 3.0f, false) >= before + Named("dust").burst;
  }
  EXPECT_TRUE(landed);
  EXPECT_LT(rock->transform().position().y, 1.0f);
}

// The boss falls while a stone is on its way down: the stone goes with the other spells, and so
// does its circle on the ground, rather than closing in on a spot where nothing will land.
TEST_F(Effects, AStonesCircleGoesWithTheStoneWhenTheBossFalls) {
  // The last blow struck: the boss falls when its bar has run down, a few frames from now.
  boss->GetDamage(boss->healthPointBoss);
  for (int i = 0; i < 600 && boss->healthPointSlider->value() > 1000.0f; ++i) world.Step();
  ASSERT_FALSE(boss->isDead);
  const Vec3 at = hero->transform().position();
  boss->ThrowOneStoneToPlayer();
  for (int i = 0; i < 60; ++i) {
    world.Step();
    if (boss->isDead) break;
    ASSERT_GE(Near(*particles, at, 0.5f, true), 1) << "the circle went before the boss fell";
  }
  ASSERT_TRUE(boss->isDead);
  EXPECT_EQ(Near(*particles, at, 3.0f, true), 0) << "the stone's circle and shadow stay after the boss fell";
}

TEST_F(Effects, TheDragonRaisesDustWhereItLands) {
  const Vec3 at = hero->transform().position();
  boss->AttackDragon();
  const SceneObject* body = boss->gameObject().GetChild(0);
  bool dusty = false;
  for (int i = 0; i < 900 && !dusty; ++i) {
    world.Step();
    dusty = Near(*particles, at, 4.0f, false) >= Named("dust").burst;
  }
  ASSERT_TRUE(dusty);
  const Vec3 landed = body->transform().position();
  EXPECT_LT(glm::length(Vec3(landed.x - at.x, 0.0f, landed.z - at.z)), 0.5f);
}

TEST_F(Effects, TheGolemRisesOutOfTheGroundInADustCloud) {
  SceneObject& golem = world.scene().Instantiate(*world.scene().FindTemplate("GolemRise"), Vec3(3, 0, 0), Identity());
  auto* body = golem.GetComponent<MeshRenderer>();
  const float rest = world.scene().FindTemplate("GolemRise")->GetComponent<MeshRenderer>()->offset.y;
  world.Step(2);
  EXPECT_LT(body->offset.y, rest - 1.0f);
  EXPECT_GE(Near(*particles, Vec3(3, 0, 0), 3.0f, false), 20);
  world.Step(60);
  EXPECT_FLOAT_EQ(body->offset.y, rest);
  // It only looks lower: the object and its collider never moved.
  EXPECT_EQ(golem.transform().position(), Vec3(3, 0, 0));
}

TEST_F(Effects, FireRunsAlongTheRayAndPuddlesBubble) {
  SceneObject& ray = world.scene().Instantiate(*world.scene().FindTemplate("FireRay"), Vec3(0), Identity());
  world.Step(20);
  float farthest = 0.0f;
  for (const Particle& p : particles->particles()) farthest = std::max(farthest, p.position.z);
  EXPECT_GT(farthest, 14.0f);
  EXPECT_GT(Near(*particles, Vec3(0, 0, 9), 8.0f, false), 20);
  world.scene().Destroy(ray);
  world.Step(60);
  EXPECT_EQ(Near(*particles, Vec3(0, 0, 9), 8.0f, false), 0);

  const Vec3 at(-6, 0, 4);
  world.scene().Instantiate(*world.scene().FindTemplate("Puddle"), at, Identity());
  world.Step(90);
  const int bubbles = Near(*particles, at, 1.5f, false);
  EXPECT_GE(bubbles, 4);
  EXPECT_EQ(Near(*particles, at, 6.0f, false), bubbles);
}

TEST_F(Effects, TheHeroFallsDarkInDustAndSmokeWithAShake) {
  hero->GetDamage(hero->healthPointHero + 1);
  for (int i = 0; i < 900 && !hero->isDead; ++i) world.Step();
  ASSERT_TRUE(hero->isDead);
  world.Step();
  EXPECT_GT(CountOf(Named("smoke")), 0);
  EXPECT_GT(fx->shake(), 0.0f);
  DrawList list;
  BuildWorldDrawList(world.scene(), 540, 960, list);
  int darkened = 0;
  for (const MeshDraw& d : list.meshes) {
    if (d.source->GetComponentInParent<game::HeroController>() && d.emission.r < 0.0f) ++darkened;
  }
  EXPECT_GE(darkened, 2);
}

}  // namespace
