/*
 * Prepares a fight and plays it frame by frame. The scene text is widened with spawn places and
 * the store is seeded first; then a FightRun loads the text, and repeated calls of Frame carry the
 * bot and the engine through menu and fight. The object pointers are looked up again when the
 * engine's scene changes, since they belong to one scene. The store must be seeded before the
 * first frame, because the stored warrior count decides how many more are spawned.
 */
#include "FightRun.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/GameClasses.h"
#include "game/boss/BossController.h"
#include "game/flow/LevelingHero.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/UIController.h"
#include "game/hazards/Spell.h"
#include "game/hero/ArrowController.h"
#include "game/hero/HeroController.h"
#include "platform/core/ReadFile.h"
#include "platform/engine/EngineClasses.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace fight_bench {

using platform::Vec3;

namespace {

// Searches depth first, an object before its children, and returns the first match or null. The
// pointer leads into the tree itself, so edits through it change the scene.
nlohmann::json* FindNamed(nlohmann::json& objects, const std::string& name) {
  for (auto& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children")) {
      if (auto* found = FindNamed(o["children"], name)) return found;
    }
  }
  return nullptr;
}

// Returns the object that carries the component, not the component: value() hands out a copy of
// the array, so a pointer to an entry would dangle.
nlohmann::json* FindComponent(nlohmann::json& objects, const std::string& cls) {
  for (auto& o : objects) {
    for (auto& c : o.value("components", nlohmann::json::array())) {
      if (c.value("class", "") == cls) return &o;
    }
    if (o.contains("children")) {
      if (auto* found = FindComponent(o["children"], cls)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Returns an empty string when the file cannot be read or the scene lacks the spawns or the shop.
// With no more warriors than shipped places, nothing is added.
std::string ArenaSceneFor(const std::string& shippedPath, int warriors) {
  std::string text, error;
  if (!platform::ReadInputFile(shippedPath, text, error)) return {};
  nlohmann::json scene = nlohmann::json::parse(text);
  nlohmann::json* spawns = FindNamed(scene["objects"], "Spawns");
  nlohmann::json* shop = FindComponent(scene["objects"], "LevelingHero");
  if (!spawns || !shop) return {};
  nlohmann::json& places = (*spawns)["children"];
  nlohmann::json* leveling = nullptr;
  // Looked up again by reference, so that the loop below can append to the component's own list.
  for (auto& c : (*shop)["components"]) {
    if (c["class"] == "LevelingHero") leveling = &c;
  }
  // More places between the shipped rows (ten to a row, 1.2 m apart), half a step off.
  const int shipped = static_cast<int>(places.size());
  // With 60 shipped places, i = 73 gives k = 13: column 3 of the second added row, at x = -1.2, z
  // = -14.8. Copying place 0 keeps its other fields.
  for (int i = shipped; i < warriors; ++i) {
    const int k = i - shipped;
    nlohmann::json place = places[0];
    place["name"] = "Spawn" + std::to_string(i);
    place["position"] = {-4.8 + 1.2 * (k % 10), 0.0, -13.6 - 1.2 * (k / 10)};
    places.push_back(place);
    (*leveling)["botSpawnPlacement"].push_back("/Arena/Spawns/Spawn" + std::to_string(i));
  }
  return scene.dump();
}

void SeedStore(platform::PrefStore& prefs, int warriors, bool heavy) {
  prefs.WriteInt(game::keys::kTutorialEnd, 1);
  // The stored count is capped; Watch spawns what is missing.
  prefs.WriteInt(game::keys::kNumberOfBots, std::min(warriors, game::kMaxNumberOfBots));
  if (heavy) {
    prefs.WriteInt(game::keys::kBossHP, 100000000);
    prefs.WriteInt(game::keys::kHealthPointHero, 100000000);
  }
}

// The scene is loaded after the classes and engine parts are registered. Whether it worked is left
// in ok, with the reason in error. The load generator gets its own seed, one above the engine's
// and bot's.
FightRun::FightRun(platform::PrefStore& prefs, const std::string& sceneText, int warriors, bool heavy, uint64_t seed)
    : engine_(registry_, prefs, seed), bot_(app::AutoStyle::Aim, seed), random_(seed + 1), warriors_(warriors), heavy_(heavy) {
  platform::RegisterEngineClasses(registry_);
  game::RegisterGameClasses(registry_);
  platform::InstallEngineParts(engine_);
  bot_.shopPolicy = app::ShopPolicy::None;
  ok = engine_.LoadSceneText(sceneText, "arena.json", error);
  engine_.SetFrameProfile(&profile);
}

// Does its work once per scene and otherwise returns at once, so Frame and InFight can both call
// it freely.
void FightRun::Watch() {
  if (watched_ == engine_.scene()) return;
  watched_ = engine_.scene();
  platform::Scene& s = scene();
  boss_ = s.FindObjectOfType<game::BossController>();
  hero_ = s.FindObjectOfType<game::HeroController>();
  ui_ = s.FindObjectOfType<game::UIController>();
  fightFrames_ = 0;
  // The store holds at most 99; the rest are spawned as a purchase would, before the first frame.
  auto* shop = s.FindObjectOfType<game::LevelingHero>();
  // Starts where the store ends: with 100 warriors wanted and 99 stored, just i = 99 is spawned.
  // The loop also stops where the spawn places run out.
  const int stored = engine_.prefs().ReadInt(game::keys::kNumberOfBots);
  for (int i = stored; shop && shop->botPrefab && i < warriors_ && i < static_cast<int>(shop->botSpawnPlacement.size()); ++i) {
    if (platform::SceneObject* place = shop->botSpawnPlacement[static_cast<size_t>(i)].get()) {
      s.Instantiate(*shop->botPrefab, place->transform().position(), platform::Identity(), place);
    }
  }
}

// A scene without the boss, the hero or the UI controller counts as not fighting.
bool FightRun::InFight() {
  Watch();
  return ui_ && ui_->isStartGame && boss_ && !boss_->isDead && hero_ && !hero_->isDead;
}

void FightRun::Frame() {
  Watch();
  bot_.BeforeFrame(engine_);
  engine_.Step(kFrame);
  bot_.AfterFrame(engine_);
  // Asked after the step, which may have ended the fight or changed the scene. Spells and arrows
  // added now are first simulated in the next frame.
  if (InFight()) {
    ++fightFrames_;
    if (heavy_) TopUp();
  } else {
    fightFrames_ = 0;
  }
}

// Objects already destroyed but still listed are not counted. The loops count attempts, so a
// missing template or prefab cannot keep them running. With 17 spells live, three more are tried.
void FightRun::TopUp() {
  int spells = 0, arrows = 0;
  for (auto* s : scene().FindObjectsOfType<game::Spell>()) spells += s->IsDestroyed() ? 0 : 1;
  for (auto* a : scene().FindObjectsOfType<game::ArrowController>()) arrows += a->IsDestroyed() ? 0 : 1;
  for (; spells < kHeavySpells; ++spells) SpawnSpell();
  for (; arrows < kHeavyArrows; ++arrows) ShootArrow();
}

// The boss's own spells, placed as the boss places them: at the hero, on the ring the warriors
// stand on, or from the boss.
void FightRun::SpawnSpell() {
  // Puddle stands twice and so gets two turns in six. The turn advances even when the template is
  // not found.
  static const char* kTemplates[] = {"Stone", "Puddle", "FireRay", "GolemRise", "DragonAttack", "Puddle"};
  const char* name = kTemplates[spellTurn_++ % 6];
  platform::SceneObject* t = scene().FindTemplate(name);
  if (!t || !boss_) return;
  const Vec3 boss = boss_->transform().position();
  // A full turn around the boss, 2 to 9 away. Both numbers are drawn for a Stone too, though it
  // lands on the hero, so each kind uses up the same number of draws.
  const float angle = random_.Range(0.0f, 6.2831853f);
  const float radius = random_.Range(2.0f, 9.0f);
  Vec3 at = boss + Vec3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius);
  if (std::string(name) == "Stone" && hero_) at = hero_->transform().position();
  at.y = 0.0f;
  const platform::Quat turn = std::string(name) == "FireRay" ? boss_->transform().rotation() : platform::Identity();
  scene().Instantiate(*t, at, turn, boss_->spellsPlacement.get());
}

// An arrow loosed from the hero's bow: most at the boss, some wide, past the arena's edge.
void FightRun::ShootArrow() {
  if (!hero_ || !hero_->arrowPrefab || !hero_->spawnArrow || !boss_) return;
  const Vec3 from = hero_->spawnArrow->transform().position();
  Vec3 to = boss_->transform().position() + Vec3(random_.Range(-1.5f, 1.5f), random_.Range(1.0f, 4.0f), random_.Range(-1.5f, 1.5f));
  // The wide shot aims at least 2 above the bow, so the vector to normalize cannot have zero
  // length.
  if (random_.Range(0, 3) == 0) to = from + Vec3(random_.Range(-40.0f, 40.0f), random_.Range(2.0f, 10.0f), random_.Range(-40.0f, 40.0f));
  const Vec3 direction = glm::normalize(to - from);
  platform::SceneObject& arrow = scene().Instantiate(*hero_->arrowPrefab, from, platform::LookRotation(direction));
  // The direction has length one, so near and far targets get the same launch speed.
  if (auto* body = arrow.GetComponent<platform::RigidBody>()) body->SetVelocity(direction * hero_->speedArrow);
}

}  // namespace fight_bench
