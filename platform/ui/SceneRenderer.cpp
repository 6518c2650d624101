#include "platform/ui/SceneRenderer.h"

#include "platform/particles/ParticleDrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "platform/ui/WidgetDrawList.h"

namespace platform {

void BuildSceneDrawList(const Scene& scene, const Font& font, int width, int height, DrawList& list) {
  BuildWorldDrawList(scene, width, height, list);
  AddParticleDraws(scene, list);
  AddWidgetDraws(scene, font, list);
}

void SceneRenderer::Draw(const Scene& scene, int width, int height) {
  // The shadow map is under way while the particles and widgets are listed.
  BuildWorldDrawList(scene, width, height, list_);
  backend_.Prepare(list_);
  AddParticleDraws(scene, list_);
  AddWidgetDraws(scene, backend_.font(), list_);
  backend_.Draw(list_);
}

}  // namespace platform
