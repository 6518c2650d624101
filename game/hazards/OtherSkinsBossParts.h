// For one boss skin: the body parts that can carry a weak-point mark, and how far from the camera
// a mark is held on its line of sight.
#pragma once

#include <vector>

#include "platform/engine/Forward.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace game {

struct OtherSkinsBossParts {
  float distanceToMark = 10.0f;
  std::vector<platform::Ref<platform::SceneObject>> bossPartsToMark;

  static void Describe(platform::RecordBuilder<OtherSkinsBossParts>& r) {
    r.Field("distanceToMark", &OtherSkinsBossParts::distanceToMark)
        .Field("bossPartsToMark", &OtherSkinsBossParts::bossPartsToMark);
  }
};

}  // namespace game
