// How a surface looks: a base colour and an emitted glow. Skies are materials too. A palette is a
// list of colours given to materials, so that an arena or a boss skin recolours what it shares.
#pragma once

#include <vector>

#include "platform/core/Vector.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace platform {

class Material : public Asset {
 public:
  Color color{1.0f};
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  static void Describe(RecordBuilder<Material>& r) { r.Field("color", &Material::color).Field("emission", &Material::emission); }
};

// One entry of a palette: the material and the colour it takes.
struct MaterialColor {
  Ref<Material> material;
  Color color{1.0f};
  static void Describe(RecordBuilder<MaterialColor>& r) {
    r.Field("material", &MaterialColor::material).Field("color", &MaterialColor::color);
  }
};

inline void ApplyPalette(const std::vector<MaterialColor>& palette) {
  for (const MaterialColor& entry : palette) {
    if (Material* m = entry.material.get()) m->color = entry.color;
  }
}

}  // namespace platform
