#include "game/flow/UIController.h"

#include <string>

#include "game/camera/CameraController.h"
#include "game/flow/LevelController.h"
#include "game/flow/PrefKeys.h"
#include "game/hero/HeroController.h"
#include "game/warriors/BotController.h"
#include "game/warriors/BotMovement.h"
#include "platform/audio/Audio.h"
#include "platform/input/PointerInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Graphic.h"

namespace game {

void UIController::Describe(platform::ClassBuilder<UIController>& c) {
  c.Field("gameUI", &UIController::gameUI)
      .Field("menuUI", &UIController::menuUI)
      .Field("loseWindow", &UIController::loseWindow)
      .Field("marks", &UIController::marks)
      .Field("canvasBoss", &UIController::canvasBoss)
      .Field("header", &UIController::header)
      .Field("coinsText", &UIController::coinsText)
      .Field("winCoins", &UIController::winCoins)
      .Field("coinObject", &UIController::coinObject)
      .Field("winWindow", &UIController::winWindow)
      .Field("animationCoinsWin", &UIController::animationCoinsWin)
      .Field("spellsPlacement", &UIController::spellsPlacement)
      .Field("winSound", &UIController::winSound)
      .Field("loseSound", &UIController::loseSound)
      .Field("coinSound", &UIController::coinSound)
      .Operation("InitializationCoinText", &UIController::InitializationCoinText)
      .Operation("StartGame", &UIController::StartGame)
      .Operation("ActionChangePostion", &UIController::ActionChangePostion)
      .Operation("InitializationBots", &UIController::InitializationBots)
      .Operation("WinAction", &UIController::WinAction)
      .Operation("CelebrateBots", &UIController::CelebrateBots)
      .Operation("DelayWin", &UIController::DelayWin)
      .Operation("DelayActionMoney", &UIController::DelayActionMoney)
      .Operation("LoseAction", &UIController::LoseAction)
      .Operation("DelayLose", &UIController::DelayLose)
      .Operation("Continue", &UIController::Continue)
      .Operation("Restart", &UIController::Restart)
      .Operation("AnimationCoinsActive", &UIController::AnimationCoinsActive);
}

void UIController::Start() {
  // Sixty frames a second, not tied to the display's refresh.
  engine().time().vSyncCount = 0;
  engine().time().targetFrameRate = 60;
  Initialization();
  InitializationCoinText();
}

void UIController::Initialization() {
  // A lookup may find nothing, so these references are tested at each use and the step that needs
  // one is skipped.
  _heroController = FindObjectOfType<HeroController>();
  _levelController = FindObjectOfType<LevelController>();
  _cameraController = FindObjectOfType<CameraController>();
  // Gathered once: warriors bought later in this scene are not among them.
  _botMovement.clear();
  for (BotMovement* m : FindObjectsOfType<BotMovement>()) _botMovement.emplace_back(m);
  // Both lists are emptied before they are filled, so a repeated call does not enter a warrior
  // twice.
  _botController.clear();
  for (BotController* b : FindObjectsOfType<BotController>()) _botController.emplace_back(b);
}

void UIController::InitializationCoinText() {
  // Shows the coins as stored at this moment; a later change appears when this runs again or a
  // count-up writes the label.
  if (platform::TextLabel* label = coinsText.get()) label->text = std::to_string(Prefs().ReadInt(keys::kCoins));
}

void UIController::StartGame() {
  // While the tutorial is unfinished gameUI is not shown here; the tutorial's third step shows it.
  if (Prefs().ReadInt(keys::kTutorialEnd) == 1) platform::SetActive(gameUI, true);
  if (CameraController* camera = _cameraController.get()) camera->StartChangedPostionCamera();
  platform::SetActive(menuUI, false);
  platform::SetActive(canvasBoss, true);
  platform::SetActive(header, false);
}

void UIController::ActionChangePostion() {
  // StartGame does not call this itself, so the warriors have no target from here until the call
  // comes.
  isStartGame = true;
  InitializationBots();
}

void UIController::InitializationBots() {
  for (const auto& m : _botMovement) {
    if (BotMovement* movement = m.get()) movement->SetTarget();
  }
}

void UIController::WinAction() {
  winPending_ = true;
  CelebrateBots();
  platform::SetActive(marks, false);
  platform::SetActive(spellsPlacement, false);
  Invoke<&UIController::DelayWin>(kDelayWin);
}

void UIController::CelebrateBots() {
  for (const auto& b : _botController) {
    if (BotController* bot = b.get()) bot->Win();
  }
}

void UIController::DelayWin() {
  if (HeroController* hero = _heroController.get()) hero->Win();
  winPending_ = false;
  // Saved already when the game went to the background in the meantime.
  if (!winSavedEarly_) SaveWin();
  winSavedEarly_ = false;
  Invoke<&UIController::DelayActionMoney>(kDelayMoney);
  platform::SetActive(coinObject, true);
  platform::SetActive(gameUI, false);
  platform::SetActive(winWindow, true);
  engine().audio().PlayOneShot(winSound.get());
  platform::SetActive(header, true);
}

void UIController::SaveWin() {
  platform::PrefBatch batch(Prefs());
  if (LevelController* level = _levelController.get()) level->ChangeLevel();
  Prefs().WriteInt(keys::kSkinBoss, SaturatedAdd(Prefs().ReadInt(keys::kSkinBoss), 1));
  // The reward is the player's from here on, saved with the advance; the count-up only shows it.
  Prefs().WriteInt(keys::kCoins, SaturatedAdd(Prefs().ReadInt(keys::kCoins), kWinReward));
}

void UIController::OnApplicationQuit() { SavePendingWin(); }

void UIController::OnApplicationPause(bool paused) {
  // A game in the background may be closed there without a word (a phone does so, and a page
  // closed or reloaded draws no frame more): a win whose window has not opened yet is saved now.
  if (paused) SavePendingWin();
}

void UIController::SavePendingWin() {
  // The boss fell in the last moments before the game quit or went away: the win is the player's,
  // saved once; its window still opens in its time if the game goes on.
  if (!winPending_ || winSavedEarly_) return;
  winSavedEarly_ = true;
  SaveWin();
}

void UIController::DelayActionMoney() {
  StartRoutine(AnimationCoinsActive());
  // The two counters take the same amount and step, so they move together: 100 in steps of 5 gives
  // 21 values, about a second at 0.05 seconds each.
  StartRoutine(CoinCounerIncreaseCoroutineHeader(kWinReward, kCounterStep));
  StartRoutine(CoinCounterDecreaseCoroutine(kWinReward, winCoins, kCounterStep));
}

void UIController::LoseAction() {
  platform::SetActive(marks, false);
  Invoke<&UIController::DelayLose>(kDelayLose);
}

void UIController::DelayLose() {
  // The level changes after a loss too, but the boss skin and the coins are not written here.
  if (LevelController* level = _levelController.get()) level->ChangeLevel();
  platform::SetActive(gameUI, false);
  platform::SetActive(loseWindow, true);
  engine().audio().PlayOneShot(loseSound.get());
}

void UIController::ReloadScene() {
  engine().input().HoldWidgetsUntil(engine().time().unscaledTime + kMenuDeafAfterReload);
  engine().LoadScene(engine().activeSceneIndex());
}

void UIController::Continue() {
  // A press before the countdown has ended is ignored. DelayLose starts no countdown, so leaving
  // after a loss without depending on isEnd goes through Restart.
  if (isEnd) ReloadScene();
}

void UIController::Restart() { ReloadScene(); }

// Changes the label only: the caller must have added the coins to the store beforehand, or the
// count starts too low.
void UIController::CoinCounterIncreaseHeader(int coins, int stepIncrease) {
  StartRoutine(CoinCounerIncreaseCoroutineHeader(coins, stepIncrease));
}

// Besides counting the label down this sets isEnd when it finishes, so any countdown started here
// also unlocks Continue.
void UIController::CoinCounterDecrease(int coins, platform::TextLabel* textToChange, int stepDecrease) {
  StartRoutine(CoinCounterDecreaseCoroutine(coins, textToChange, stepDecrease));
}

platform::Routine UIController::CoinCounerIncreaseCoroutineHeader(int increaseCoin, int stepIncrease) {
  // The store already holds the reward: the header counts up to it from what it was before.
  // Counted in 64 bits: near the top of the 32-bit range the count still ends.
  const int64_t to = Prefs().ReadInt(keys::kCoins);
  // With 150 stored and 100 of it new, the label runs 50, 55 and so on to 150. The step must be
  // above 0, or the loop never ends.
  for (int64_t i = to - increaseCoin; i <= to; i += stepIncrease) {
    if (platform::TextLabel* label = coinsText.get()) label->text = std::to_string(i);
    engine().audio().PlayOneShot(coinSound.get());
    co_await platform::Wait(kCounterTick);
  }
  // Needed when the step does not divide the amount: 100 by 30 from 50 shows 50, 80, 110 and 140,
  // and this line brings it to 150.
  if (platform::TextLabel* label = coinsText.get()) label->text = std::to_string(to);
}

platform::Routine UIController::CoinCounterDecreaseCoroutine(int decreaseCoin, platform::Ref<platform::TextLabel> text,
                                                             int stepDecrease) {
  // The step must be positive, and must divide the amount for the label to end on 0, since nothing
  // is written after the loop.
  for (int i = decreaseCoin; i >= 0; i -= stepDecrease) {
    if (platform::TextLabel* label = text.get()) label->text = std::to_string(i);
    co_await platform::Wait(kCounterTick);
  }
  // Set after the wait that follows the last value, so the player sees the finished count before
  // Continue works.
  isEnd = true;
}

platform::Routine UIController::AnimationCoinsActive() {
  // Copied: the list is configuration and stays as it is while this runs.
  const std::vector<platform::Ref<platform::SceneObject>> coins = animationCoinsWin;
  for (const auto& coin : coins) {
    // The wait comes after the picture, so the first one shows at once and the fourth about 0.6
    // seconds later.
    platform::SetActive(coin, true);
    co_await platform::Wait(kCoinPictureInterval);
  }
}

}  // namespace game
