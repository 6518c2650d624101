// One arena environment: its scenery root, sky, fog and reflection strength.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/SceneObject.h"

namespace game {

struct Levels {
  platform::Ref<platform::SceneObject> level;  // hidden in the scene until chosen
  platform::Ref<platform::Material> skybox;
  platform::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  int fogStart = 0;
  int fodEnd = 0;
  float intensityMultiplier = 1.0f;

  static void Describe(platform::RecordBuilder<Levels>& r) {
    r.Field("level", &Levels::level)
        .Field("skybox", &Levels::skybox)
        .Field("fogColor", &Levels::fogColor)
        .Field("fogStart", &Levels::fogStart)
        .Field("fodEnd", &Levels::fodEnd)
        .Field("intensityMultiplier", &Levels::intensityMultiplier);
  }
};

}  // namespace game
