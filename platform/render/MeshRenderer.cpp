#include "platform/render/MeshRenderer.h"

namespace platform {

std::string MeshRenderer::Validate(const Registry&) const {
  for (const char* known : {"box", "sphere", "capsule", "cylinder", "disc"}) {
    if (mesh == known) return {};
  }
  return "unknown mesh \"" + mesh + "\" (box, sphere, capsule, cylinder or disc)";
}

}  // namespace platform
