/*
 * Checks the mesh name and keeps the scene's MeshRendererList in step with enabling and disabling;
 * a scene without that list is skipped.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshRendererList.h"

namespace platform {

// An empty string means valid. Without this check a misspelt name would draw as a box.
std::string MeshRenderer::Validate(const Registry&) const {
  for (const char* known : {"box", "sphere", "capsule", "cylinder", "disc", "ring"}) {
    if (mesh == known) return {};
  }
  return "unknown mesh \"" + mesh + "\" (box, sphere, capsule, cylinder, disc or ring)";
}

void MeshRenderer::OnEnable() {
  if (MeshRendererList* list = MeshRendererList::Of(scene())) list->Add(*this);
}

void MeshRenderer::OnDisable() {
  if (MeshRendererList* list = MeshRendererList::Of(scene())) list->Remove(*this);
}

}  // namespace platform
