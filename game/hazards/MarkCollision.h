// On the mark's template: an arrow entering the mark removes it and asks for the next one.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"

namespace game {

class BossController;
class MarksController;

class MarkCollision : public platform::Behaviour {
 public:
  platform::LayerMask layerMaskArrow;
  platform::Ref<MarksController> _marksController;
  platform::Ref<BossController> _bossController;

  static void Describe(platform::ClassBuilder<MarkCollision>& c) { c.Field("layerMaskArrow", &MarkCollision::layerMaskArrow); }

  void Start() override { Initialization(); }
  void OnTriggerEnter(const platform::Contact& c) override { ActionOnTrigger(c); }

  void Initialization();
  void ActionOnTrigger(const platform::Contact& other);
};

}  // namespace game
