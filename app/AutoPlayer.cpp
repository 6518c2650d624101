/*
 * Plays the game by queueing pointer events and writes down the fights it sees. BeforeFrame
 * chooses what the finger does this frame: finish a tap or drag, wait, work the menu, leave a
 * result window or act in the fight. AfterFrame then reads the scene that the step left behind and
 * fills the current record. Both share the frame counter, the cached look-ups in seen_ and the
 * fight flags, so they must run in turn around a single engine step. A changed scene pointer marks
 * a reload and resets most of that state.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "game/boss/BossController.h"
#include "game/camera/DamageTextBossController.h"
#include "game/flow/LevelingHero.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/TutorialController.h"
#include "game/flow/UIController.h"
#include "game/hazards/MarksController.h"
#include "game/hero/HeroController.h"
#include "game/hero/HeroMovement.h"
#include "game/warriors/BotController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"

namespace app {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kStartButton = "/UI/Menu/StartButton";
// NextPurchase relies on this order: InTurn steps through it by index, and Balanced lines its
// levels up with it.
constexpr const char* kShopButtons[] = {"/UI/Menu/Shop/Damage", "/UI/Menu/Shop/Health", "/UI/Menu/Shop/Warriors"};
constexpr const char* kContinueButton = "/UI/WinWindow/ContinueButton";
constexpr const char* kRestartButton = "/UI/LoseWindow/RestartButton";

// An empty reference counts as hidden, so a scene without one of the windows is handled like one
// where it is closed.
bool Shown(const platform::Ref<platform::SceneObject>& window) {
  const platform::SceneObject* o = window.get();
  return o && o->activeInHierarchy();
}

// The single active instance of T, as Scene::FindObjectOfType finds it, from the one seen before
// while it is still there and shown.
template <class T, class Looked>
T* Single(platform::Scene& scene, Looked& seen, int64_t frame) {
  T* t = seen.ref.get();
  if (t && !t->IsDestroyed() && t->gameObject().activeInHierarchy()) return t;
  // The delay applies just when nothing is held: a search that fails at frame 100 is repeated from
  // frame 115. An object that is held but hidden or destroyed leads to a new search at once.
  if (!t && frame < seen.searchAt) return nullptr;
  t = scene.FindObjectOfType<T>();
  seen.ref = t;
  seen.searchAt = frame + 15;
  return t;
}

// The warriors seen at the start of the fight that are still there and shown.
template <class F>
void ForEachWarrior(const std::vector<platform::Ref<game::BotController>>& warriors, F f) {
  for (const auto& ref : warriors) {
    const game::BotController* w = ref.get();
    if (w && !w->IsDestroyed() && w->gameObject().activeInHierarchy()) f(*w);
  }
}

// The shown parts of the boss's body: the objects under it that carry a sphere collider.
void CollectBodyParts(const platform::SceneObject& object, std::vector<Vec3>& out) {
  // A hidden object cuts off its whole subtree, so parts below it are not offered as targets.
  if (!object.activeInHierarchy()) return;
  if (object.GetComponent<platform::SphereCollider>()) out.push_back(object.transform().position());
  for (const platform::SceneObject* child : object.children()) CollectBodyParts(*child, out);
}

}  // namespace

std::optional<AutoStyle> ParseAutoStyle(const std::string& name) {
  if (name == "aim") return AutoStyle::Aim;
  if (name == "careless") return AutoStyle::Careless;
  return std::nullopt;
}

namespace {

// One table serves both directions, so a name that ParseShopPolicy accepts is the one
// ShopPolicyName gives back. A new policy needs a row here.
constexpr std::pair<ShopPolicy, const char*> kPolicyNames[] = {
    {ShopPolicy::InTurn, "in-turn"}, {ShopPolicy::Balanced, "balanced"}, {ShopPolicy::Damage, "damage"},
    {ShopPolicy::Health, "health"},  {ShopPolicy::Warriors, "warriors"}, {ShopPolicy::None, "none"}};

}  // namespace

std::optional<ShopPolicy> ParseShopPolicy(const std::string& name) {
  for (const auto& [policy, text] : kPolicyNames) {
    if (name == text) return policy;
  }
  return std::nullopt;
}

const char* ShopPolicyName(ShopPolicy policy) {
  for (const auto& [p, text] : kPolicyNames) {
    if (p == policy) return text;
  }
  return "";
}

// PlayProgression gives the same seed to the engine and the bot; the xor makes the bot's generator
// start from a different value, still fixed by the seed.
AutoPlayer::AutoPlayer(AutoStyle style, uint64_t seed) : style_(style), random_(seed ^ 0x5eedb07ull) {}

// Puts the finger down but leaves hand_ alone. The caller must set hand_ and handUntil_ too, or
// BeforeFrame will not lift the finger.
void AutoPlayer::Press(platform::Engine& engine, Vec2 at) {
  engine.input().Push({platform::PointerEvent::Kind::Down, at});
  handAt_ = at;
}

void AutoPlayer::MoveTo(platform::Engine& engine, Vec2 at) {
  engine.input().Push({platform::PointerEvent::Kind::Move, at});
  handAt_ = at;
}

// The Up event goes to handAt_, the last place Press or MoveTo put the finger, so a drag ends
// where it was dragged to.
void AutoPlayer::Release(platform::Engine& engine) {
  engine.input().Push({platform::PointerEvent::Kind::Up, handAt_});
  hand_ = Hand::Up;
}

// Queues Down and Up together, so hand_ stays Up and no later release is needed. False means the
// widget is absent, hidden or has no rectangle; callers then set no wait and can try again on a
// later frame.
bool AutoPlayer::Click(platform::Engine& engine, platform::Scene& scene, const char* path) {
  platform::SceneObject* o = scene.Find(path);
  platform::UIRect* rect = o && o->activeInHierarchy() ? o->GetComponent<platform::UIRect>() : nullptr;
  if (!rect) return false;
  const Vec2 centre = rect->PixelRect().center();
  engine.input().Push({platform::PointerEvent::Kind::Down, centre});
  engine.input().Push({platform::PointerEvent::Kind::Up, centre});
  handAt_ = centre;
  return true;
}

void AutoPlayer::BeforeFrame(platform::Engine& engine) {
  ++frame_;
  platform::Scene* scene = engine.scene();
  if (!scene) return;
  // The first scene comes through here as well, since watched_ starts null. A fight cut short by
  // the reload is kept with its default outcome, Unfinished.
  if (scene != watched_) {
    // A reload: whatever the finger held is gone with the old scene's widgets.
    if (inFight_ && !fightOver_) fights_.push_back(current_);
    watched_ = scene;
    // Must come before any window is tested, because the references in seen_ still point into the
    // old scene.
    See(*scene);
    inFight_ = false;
    fightOver_ = false;
    hand_ = Hand::Up;
    waitUntil_ = frame_ + 20;
    menuClicks_ = 0;
    return;
  }
  // While the finger is down nothing else is decided; a second press would overlap the first.
  if (hand_ != Hand::Up) {
    if (frame_ >= handUntil_) {
      Release(engine);
      // The larger value wins, so a longer pause chosen by PlayFight survives. A tap at frame 100
      // with a pause of 12 lifts at 102 and still waits until 112, not 104.
      waitUntil_ = std::max(waitUntil_, frame_ + 2);
    } else if (hand_ == Hand::Steering) {
      MoveTo(engine, Vec2(steerOrigin_.x + steerDirection_ * 120.0f, steerOrigin_.y));
    }
    return;
  }
  if (frame_ < waitUntil_) return;
  const bool lost = Shown(seen_.loseWindow);
  const bool won = !lost && Shown(seen_.winWindow);
  // Clearing the mark while neither window shows makes the reading time start afresh for the next
  // one.
  if (!lost && !won) windowSince_ = -1;
  if (Shown(seen_.menu)) {
    PlayMenu(engine, *scene);
  } else if (lost || won) {
    // A person reads the window for a moment before tapping on.
    if (windowSince_ < 0) windowSince_ = frame_;
    // A window first seen at frame 200 is clicked from frame 245 on.
    if (frame_ < windowSince_ + kWindowReadFrames) return;
    // The lose window before the win window: when the warriors won after the hero fell, both
    // show, the lose window on top.
    if (Click(engine, *scene, lost ? kRestartButton : kContinueButton)) waitUntil_ = frame_ + 30;
  } else {
    PlayFight(engine, *scene);
  }
}

const char* AutoPlayer::NextPurchase(const platform::Engine& engine, bool tutorial) const {
  // The tutorial asks for the damage upgrade, whatever the policy.
  if (tutorial) return kShopButtons[0];
  const auto bought = [&](const char* key) { return engine.prefs().ReadInt(key); };
  // At the cap the Warriors policy has nothing left to buy and returns nullptr, which makes
  // PlayMenu go on to the start button.
  const bool warriorsFull = bought(game::keys::kNumberOfBots) >= game::LevelingHero::kWarriorCap;
  switch (shopPolicy) {
    // Counts 0, 1, 2, 3 give damage, health, warriors, damage. The cap is not looked at here;
    // PlayMenu tests whether the button can be pressed.
    case ShopPolicy::InTurn: return kShopButtons[menuClicks_ % 3];
    case ShopPolicy::Damage: return kShopButtons[0];
    case ShopPolicy::Health: return kShopButtons[1];
    case ShopPolicy::Warriors: return warriorsFull ? nullptr : kShopButtons[2];
    case ShopPolicy::None: return nullptr;
    case ShopPolicy::Balanced: break;
  }
  // The full warrior upgrade gets the largest int so that it loses to any lower level. min_element
  // returns the first of equals: levels 3, 2, 2 give index 1, health.
  const int levels[] = {bought(game::keys::kLevelDamage), bought(game::keys::kLevelHP),
                        warriorsFull ? INT32_MAX : bought(game::keys::kLevelWarrior)};
  return kShopButtons[std::min_element(std::begin(levels), std::end(levels)) - std::begin(levels)];
}

void AutoPlayer::See(platform::Scene& scene) {
  // Starting from an empty Seen also sets the searchAt values to 0, so the first look-up in the
  // new scene is not held back.
  seen_ = Seen{};
  seen_.menu = scene.Find("/UI/Menu");
  seen_.winWindow = scene.Find("/UI/WinWindow");
  seen_.loseWindow = scene.Find("/UI/LoseWindow");
}

// Makes at most one purchase per call and relies on BeforeFrame to call again after the wait. When
// no purchase is tried or possible it presses the start button, apart from InTurn, which may first
// try its other buttons.
void AutoPlayer::PlayMenu(platform::Engine& engine, platform::Scene& scene) {
  // Spend the coins first, one button at a time, until a whole round of the shop buys nothing.
  const auto* shop = scene.FindObjectOfType<game::LevelingHero>();
  const int coins = engine.prefs().ReadInt(game::keys::kCoins);
  const bool tutorial = engine.prefs().ReadInt(game::keys::kTutorialEnd) == 0;
  const char* path = NextPurchase(engine, tutorial);
  // The count includes presses that failed, and its limit of 120 keeps a menu visit from going on
  // without end.
  if (path && shop && coins >= shop->costLeveling && menuClicks_ < 3 * 40) {
    ++menuClicks_;
    const platform::SceneObject* o = scene.Find(path);
    const auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
    if (button && button->interactable && Click(engine, scene, path)) {
      waitUntil_ = frame_ + 10;
      // With the count at its limit the next call skips the shop and presses start.
      if (tutorial) menuClicks_ = 3 * 40;  // the tutorial asks for a single purchase
      return;
    }
    // A button that cannot be pressed passes the turn to the next one. With three dead buttons and
    // 500 coins from count 0, counts 1 and 2 return here and store 500; count 3 ends the round
    // with the coins unchanged and falls through to the start button.
    if (shopPolicy == ShopPolicy::InTurn && (menuClicks_ % 3 != 0 || coins != coinsAtRound_)) {
      coinsAtRound_ = coins;
      return;
    }
  }
  if (Click(engine, scene, kStartButton)) waitUntil_ = frame_ + 30;
}

// Picks a world point on the boss and projects it to the screen. False leaves screen untouched,
// and PlayFight then skips the tap for this frame.
bool AutoPlayer::Target(platform::Scene& scene, Vec2& screen) {
  const platform::Camera* camera = platform::Camera::Main(scene);
  const auto* boss = Single<game::BossController>(scene, seen_.boss, frame_);
  if (!camera || !boss) return false;
  // A mark, when one shows, is the best place to hit; otherwise a part of the boss's body.
  const auto* marks = Single<game::MarksController>(scene, seen_.marks, frame_);
  const platform::SceneObject* mark = marks ? marks->mark.get() : nullptr;
  Vec3 world;
  // The draw is made just when a mark shows; if it fails, the aim falls back to the body parts.
  if (mark && mark->activeInHierarchy() && random_.Value() < 0.7f) {
    world = mark->transform().position();
  } else {
    std::vector<Vec3> parts;
    CollectBodyParts(boss->gameObject(), parts);
    if (parts.empty()) return false;
    // The index stays in range as long as the integer Range leaves out its upper bound, since
    // parts.size() is one past the end.
    world = parts[static_cast<size_t>(random_.Range(0, static_cast<int>(parts.size())))];
    world += Vec3(random_.Range(-0.4f, 0.4f), random_.Range(-0.4f, 0.4f), 0.0f);
  }
  const Vec3 p = camera->WorldToScreenPoint(world);
  // A depth of zero or less is not in front of the camera, so its x and y are no place to tap.
  if (p.z <= 0.0f) return false;
  screen = Vec2(p.x, p.y);
  return true;
}

void AutoPlayer::PlayFight(platform::Engine& engine, platform::Scene& scene) {
  const auto* hero = Single<game::HeroController>(scene, seen_.hero, frame_);
  const auto* movement = Single<game::HeroMovement>(scene, seen_.movement, frame_);
  const auto* tutorial = Single<game::TutorialController>(scene, seen_.tutorial, frame_);
  const auto* ui = Single<game::UIController>(scene, seen_.ui, frame_);
  // The tutorial is not required here, because a fight can run without one.
  if (!hero || !movement || !ui || !ui->isStartGame || hero->isDead) return;
  const platform::PointerInput& input = engine.input();
  const float w = static_cast<float>(input.screenWidth());
  const float h = static_cast<float>(input.screenHeight());

  // Starts a drag low on the screen and leaves the rest to BeforeFrame, which moves the finger 120
  // pixels sideways and lifts it after the given number of frames. On a 1000 by 2000 screen the
  // start lies between x 300 and 700 and y 200 and 700.
  auto steer = [&](int frames) {
    steerOrigin_ = Vec2(w * random_.Range(0.3f, 0.7f), h * random_.Range(0.1f, 0.35f));
    steerDirection_ = random_.Value() < 0.5f ? -1.0f : 1.0f;
    Press(engine, steerOrigin_);
    hand_ = Hand::Steering;
    handUntil_ = frame_ + frames;
  };

  // The tutorial's steering step waits for a finger on the joystick.
  if (tutorial && tutorial->isStartThirdStep && engine.prefs().ReadInt(game::keys::kTutorialEnd) == 0 &&
      engine.time().timeScale == 0.0f) {
    // The hold is counted in the bot's own frames, so it ends even while the time scale is 0.
    steer(20);
    return;
  }
  if (!movement->isCloseToBoss) return;

  const bool attacking = hero->isAttack;
  // True on the frame where an attack is first seen open, not for its whole length. wasAttacking_
  // has to be updated before the returns below, or the same attack would look new again.
  const bool shotJustStarted = attacking && !wasAttacking_;
  wasAttacking_ = attacking;
  if (style_ == AutoStyle::Careless) {
    const bool afterShot = shotJustStarted && random_.Value() < 0.5f;
    // At 60 frames a second, 1/120 per frame comes to about one drag in two seconds of frames that
    // get this far.
    if (afterShot || random_.Value() < 1.0f / 120.0f) {
      steer(random_.Range(10, 90));
      return;
    }
  }
  if (!hero->isCanToAttack || attacking) return;
  Vec2 at;
  if (!Target(scene, at)) return;
  // The lower half belongs to the joystick, so a low target is lifted just over the middle: on a
  // screen 1000 high, y 430 becomes 502.
  at.y = std::max(at.y, h * 0.5f + 2.0f);
  Press(engine, at);
  hand_ = Hand::Tapping;
  handUntil_ = frame_ + 2;
  waitUntil_ = frame_ + random_.Range(4, 16);  // a person's reaction before the next tap
}

void AutoPlayer::AfterFrame(platform::Engine& engine) {
  platform::Scene* scene = engine.scene();
  // If the step reloaded the scene, seen_ still belongs to the old one. BeforeFrame has to take in
  // the new scene before anything is read from it.
  if (!scene || scene != watched_) return;
  const auto* ui = Single<game::UIController>(*scene, seen_.ui, frame_);
  const auto* boss = Single<game::BossController>(*scene, seen_.boss, frame_);
  const auto* hero = Single<game::HeroController>(*scene, seen_.hero, frame_);
  if (!ui || !boss || !hero) return;
  if (!inFight_ && ui->isStartGame) {
    inFight_ = true;
    fightOver_ = false;
    current_ = FightRecord{};
    const platform::PrefStore& prefs = engine.prefs();
    current_.level = prefs.ReadInt(game::keys::kLevel);
    current_.skin = prefs.ReadInt(game::keys::kSkinBoss);
    current_.cycle = prefs.ReadInt(game::keys::kCycleSkin);
    // Read on the first frame that shows the fight started; the boss's loss at the end is measured
    // from this value.
    current_.bossFullHealth = boss->healthPointBoss;
    current_.heroFullHealth = hero->healthPointHero;
    current_.damagePerArrow = prefs.ReadInt(game::keys::kDamageArrow);
    current_.warriors = prefs.ReadInt(game::keys::kNumberOfBots);
    current_.coinsBefore = prefs.ReadInt(game::keys::kCoins);
    attackOpenFor_ = 0.0;
    // Marks that there is no earlier reading, so the first sum is not taken for a loss.
    warriorHealth_ = -1;
    // Warriors join in the menu only, before the fight.
    seen_.warriors.clear();
    for (game::BotController* warrior : scene->FindObjectsOfType<game::BotController>()) seen_.warriors.emplace_back(warrior);
  }
  // The reward comes a few seconds after the end; the last reading before the reload counts.
  if (fightOver_ && !fights_.empty()) fights_.back().coinsAfter = engine.prefs().ReadInt(game::keys::kCoins);
  // The coin reading above has to stay ahead of this return, since it is wanted exactly when the
  // fight is over.
  if (!inFight_ || fightOver_) return;
  const double dt = engine.time().deltaTime;
  current_.seconds += dt;
  // Falls back to 0 when the attack closes, so longestAttack measures one unbroken attack and not
  // a sum.
  attackOpenFor_ = hero->isAttack ? attackOpenFor_ + dt : 0.0;
  current_.longestAttack = std::max(current_.longestAttack, attackOpenFor_);
  int warriorHealth = 0;
  // Clamping at 0 keeps a warrior at -10 from hiding 10 points of another's health.
  ForEachWarrior(seen_.warriors, [&](const game::BotController& w) { warriorHealth += std::max(0, w.healtPoint); });
  if (warriorHealth_ >= 0 && warriorHealth < warriorHealth_) current_.lastWarriorStruck = current_.seconds;
  warriorHealth_ = warriorHealth;
  if (!boss->isDead && !hero->isDead) return;
  fightOver_ = true;
  // When both die in the same frame, the fight counts as won.
  current_.outcome = boss->isDead ? FightRecord::Outcome::Won : FightRecord::Outcome::Lost;
  current_.heroHealthLeft = std::max(0, hero->healthPointHero);
  if (const auto* numbers = scene->FindObjectOfType<game::DamageTextBossController>()) {
    current_.arrowDamage = numbers->damageShown;
    current_.markHits = numbers->markHits;
  }
  // A boss that began with 500 and stands at -20 lost 500; with 350 from arrows, the warriors get
  // 150. The clamp below covers arrow numbers that add up to more than the boss had.
  const int lost = current_.bossFullHealth - std::max(0, boss->healthPointBoss);
  current_.warriorDamage = std::max(0, lost - current_.arrowDamage);
  ForEachWarrior(seen_.warriors, [&](const game::BotController& w) { current_.warriorsDied += w.isDead ? 1 : 0; });
  // Stored as a copy; later frames reach it through fights_.back() to update coinsAfter until the
  // reload.
  fights_.push_back(current_);
}

}  // namespace app
