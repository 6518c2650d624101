// How a surface looks: a base colour and an emitted glow. Skies are materials too.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Asset.h"
#include "platform/scene/FieldTraits.h"

namespace platform {

class Material : public Asset {
 public:
  Color color{1.0f};
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  static void Describe(RecordBuilder<Material>& r) {
    r.Field("color", &Material::color).Field("emission", &Material::emission);
  }
};

}  // namespace platform
