/*
 * Checks a sprite's shape against six names, case-sensitively; an empty result means valid.
 */
#include "platform/render/Sprite.h"

namespace platform {

std::string Sprite::Validate(const Registry&) const {
  for (const char* known : {"rect", "circle", "ring", "coin", "speaker", "speakerMuted"}) {
    if (shape == known) return {};
  }
  return "unknown shape \"" + shape + "\"";
}

}  // namespace platform
