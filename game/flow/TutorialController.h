// The first-run tutorial: one purchase, the start of the fight, steering and the first shot, with a
// finger hint at each step; buttons not to be pressed yet are switched off, and time stands still
// while it waits for the player to steer or to shoot.
#pragma once

#include <vector>

#include "platform/engine/Forward.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class HeroMovement;
class LevelingHero;

class TutorialController : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::Button>> buttonToDeactiveFirst;
  platform::Ref<platform::Button> buttonToActiveFirst;
  platform::Ref<platform::SceneObject> fingerFirstStep;
  std::vector<platform::Ref<platform::Button>> buttonToDeactiveSecond;
  platform::Ref<platform::Button> buttonToActiveSecond;
  platform::Ref<platform::SceneObject> fingerSecondStep;
  platform::Ref<platform::SceneObject> fingerThirdStep;
  platform::Ref<platform::SceneObject> gameUI;
  platform::Ref<platform::SceneObject> fingerFourthStep;
  platform::Ref<platform::SceneObject> tutorialObjectsUI;
  platform::Ref<LevelingHero> _levelingHero;
  platform::Ref<HeroMovement> _heroMovement;
  bool isStartThirdStep = false;
  bool isStartFourthtep = false;

  static void Describe(platform::ClassBuilder<TutorialController>& c);

  void Awake() override {
    InitializationSave();
    Initialization();
  }

  void InitializationSave();
  void Initialization();
  void StartTutorial();
  void FirstStepTutorial();
  void SecondStepTutorial();
  void ThirdStepTutorial();
  void EndThirdStepTutorial();
  void FourthStepTutorial();
  void EndTutorial();
  void DeactiveButtons(const std::vector<platform::Ref<platform::Button>>& buttons);
  void ActiveButton(const platform::Ref<platform::Button>& button);

 private:
  bool Finished() const;
  void SetTimeScale(float scale);
};

}  // namespace game
