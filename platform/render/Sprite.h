// A picture for the user interface, drawn from a simple shape in a colour.
#pragma once

#include <string>

#include "platform/core/Vector.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Ref.h"

namespace platform {

class Sprite : public Asset {
 public:
  std::string shape = "rect";  // "rect", "circle", "ring", "coin", "speaker", "speakerMuted"
  Color color{1.0f};
  static void Describe(RecordBuilder<Sprite>& r) { r.Field("shape", &Sprite::shape).Field("color", &Sprite::color); }
  std::string Validate(const Registry&) const override;
};

}  // namespace platform
