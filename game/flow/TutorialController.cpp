/*
 * Runs the first-run tutorial as a chain of steps, replayed from the start until the store says it
 * is finished. Awake either starts it or switches the object off. The first two steps and the two
 * end methods wait for calls from outside, while the third and fourth steps are scheduled by the
 * method before them. The saved end flag and isStartFourthtep decide which of those calls take
 * effect.
 */
#include "game/flow/TutorialController.h"

#include "game/flow/LevelingHero.h"
#include "game/flow/PrefKeys.h"
#include "game/hero/HeroMovement.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/Button.h"

namespace game {

void TutorialController::Describe(platform::ClassBuilder<TutorialController>& c) {
  c.Field("buttonToDeactiveFirst", &TutorialController::buttonToDeactiveFirst)
      .Field("buttonToActiveFirst", &TutorialController::buttonToActiveFirst)
      .Field("fingerFirstStep", &TutorialController::fingerFirstStep)
      .Field("buttonToDeactiveSecond", &TutorialController::buttonToDeactiveSecond)
      .Field("buttonToActiveSecond", &TutorialController::buttonToActiveSecond)
      .Field("fingerSecondStep", &TutorialController::fingerSecondStep)
      .Field("fingerThirdStep", &TutorialController::fingerThirdStep)
      .Field("gameUI", &TutorialController::gameUI)
      .Field("fingerFourthStep", &TutorialController::fingerFourthStep)
      .Field("tutorialObjectsUI", &TutorialController::tutorialObjectsUI)
      .Operation("FirstStepTutorial", &TutorialController::FirstStepTutorial)
      .Operation("SecondStepTutorial", &TutorialController::SecondStepTutorial)
      .Operation("ThirdStepTutorial", &TutorialController::ThirdStepTutorial)
      .Operation("EndThirdStepTutorial", &TutorialController::EndThirdStepTutorial)
      .Operation("FourthStepTutorial", &TutorialController::FourthStepTutorial)
      .Operation("EndTutorial", &TutorialController::EndTutorial);
}

bool TutorialController::Finished() const { return Prefs().ReadInt(keys::kTutorialEnd) != 0; }

void TutorialController::SetTimeScale(float scale) { engine().time().timeScale = scale; }

// Has to run before Initialization, which handles only 0 and 1: any other stored value, such as 7
// or -3, is turned into 1 here and counts as finished.
void TutorialController::InitializationSave() { EnsureDefault(Prefs(), keys::kTutorialEnd); }

void TutorialController::Initialization() {
  const int end = Prefs().ReadInt(keys::kTutorialEnd);
  if (end == 0) {
    StartTutorial();
  } else if (end == 1) {
    gameObject().SetActive(false);
  }
}

void TutorialController::StartTutorial() {
  // Looked up only when the tutorial starts; after a finished one both references stay empty,
  // hence the null checks where they are used.
  _levelingHero = FindObjectOfType<LevelingHero>();
  _heroMovement = FindObjectOfType<HeroMovement>();
  platform::PrefStore& prefs = Prefs();
  platform::PrefBatch batch(prefs);
  // A tutorial broken off halfway starts over, so coins and damage progress return to their
  // first-run values, the same as the defaults in the preference table.
  prefs.WriteInt(keys::kCoins, 50);
  prefs.WriteInt(keys::kDamageArrow, 200);
  prefs.WriteInt(keys::kStepDamageUp, 8);
  prefs.WriteInt(keys::kLevelDamage, 1);
  // Comes after the writes, so anything the shop reads from the store is already reset.
  if (LevelingHero* shop = _levelingHero.get()) {
    shop->InitializationButton();
    shop->InitializationText();
  }
  platform::SetActive(tutorialObjectsUI, true);
  platform::SetActive(fingerFirstStep, true);
  // Switching off goes first, so a button that is also the active one ends up pressable.
  DeactiveButtons(buttonToDeactiveFirst);
  ActiveButton(buttonToActiveFirst);
}

void TutorialController::FirstStepTutorial() {
  // Once the tutorial is over, a call from normal play must not show fingers or switch buttons
  // off.
  if (Finished()) return;
  platform::SetActive(fingerSecondStep, true);
  platform::SetActive(fingerFirstStep, false);
  DeactiveButtons(buttonToDeactiveSecond);
  ActiveButton(buttonToActiveSecond);
}

void TutorialController::SecondStepTutorial() {
  if (Finished()) return;
  platform::SetActive(fingerSecondStep, false);
  platform::SetActive(fingerFirstStep, false);
  platform::SetActive(gameUI, false);
  // Blocks EndTutorial until EndThirdStepTutorial clears it; otherwise a call in between would
  // save the tutorial as finished and set time running during the third step.
  isStartFourthtep = true;
  Invoke<&TutorialController::ThirdStepTutorial>(1.0f);
}

void TutorialController::ThirdStepTutorial() {
  isStartThirdStep = true;
  SetTimeScale(0.0f);
  platform::SetActive(fingerSecondStep, false);
  platform::SetActive(fingerThirdStep, true);
  platform::SetActive(gameUI, true);
}

void TutorialController::EndThirdStepTutorial() {
  platform::SetActive(fingerThirdStep, false);
  SetTimeScale(1.0f);
  isStartThirdStep = false;
  isStartFourthtep = false;
  Invoke<&TutorialController::FourthStepTutorial>(2.0f);
}

void TutorialController::FourthStepTutorial() {
  // EndTutorial can already get through in the two seconds before this fires; without the check,
  // time would then freeze and the hero's movement stop after the end.
  if (Finished()) return;
  if (HeroMovement* movement = _heroMovement.get()) movement->SetEnabled(false);
  platform::SetActive(fingerFourthStep, true);
  SetTimeScale(0.0f);
}

void TutorialController::EndTutorial() {
  if (isStartFourthtep) return;
  SetTimeScale(1.0f);
  if (HeroMovement* movement = _heroMovement.get()) movement->SetEnabled(true);
  platform::SetActive(fingerFourthStep, false);
  Prefs().WriteInt(keys::kTutorialEnd, 1);
}

void TutorialController::DeactiveButtons(const std::vector<platform::Ref<platform::Button>>& buttons) {
  for (const auto& b : buttons) {
    if (platform::Button* button = b.get()) button->interactable = false;
  }
}

void TutorialController::ActiveButton(const platform::Ref<platform::Button>& button) {
  if (platform::Button* b = button.get()) b->interactable = true;
}

}  // namespace game
