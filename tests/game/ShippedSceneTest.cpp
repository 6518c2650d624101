// The shipped arena scene, played as the program plays it.
#include <gtest/gtest.h>

#include <cstring>

#include "app/InputScript.h"
#include "game/boss/BossController.h"
#include "game/camera/CameraController.h"
#include "game/flow/UIController.h"
#include "game/hazards/RepeatingSpell.h"
#include "game/hazards/Spell.h"
#include "game/hero/HeroController.h"
#include "game/warriors/BotController.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "support/ShippedArena.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Plays the shipped arena from its load and checks what the store, the scene, the physics layers
// and the navigation mesh then hold. Load reads the scene into the fixture's world, so values a
// test wants the game to start from are written to the store before it. Input comes from short
// scripts of numbered frames: each loop feeds a frame's events and then steps the world, in that
// order, so the events count in their own frame. The determinism test stands apart and builds a
// world of its own for each run.
class ShippedScene : public ::testing::Test {
 protected:
  void Load() {
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  }
  TestWorld world;
};

TEST_F(ShippedScene, AFreshStoreGetsItsDefaults) {
  Load();
  world.Step(120);
  EXPECT_EQ(world.prefs.ReadInt("Level"), 0);
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 1);
  EXPECT_EQ(world.prefs.ReadInt("VibrationEnable"), 1);
  EXPECT_EQ(world.prefs.ReadInt("BossHP"), 7200);
  EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 0);
  EXPECT_EQ(world.prefs.ReadInt("CycleSkin"), 0);
  auto* boss = world.scene().FindObjectOfType<game::BossController>();
  ASSERT_NE(boss, nullptr);
  // The bar takes its range from the stored health, so the default written on the first start has
  // to reach it as well.
  EXPECT_EQ(boss->healthPointSlider->maxValue(), 7200.0f);
  EXPECT_TRUE(world.scene().Find("/Boss/Body/Ogre")->activeInHierarchy());
  EXPECT_TRUE(world.scene().Find("/Arena/Meadow")->activeInHierarchy());
  // The chosen environment's scenery is part of the navigation mesh; the others' is not.
  auto* nav = NavigationSystem::Of(world.scene());
  Vec3 p;
  ASSERT_TRUE(nav->NearestPoint(Vec3(-14, 0, 10), p));  // a rock of the meadow stands here
  // The rock leaves a hole in the mesh, so the nearest walkable point lies over a unit away.
  // Height is set to zero on both sides so that only the distance along the ground counts.
  EXPECT_GT(Distance(Vec3(p.x, 0, p.z), Vec3(-14, 0, 10)), 1.0f);
  ASSERT_TRUE(nav->NearestPoint(Vec3(15, 0, 12), p));  // a desert rock, hidden now
  EXPECT_LT(Distance(Vec3(p.x, 0, p.z), Vec3(15, 0, 12)), 0.3f);
}

TEST_F(ShippedScene, AWrappedSkinRaisesTheTier) {
  // Three is past the last skin, so the number goes back to 0 and the tier rises from 0 to 1. Both
  // must be stored before Load, as the boss reads them when the scene starts.
  world.prefs.WriteInt("SkinBoss", 3);
  world.prefs.WriteInt("CycleSkin", 0);
  Load();
  world.Step(2);
  EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 0);
  EXPECT_EQ(world.prefs.ReadInt("CycleSkin"), 1);
  // The first skin's second step shows its crown in gold.
  EXPECT_TRUE(world.scene().Find("/Boss/Body/Ogre/Head/Crown")->activeInHierarchy());
  EXPECT_FALSE(world.scene().Find("/Boss/Body/Ogre/Head/Helmet")->activeInHierarchy());
}

TEST_F(ShippedScene, ClickingStartFliesTheCameraToTheFightWithinASecond) {
  Load();
  app::InputScript script;
  std::string error;
  // On a fresh store the tutorial lets the start button work once the first purchase is made.
  ASSERT_TRUE(
      script.Parse("{\"frame\": 4, \"click\": \"/UI/Menu/Shop/Damage\"}\n"
                   "{\"frame\": 10, \"click\": \"/UI/Menu/StartButton\"}\n",
                   "start.jsonl", error))
      << error;
  ASSERT_TRUE(script.CheckPaths(world.scene(), error)) << error;
  auto* ui = world.scene().FindObjectOfType<game::UIController>();
  auto* rig = world.scene().FindObjectOfType<game::CameraController>();
  int startedAt = -1;
  for (int frame = 0; frame < 200 && startedAt < 0; ++frame) {
    script.Feed(frame, world.engine);
    world.Step();
    if (ui->isStartGame) startedAt = frame;
  }
  ASSERT_GE(startedAt, 10);
  EXPECT_LE(startedAt - 10, 60);  // at most one second of game time after the click
  EXPECT_TRUE(PositionsEqual(rig->transform().localPosition, rig->cameraTransformGamePlay));
  EXPECT_FALSE(world.scene().Find("/UI/Menu")->activeInHierarchy());
  EXPECT_TRUE(world.scene().Find("/BossCanvas")->activeInHierarchy());
}

// The fight's pose is the camera's within the pivot that turns with the hero, its orientation as
// much as its place: a hero standing off to the boss's side at the start still has the camera
// behind it looking at the boss, not turned aside.
TEST_F(ShippedScene, TheCameraArrivesLookingAtTheBossWhereverTheHeroStands) {
  world.prefs.WriteInt("TutorialEnd", 1);
  Load();
  world.Step();
  auto* hero = world.scene().FindObjectOfType<game::HeroController>();
  hero->transform().SetPosition(Vec3(9.0f, 0.0f, 0.0f));
  world.Step(30);  // the pivot turns to the hero
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Menu/StartButton", 1));
  auto* ui = world.scene().FindObjectOfType<game::UIController>();
  for (int i = 0; i < 200 && !ui->isStartGame; ++i) world.Step();
  ASSERT_TRUE(ui->isStartGame);
  auto* rig = world.scene().FindObjectOfType<game::CameraController>();
  EXPECT_LT(Angle(rig->transform().localRotation, Euler(rig->cameraRotationGamePlay)), 1.0f);
}

TEST_F(ShippedScene, ATapOnTheUpperHalfShootsAnArrowIntoTheBoss) {
  world.prefs.WriteInt("DamageArrow", 200);
  world.prefs.WriteInt("TutorialEnd", 1);
  Load();
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.Parse("{\"frame\": 5, \"click\": \"/UI/Menu/StartButton\"}\n"
                   "{\"frame\": 100, \"pointer\": \"down\", \"x\": 540, \"y\": 1300}\n"
                   "{\"frame\": 104, \"pointer\": \"up\", \"x\": 540, \"y\": 1300}\n",
                   "shoot.jsonl", error));
  auto* boss = world.scene().FindObjectOfType<game::BossController>();
  for (int frame = 0; frame < 200; ++frame) {
    script.Feed(frame, world.engine);
    world.Step();
  }
  EXPECT_EQ(boss->healthPointBoss, 7000);
  EXPECT_EQ(boss->healthPointSlider->value(), 7000.0f);
}

TEST_F(ShippedScene, TheTutorialWalksThroughAPurchaseTheStartSteeringAndTheFirstShot) {
  Load();
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 0);
  EXPECT_EQ(world.prefs.ReadInt("Coins"), 50);
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.Parse("{\"frame\": 2, \"click\": \"/UI/Menu/StartButton\"}\n"  // not yet: ignored
                   "{\"frame\": 4, \"click\": \"/UI/Menu/Shop/Damage\"}\n"
                   "{\"frame\": 10, \"click\": \"/UI/Menu/StartButton\"}\n"
                   "{\"frame\": 90, \"pointer\": \"down\", \"x\": 540, \"y\": 300}\n"
                   "{\"frame\": 92, \"pointer\": \"up\", \"x\": 540, \"y\": 300}\n"
                   "{\"frame\": 260, \"pointer\": \"down\", \"x\": 540, \"y\": 1300}\n"
                   "{\"frame\": 262, \"pointer\": \"up\", \"x\": 540, \"y\": 1300}\n",
                   "tutorial.jsonl", error))
      << error;
  auto* ui = world.scene().FindObjectOfType<game::UIController>();
  for (int frame = 0; frame < 300; ++frame) {
    script.Feed(frame, world.engine);
    world.Step();
    if (frame == 3) {
      EXPECT_FALSE(ui->isStartGame);
    }
    if (frame == 80) {
      EXPECT_EQ(world.engine.time().timeScale, 0.0f);  // step 3 waits for steering
    }
    if (frame == 250) {
      EXPECT_EQ(world.engine.time().timeScale, 0.0f);  // step 4 waits for the shot
    }
  }
  EXPECT_EQ(world.prefs.ReadInt("LevelDamage"), 2);  // the tutorial's purchase
  EXPECT_EQ(world.prefs.ReadInt("TutorialEnd"), 1);
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
}

// Same seed, same input: the same fight, to the last bit of every position.
// Contacts are made only between layers whose contacts some rule of the game reads, or that
// must hold each other up; warriors among themselves and against body parts never touch.
TEST_F(ShippedScene, LayersTouchWhereTheRulesReadContactsAndNowhereElse) {
  Load();
  const PhysicsWorld* physics = PhysicsWorld::Of(world.scene());
  ASSERT_NE(physics, nullptr);
  // These numbers have to agree with the layers the scene gives its objects; a layer moved there
  // must be moved here too.
  constexpr int kGround = 0, kBoss = 8, kWarrior = 9, kParts = 10, kHero = 11, kArrow = 12, kMark = 13, kSpell = 14;
  const struct {
    int a, b;
    bool touch;
    const char* why;
  } pairs[] = {
      {kArrow, kBoss, true, "an arrow damages the boss"},
      {kArrow, kMark, true, "an arrow through a mark doubles its damage"},
      {kArrow, kGround, true, "an arrow sticks in the ground"},
      {kWarrior, kBoss, true, "a warrior at the boss attacks"},
      {kWarrior, kHero, true, "the hero shoves a warrior free"},
      {kWarrior, kGround, true, "a free warrior stands on the ground"},
      {kHero, kSpell, true, "a spell hurts the hero, the hero dodges"},
      {kParts, kGround, true, "a ragdoll falls on the ground"},
      {kWarrior, kWarrior, false, "no rule reads warriors among themselves"},
      {kWarrior, kParts, false, "no rule reads warriors against body parts"},
      {kArrow, kArrow, false, "no rule reads arrows among themselves"},
  };
  // The reason is printed with a failing pair, so it shows which rule of the game a changed layer
  // table would break.
  for (const auto& p : pairs) EXPECT_EQ(physics->LayersCollide(p.a, p.b), p.touch) << p.why;
}

// The arena is chosen in the first frame; the mesh is built once, after it, with its scenery.
TEST_F(ShippedScene, TheNavigationMeshIsBuiltOncePerLoadAfterTheArenaIsChosen) {
  for (int level = 0; level < 4; ++level) {
    // Stored before the load, because the arena is picked from it in the first frame.
    world.prefs.WriteInt("Level", level);
    Load();
    world.Step(3);
    const NavigationSystem* nav = NavigationSystem::Of(world.scene());
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->BuildCount(), 1) << "level " << level;
    // A mesh built once could still be empty, so it must hold something to walk on as well.
    EXPECT_GT(nav->PolygonCount(), 0);
  }
}

// A tap in the very first frame of the scene (a quick second tap on the last screen's button, or
// one that arrives as the app starts) meets the menu set up: FIGHT starts the fight, and the
// health upgrade adds to the stored health and says nothing of coins.
TEST_F(ShippedScene, ATapInTheScenesFirstFrameMeetsTheMenuSetUp) {
  auto centre = [](const char* path) {
    TestWorld looking;
    looking.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    EXPECT_TRUE(looking.engine.LoadSceneNow(0, error)) << error;
    looking.Step();
    return looking.scene().Find(path)->GetComponent<UIRect>()->PixelRect().center();
  };
  auto tapInFirstFrame = [this](Vec2 at) {
    world.engine.input().Push({PointerEvent::Kind::Down, at});
    world.engine.input().Push({PointerEvent::Kind::Up, at});
    world.Step();
  };
  world.prefs.WriteInt("TutorialEnd", 1);
  world.prefs.WriteInt("HealthPointHero", 500);
  world.prefs.WriteInt("Coins", 50);
  Load();
  tapInFirstFrame(centre("/UI/Menu/Shop/Health"));
  world.Step(3);
  EXPECT_EQ(world.prefs.ReadInt("HealthPointHero"), 520);
  EXPECT_EQ(world.prefs.ReadInt("Coins"), 0);
  EXPECT_FALSE(world.scene().Find("/UI/Menu/Shop/Notice")->activeInHierarchy());

  Load();
  tapInFirstFrame(centre("/UI/Menu/StartButton"));
  auto* ui = world.scene().FindObjectOfType<game::UIController>();
  for (int i = 0; i < 120 && !ui->isStartGame; ++i) world.Step();
  EXPECT_TRUE(ui->isStartGame) << "the camera never flew to the fight";
}

// In every arena, a full band of warriors stands where its spawn points put it: no scenery lies
// over them (the crowd would move a warrior out of a rock onto its neighbour).
TEST_F(ShippedScene, EveryArenaLeavesTheWarriorsSpawnPointsClear) {
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    world.prefs.WriteInt("Level", level);
    world.prefs.WriteInt("NumberOfBots", 50);
    Load();
    world.Step(3);
    std::vector<Vec3> spawns;
    for (const SceneObject* o : world.scene().Find("/Arena/Spawns")->children()) spawns.push_back(o->transform().position());
    const auto warriors = world.scene().FindObjectsOfType<game::BotController>();
    ASSERT_EQ(warriors.size(), 50u);
    for (const game::BotController* w : warriors) {
      const Vec3 at = w->transform().position();
      float nearest = 1e9f;
      for (const Vec3& s : spawns) nearest = std::min(nearest, glm::length(glm::vec2(at.x - s.x, at.z - s.z)));
      EXPECT_LT(nearest, 0.01f) << w->gameObject().Path() << " stands at " << at.x << ", " << at.z;
    }
  }
}

// Every move of every boss clip finds the body part it moves under its skin's model: a track
// whose path names no part leaves that part standing still while the attack plays.
TEST_F(ShippedScene, EveryBossClipMovesPartsOfItsSkinsModel) {
  Load();
  const auto* boss = world.scene().FindObjectOfType<game::BossController>();
  ASSERT_NE(boss, nullptr);
  for (const game::OtherSkinsBoss& skin : boss->otherSkinsBoss) {
    const SceneObject* model = skin.avatar.get();
    const AnimatorController* machine = skin.animatorController.get();
    ASSERT_TRUE(model && machine);
    for (const AnimatorState& state : machine->states) {
      const AnimationClip* clip = state.clip.get();
      if (!clip) continue;
      for (const ClipTrack& track : clip->tracks) {
        const SceneObject* part = model;
        for (size_t start = 0; part && start < track.path.size();) {
          const size_t slash = std::min(track.path.find('/', start), track.path.size());
          part = part->FindChild(std::string_view(track.path).substr(start, slash - start));
          start = slash + 1;
        }
        EXPECT_NE(part, nullptr) << clip->name << " moves \"" << track.path << "\", which " << model->Path() << " has not";
      }
    }
  }
}

// The fire ray and the puddle show when they hurt: drawn small while they are still harmless
// (from the frame they appear in), at full size while they hurt, and shrinking away at the end
// of their life rather than vanishing at full size.
TEST_F(ShippedScene, SpellsThatArmLaterLookHarmlessUntilTheyHurtAndShrinkAwayBeforeTheyGo) {
  Load();
  world.Step();
  const struct {
    const char* spell;
    const char* drawn;  // the child that shows it
  } spells[] = {{"FireRay", "Beam"}, {"Puddle", "Pool"}};
  for (const auto& s : spells) {
    SCOPED_TRACE(s.spell);
    Ref<SceneObject> cast(&world.scene().Instantiate(*world.scene().FindTemplate(s.spell), Vec3(0.0f), Identity()));
    const auto* rules = cast->GetComponent<game::RepeatingSpell>();
    ASSERT_TRUE(rules && cast->FindChild(s.drawn));
    // Within a frame of the moment it arms, either look will do.
    const float armsAt = rules->delayFirstDamage - 1.0f / 60.0f, fullUntil = rules->timeToDestroySpell - 0.5f;
    float size = cast->FindChild(s.drawn)->transform().localScale.x;
    EXPECT_LE(size, 0.5f) << "the frame it appears in draws it at full size";
    float age = 0.0f;
    bool armed = false;
    for (int frame = 0; cast && frame < 1000; ++frame) {
      world.Step();
      if (!cast) break;
      const bool hurts = cast->GetComponent<Collider>()->enabled();
      size = cast->FindChild(s.drawn)->transform().localScale.x;
      age += world.engine.time().deltaTime;
      if (!hurts && age < armsAt) {
        EXPECT_LE(size, 0.9f) << "harmless at " << age << " s, yet drawn at full size";
      } else if (hurts && age < fullUntil) {
        EXPECT_GE(size, 0.99f) << "hurting at " << age << " s, yet drawn small";
      }
      armed = armed || hurts;
    }
    EXPECT_TRUE(armed);
    EXPECT_FALSE(cast) << "it outlived its lifetime";
    EXPECT_LE(size, 0.2f) << "its last frame was drawn at size " << size;
  }
}

// The golem stands its full height while it can hit, and goes back into the ground before it is
// removed rather than vanishing where it stands.
TEST_F(ShippedScene, TheGolemSinksBackIntoTheGroundBeforeItGoes) {
  Load();
  world.Step();
  const SceneObject& cast = *world.scene().FindTemplate("GolemRise");
  const float height = cast.GetComponent<MeshRenderer>()->size.y, rest = cast.GetComponent<MeshRenderer>()->offset.y;
  Ref<SceneObject> golem(&world.scene().Instantiate(cast, Vec3(0.0f), Identity()));
  const MeshRenderer* body = golem->GetComponent<MeshRenderer>();
  float top = height, age = 0.0f;
  bool hit = false;
  for (int frame = 0; golem && frame < 1000; ++frame) {
    world.Step();
    if (!golem) break;
    age += world.engine.time().deltaTime;
    top = body->offset.y - rest + height;  // how high its drawn top stands above the ground
    if (golem->GetComponent<Collider>()->enabled()) {
      hit = true;
      EXPECT_NEAR(top, height, 0.05f) << "it can hit at " << age << " s, yet stands lower";
    }
  }
  EXPECT_TRUE(hit);
  EXPECT_FALSE(golem) << "the golem outlived its lifetime";
  EXPECT_LE(top, 0.25f * height) << "its last frame still stood " << top << " m tall";
}

// A stone lying on the ground and the dragon's burnt ground keep their full size, and shrink away
// before they are removed rather than vanishing where they lie.
TEST_F(ShippedScene, SpellsLeftOnTheGroundShrinkAwayBeforeTheyGo) {
  Load();
  world.Step();
  for (const char* spell : {"Stone", "DragonAttack"}) {
    SCOPED_TRACE(spell);
    // Beside the hero's start, clear of the boss.
    Ref<SceneObject> cast(&world.scene().Instantiate(*world.scene().FindTemplate(spell), Vec3(6, 0, -6), Identity()));
    const MeshRenderer* drawn = cast->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(drawn, nullptr);
    const float fullUntil = cast->GetComponentInChildren<game::Spell>()->timeToDestroySpell - 0.5f;
    float size = 1.0f, age = 0.0f;
    for (int frame = 0; cast && frame < 1000; ++frame) {
      world.Step();
      if (!cast) break;
      age += world.engine.time().deltaTime;
      size = drawn->gameObject().transform().lossyScale().x;
      if (age < fullUntil) {
        EXPECT_GE(size, 0.99f) << "drawn at size " << size << " at " << age << " s";
      }
    }
    EXPECT_FALSE(cast) << "it outlived its lifetime";
    EXPECT_LE(size, 0.2f) << "its last frame was drawn at size " << size;
  }
}

TEST(Determinism, TheSameSeedAndInputGiveTheSameRun) {
  auto run = []() {
    TestWorld world;
    world.engine.random().Seed(99);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    std::string error;
    EXPECT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    app::InputScript script;
    EXPECT_TRUE(
        script.Parse("{\"frame\": 5, \"click\": \"/UI/Menu/StartButton\"}\n"
                     "{\"frame\": 90, \"pointer\": \"down\", \"x\": 500, \"y\": 1500}\n"
                     "{\"frame\": 95, \"pointer\": \"up\", \"x\": 500, \"y\": 1500}\n",
                     "run.jsonl", error));
    for (int frame = 0; frame < 300; ++frame) {
      script.Feed(frame, world.engine);
      world.Step();
      if (frame == 120) world.scene().FindObjectOfType<game::BossController>()->GetDamage(1000);
    }
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float f) {
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    };
    std::vector<SceneObject*> stack(world.scene().roots().begin(), world.scene().roots().end());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      const Vec3 p = o->transform().position();
      const Quat q = o->transform().rotation();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
      for (SceneObject* c : o->children()) stack.push_back(c);
    }
    mix(world.scene().FindObjectOfType<game::BossController>()->healthPointSlider->value());
    mix(world.engine.random().Value());
    return hash;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
