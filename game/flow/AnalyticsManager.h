// Starts the analytics service on its first frame. The game sends it nothing else.
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"
#include "platform/scene/SceneHost.h"
#include "platform/services/Analytics.h"

namespace game {

class AnalyticsManager : public platform::Behaviour {
 public:
  static void Describe(platform::ClassBuilder<AnalyticsManager>&) {}
  void Start() override { engine().analytics().Initialize(); }
};

}  // namespace game
