// The scene's mesh renderers that are drawn: enabled ones on active objects, kept up to date as
// renderers are enabled, disabled and destroyed, so that a frame's draw list is built without a
// scan over every component. In the order they became drawable.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

class MeshRenderer;

class MeshRendererList : public SceneSystem {
 public:
  static MeshRendererList* Of(const Scene& scene) { return scene.GetSystem<MeshRendererList>(); }

  void Add(MeshRenderer& r) { renderers_.push_back(&r); }
  void Remove(const MeshRenderer& r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), &r);
    if (it != renderers_.end()) renderers_.erase(it);
  }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

 private:
  std::vector<MeshRenderer*> renderers_;
};

}  // namespace platform
