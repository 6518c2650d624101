/*
 * Moves the hero while the UI reports a started game: a straight run-up first, then circling
 * around the boss. MoveLogic runs the forward step and the distance check until isCloseToBoss is
 * set, and turns the hero towards the boss in both phases. The joystick leaves its value in
 * moveVector, whose x picks the side pose and the turn, while the dodge and attack flags of
 * HeroController can override it.
 */
#include "game/hero/HeroMovement.h"

#include "game/flow/PrefKeys.h"
#include "game/flow/TutorialController.h"
#include "game/flow/UIController.h"
#include "game/hero/HeroController.h"
#include "platform/input/PointerInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/ClassInfo.h"

namespace game {

using platform::Vec3;

void HeroMovement::Describe(platform::ClassBuilder<HeroMovement>& c) {
  c.Field("movementSpeed", &HeroMovement::movementSpeed)
      .Field("rotationSpeed", &HeroMovement::rotationSpeed)
      .Field("distanceToBoss", &HeroMovement::distanceToBoss)
      .Field("boss", &HeroMovement::boss)
      .Field("_tutorialController", &HeroMovement::_tutorialController)
      .Operation("GetMovementVector", &HeroMovement::GetMovementVector);
}

void HeroMovement::Initialization() {
  _heroController = FindObjectOfType<HeroController>();
  _uiController = FindObjectOfType<UIController>();
}

void HeroMovement::Update() {
  const UIController* ui = _uiController.get();
  if (ui && ui->isStartGame) MoveLogic();
}

void HeroMovement::MoveLogic() {
  if (!isCloseToBoss) {
    MoveHeroForward();
    CheckDistanceToBoss();
  }
  MoveHeroRotation();
}

void HeroMovement::MoveHeroForward() {
  if (HeroController* hero = _heroController.get()) hero->SwitchAnimation("Run");
  transform().Translate(transform().forward() * Time().deltaTime * movementSpeed);
}

void HeroMovement::CheckDistanceToBoss() {
  const platform::SceneObject* target = boss.get();
  if (!target) return;
  // With distanceToBoss at 8, a hero 8.0 m away stops and one at 8.1 m takes another step. The
  // flag is not cleared here, so the run-up does not resume if the distance grows again.
  if (platform::Distance(transform().position(), target->transform().position()) <= distanceToBoss) {
    if (HeroController* hero = _heroController.get()) hero->SwitchAnimation("Idle");
    isCloseToBoss = true;
  }
}

void HeroMovement::MoveHeroRotation() {
  HeroController* hero = _heroController.get();
  const platform::SceneObject* target = boss.get();
  if (!hero || !target) return;
  const platform::PointerInput& input = Input();
  const float half = static_cast<float>(input.screenHeight() / 2);
  const float y = input.position().y;
  const float x = moveVector.x;

  // A press that landed on a widget (the pause window's buttons, or the window itself, which takes
  // every touch while open) is the widget's, not a finger on the joystick area.
  if (input.held() && y < half && !input.pressOnWidget()) {
    // A finger on the joystick area chooses the side pose.
    if (x > 0.0f) hero->SwitchAnimation(hero->isDodge ? "DodgeRight" : "RunRight");
    if (x < 0.0f) hero->SwitchAnimation(hero->isDodge ? "DodgeLeft" : "RunLeft");
    if (Prefs().ReadInt(keys::kTutorialEnd) == 0) {
      TutorialController* tutorial = _tutorialController.get();
      if (tutorial && tutorial->isStartThirdStep) tutorial->EndThirdStepTutorial();
    }
  } else if ((input.releasedThisFrame() || input.held() || y > half) && isCloseToBoss && !hero->isAttack) {
    // A held finger reaches this branch when it is outside the lower half or its press began on a
    // widget. Requiring isCloseToBoss keeps Idle from replacing Run during the run-up, and
    // requiring no attack keeps it from cutting the attack pose short. Clearing moveVector ends
    // the circling, since the last joystick value would otherwise stay in force.
    hero->SwitchAnimation("Idle");
    moveVector = platform::Vec2(0.0f);
  }

  // Circling: towards the hero's right is a negative turn about +y (anticlockwise from above).
  const bool left = hero->dodgeleft, right = hero->dodgeRight;
  // A single dodge flag beats the joystick, even during an attack. Both flags together give 0, and
  // so does an attack without a dodge.
  float direction = 0.0f;
  if (left && !right) {
    direction = -1.0f;
  } else if (right && !left) {
    direction = 1.0f;
  } else if (!left && !right && !hero->isAttack) {
    direction = moveVector.x > 0.0f ? 1.0f : (moveVector.x < 0.0f ? -1.0f : 0.0f);
  }
  const Vec3 centre = target->transform().position();
  // At 20 degrees per second and a 0.02 s frame, direction 1 turns the hero by -0.4 degrees.
  if (direction != 0.0f) transform().RotateAround(centre, platform::kUp, -direction * rotationSpeed * Time().deltaTime);

  // The run-up moves along forward(), so this facing also aims the next frame's step at the boss.
  transform().LookAt(centre);
}

}  // namespace game
