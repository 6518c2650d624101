/*
 * Filters trigger contacts by layer and by whether the boss still lives; one that passes both
 * schedules the next mark and destroys this one.
 */
#include "game/hazards/MarkCollision.h"

#include "game/boss/BossController.h"
#include "game/hazards/MarksController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace game {

void MarkCollision::Initialization() {
  _marksController = FindObjectOfType<MarksController>();
  _bossController = FindObjectOfType<BossController>();
}

void MarkCollision::ActionOnTrigger(const platform::Contact& other) {
  const platform::Collider* c = other.collider.get();
  // The contact's own layer stands in when its collider reference is empty.
  const int layer = c ? c->gameObject().layer : other.layer;
  if (!platform::MaskMatchesLayer(layerMaskArrow, layer)) return;
  const BossController* boss = _bossController.get();
  // With the boss dead the mark stays and no new one is asked for.
  if (boss && boss->isDead) return;
  // The controller runs the wait, so it goes on after this mark is gone.
  if (MarksController* marks = _marksController.get()) marks->StartSpawnMark();
  Destroy(gameObject());
}

}  // namespace game
