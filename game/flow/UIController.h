// Runs one fight from the menu to its end: starts the camera's flight to the fight view, frees the
// hero and the warriors when it arrives, and plays the win sequence (window, coin reward counted
// up) or the loss sequence. Both end with a reload of the scene, which brings the next fight.
#pragma once

#include <vector>

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class BotController;
class BotMovement;
class CameraController;
class HeroController;
class LevelController;

class UIController : public platform::Behaviour {
 public:
  static constexpr int kWinReward = 100;
  static constexpr int kCounterStep = 5;
  static constexpr double kCounterTick = 0.05;
  static constexpr double kCoinPictureInterval = 0.2;
  static constexpr float kDelayWin = 2.0f;
  static constexpr float kDelayMoney = 1.0f;
  static constexpr float kDelayLose = 2.0f;
  // After continue or retry, seconds in which the menu takes no tap: the second tap of a double
  // tap on the window's button would land on the shop button under it.
  static constexpr double kMenuDeafAfterReload = 0.3;

  platform::Ref<platform::SceneObject> gameUI;
  platform::Ref<platform::SceneObject> menuUI;
  platform::Ref<platform::SceneObject> loseWindow;
  platform::Ref<platform::SceneObject> marks;
  platform::Ref<platform::SceneObject> canvasBoss;
  platform::Ref<platform::SceneObject> header;
  platform::Ref<platform::TextLabel> coinsText;
  platform::Ref<platform::TextLabel> winCoins;
  platform::Ref<platform::SceneObject> coinObject;
  platform::Ref<platform::SceneObject> winWindow;
  std::vector<platform::Ref<platform::SceneObject>> animationCoinsWin;
  platform::Ref<platform::SceneObject> spellsPlacement;
  platform::Ref<platform::AudioClip> winSound;
  platform::Ref<platform::AudioClip> loseSound;
  platform::Ref<platform::AudioClip> coinSound;  // each step of the count-up

  std::vector<platform::Ref<BotMovement>> _botMovement;
  std::vector<platform::Ref<BotController>> _botController;
  platform::Ref<HeroController> _heroController;
  platform::Ref<LevelController> _levelController;
  platform::Ref<CameraController> _cameraController;
  bool isStartGame = false;
  bool isEnd = false;

  static void Describe(platform::ClassBuilder<UIController>& c);

  void Start() override;
  // A win whose window has not opened yet is saved all the same, at a quit or as the game goes
  // to the background.
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

  void Initialization();
  void InitializationCoinText();
  void StartGame();
  void ActionChangePostion();
  void InitializationBots();
  void WinAction();
  void CelebrateBots();
  void DelayWin();
  void DelayActionMoney();
  void LoseAction();
  void DelayLose();
  void Continue();
  void Restart();
  void CoinCounterIncreaseHeader(int coins, int stepIncrease);
  void CoinCounterDecrease(int coins, platform::TextLabel* textToChange, int stepDecrease);
  platform::Routine CoinCounerIncreaseCoroutineHeader(int increaseCoin, int stepIncrease);
  platform::Routine CoinCounterDecreaseCoroutine(int decreaseCoin, platform::Ref<platform::TextLabel> text, int stepDecrease);
  platform::Routine AnimationCoinsActive();

 private:
  void ReloadScene();
  // The next level, the next boss and the reward, saved together.
  void SaveWin();
  // SaveWin, once, for a win whose window has not opened yet.
  void SavePendingWin();

  // From the boss's death until the win window opens.
  bool winPending_ = false;
  bool winSavedEarly_ = false;  // the pending win was saved before its window opened
};

}  // namespace game
