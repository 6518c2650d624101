// One progression step of a boss skin: parts of the model it switches on, and their material.
#pragma once

#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace game {

struct Progression {
  std::vector<platform::Ref<platform::SkinnedMeshRenderer>> progressionObject;
  platform::Ref<platform::Material> changeMaterial;

  static void Describe(platform::RecordBuilder<Progression>& r) {
    r.Field("progressionObject", &Progression::progressionObject).Field("changeMaterial", &Progression::changeMaterial);
  }
};

}  // namespace game
