/*
 * Reaches the transform and scene through the owning object, and keeps the cached run flag in step
 * with enabling.
 */
#include "platform/scene/Component.h"

#include <string>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {

std::string Component::Validate(const Registry&) const { return {}; }

Transform& Component::transform() const { return owner_->transform(); }

Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshRunnable();
  // A detached component or one on a template tells no scene.
  if (owner_ && !owner_->IsTemplate()) owner_->scene().OnEnabledChanged(*this);
}

}  // namespace platform
