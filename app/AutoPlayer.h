// A bot that plays the shipped game through the same pointer input as a person: it taps the menu's
// buttons, follows the tutorial, drags the joystick on the lower half and taps the upper half at
// the screen points where it sees the boss's body or its weak-point mark. It reads the scene only
// to see what a player sees on the screen (where the boss stands, which window is open).
//
//   aim       taps the boss's body and its marks, steers only when the tutorial asks
//   careless  as aim, and also steers at random moments, often right after a shot
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/Ref.h"

namespace platform {
class Engine;
class Scene;
class SceneObject;
}  // namespace platform

namespace game {
class BossController;
class BotController;
class HeroController;
class HeroMovement;
class MarksController;
class TutorialController;
class UIController;
}  // namespace game

namespace app {

enum class AutoStyle { Aim, Careless };

std::optional<AutoStyle> ParseAutoStyle(const std::string& name);

// What the bot buys in the menu while its coins last (the tutorial's one damage upgrade always):
//   InTurn    damage, health, warriors in turn, from damage again at every visit
//   Balanced  the upgrade with the lowest level, damage first on a tie
//   Damage, Health, Warriors   only that one
//   None      nothing
enum class ShopPolicy { InTurn, Balanced, Damage, Health, Warriors, None };

std::optional<ShopPolicy> ParseShopPolicy(const std::string& name);
const char* ShopPolicyName(ShopPolicy policy);

// One fight as the bot saw it, from the frame the fight started to its end.
struct FightRecord {
  enum class Outcome { Unfinished, Won, Lost };
  Outcome outcome = Outcome::Unfinished;
  int level = 0;  // the stored "Level" when the fight began: the arena
  int skin = 0;   // the boss's skin and its cycle
  int cycle = 0;
  int bossFullHealth = 0;
  int heroFullHealth = 0;
  int damagePerArrow = 0;  // the stored "DamageArrow"
  int warriors = 0;        // the stored "NumberOfBots"
  int coinsBefore = 0;     // when the fight began, after the purchases
  int coinsAfter = 0;      // when the scene reloaded after it (the reward paid)
  double seconds = 0.0;    // game time from the start of the fight to the boss's or the hero's death
  int arrowDamage = 0;     // dealt by arrows (plain and mark hits)
  int warriorDamage = 0;   // the rest of the boss's loss
  int markHits = 0;
  int warriorsDied = 0;
  double longestAttack = 0.0;  // the longest a hero attack stayed open, game seconds
  int heroHealthLeft = 0;
  double lastWarriorStruck = -1.0;  // when the boss last took health from a warrior; -1: never
};

class AutoPlayer {
 public:
  AutoPlayer(AutoStyle style, uint64_t seed);

  // Looks at the running scene and queues this frame's pointer events; call before Engine::Step.
  void BeforeFrame(platform::Engine& engine);
  // Reads what the frame did; call after Engine::Step.
  void AfterFrame(platform::Engine& engine);

  const std::vector<FightRecord>& fights() const { return fights_; }

  ShopPolicy shopPolicy = ShopPolicy::InTurn;

 private:
  void PlayMenu(platform::Engine& engine, platform::Scene& scene);
  void PlayFight(platform::Engine& engine, platform::Scene& scene);
  // The shop button to press next, or nullptr to start the fight.
  const char* NextPurchase(const platform::Engine& engine, bool tutorial) const;
  bool Click(platform::Engine& engine, platform::Scene& scene, const char* path);
  bool Target(platform::Scene& scene, platform::Vec2& screen);
  void Press(platform::Engine& engine, platform::Vec2 at);
  void Release(platform::Engine& engine);
  void MoveTo(platform::Engine& engine, platform::Vec2 at);

  // What the bot looks at, found once per scene rather than every frame: the windows it tells
  // apart and the single instances of the game's parts (still looked up afresh when the one found
  // is gone or hidden, as a plain look-up would, but at most every few frames while none is
  // there: a look-up scans the whole scene).
  template <class T>
  struct Looked {
    platform::Ref<T> ref;
    int64_t searchAt = 0;
  };
  struct Seen {
    platform::Ref<platform::SceneObject> menu, winWindow, loseWindow;
    Looked<game::UIController> ui;
    Looked<game::BossController> boss;
    Looked<game::HeroController> hero;
    Looked<game::HeroMovement> movement;
    Looked<game::TutorialController> tutorial;
    Looked<game::MarksController> marks;
    std::vector<platform::Ref<game::BotController>> warriors;  // gathered when the fight starts
  };
  void See(platform::Scene& scene);

  Seen seen_;
  AutoStyle style_;
  platform::Random random_;
  int64_t frame_ = 0;
  int64_t waitUntil_ = 0;     // no new action before this frame
  int64_t windowSince_ = -1;  // the frame the win or lose window was first seen, while it shows
  static constexpr int64_t kWindowReadFrames = 45;
  enum class Hand { Up, Tapping, Steering } hand_ = Hand::Up;
  int64_t handUntil_ = 0;  // the frame at which the current tap or drag lifts
  platform::Vec2 handAt_{0.0f};
  float steerDirection_ = 1.0f;
  platform::Vec2 steerOrigin_{0.0f};
  int menuClicks_ = 0;
  int coinsAtRound_ = -1;
  bool wasAttacking_ = false;

  // The fight being watched.
  const platform::Scene* watched_ = nullptr;
  bool inFight_ = false;
  bool fightOver_ = false;
  double attackOpenFor_ = 0.0;
  int warriorHealth_ = 0;
  FightRecord current_;
  std::vector<FightRecord> fights_;
};

}  // namespace app
