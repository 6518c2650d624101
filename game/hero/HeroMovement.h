// The hero's movement: a run-up straight at the boss until it is close enough, then circling the
// boss sideways from the joystick's horizontal axis, always facing the boss. It also picks the
// running and dodging poses, which it asks of the combat controller.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace game {

class HeroController;
class TutorialController;
class UIController;

class HeroMovement : public platform::Behaviour {
 public:
  float movementSpeed = 1.0f;   // metres per second
  float rotationSpeed = 20.0f;  // degrees per second around the boss
  float distanceToBoss = 8.0f;
  platform::Ref<platform::SceneObject> boss;
  platform::Ref<TutorialController> _tutorialController;
  platform::Vec2 moveVector{0.0f};  // the latest joystick value; only x is used
  platform::Ref<UIController> _uiController;
  platform::Ref<HeroController> _heroController;
  bool isCloseToBoss = false;

  static void Describe(platform::ClassBuilder<HeroMovement>& c);

  void Start() override { Initialization(); }
  void Update() override;
  void GetMovementVector(platform::Vec2 newMoveVector) { moveVector = newMoveVector; }

  void Initialization();
  void MoveLogic();
  void MoveHeroForward();
  void CheckDistanceToBoss();
  void MoveHeroRotation();
};

}  // namespace game
