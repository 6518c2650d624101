// One arena environment: its scenery root, sky, fog, reflection strength, its light (the ambient
// light and the sun's colour and direction) and its palette (colours for shared materials).
#pragma once

#include <vector>

#include "platform/engine/Forward.h"
#include "platform/render/Material.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace game {

struct Levels {
  platform::Ref<platform::SceneObject> level;  // hidden in the scene until chosen
  platform::Ref<platform::Material> skybox;
  platform::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  int fogStart = 0;
  int fodEnd = 0;
  float intensityMultiplier = 1.0f;
  platform::Color ambientColor{0.42f, 0.42f, 0.45f, 1.0f};
  platform::Color sunColor{0.62f, 0.6f, 0.55f, 1.0f};
  platform::Vec3 sunDirection{0.4f, -1.0f, 0.3f};  // the way the light travels
  std::vector<platform::MaterialColor> palette;

  static void Describe(platform::RecordBuilder<Levels>& r) {
    r.Field("level", &Levels::level)
        .Field("skybox", &Levels::skybox)
        .Field("fogColor", &Levels::fogColor)
        .Field("fogStart", &Levels::fogStart)
        .Field("fodEnd", &Levels::fodEnd)
        .Field("intensityMultiplier", &Levels::intensityMultiplier)
        .Field("ambientColor", &Levels::ambientColor)
        .Field("sunColor", &Levels::sunColor)
        .Field("sunDirection", &Levels::sunDirection)
        .Field("palette", &Levels::palette);
  }
};

}  // namespace game
