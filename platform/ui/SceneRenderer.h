// The renderer the engine calls each frame: it builds the frame's draw list from the scene (the
// world's meshes, its particles, then the widgets over them) and has the GL backend draw it. It
// lives with the widgets because they are the last of what a frame draws; the backend knows
// neither.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace platform {

class Font;
class GlRenderer;

// The whole frame's draw list: BuildWorldDrawList, AddParticleDraws, then AddWidgetDraws.
void BuildSceneDrawList(const Scene& scene, const Font& font, int width, int height, DrawList& list);

class SceneRenderer : public Renderer {
 public:
  explicit SceneRenderer(GlRenderer& backend) : backend_(backend) {}
  void Draw(const Scene& scene, int width, int height) override;

 private:
  GlRenderer& backend_;
  DrawList list_;  // kept from frame to frame so that its storage is reused
};

}  // namespace platform
