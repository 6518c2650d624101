#include "platform/render/WorldDrawList.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

namespace platform {

void BuildWorldDrawList(const Scene& scene, int width, int height, DrawList& list) {
  list.Clear();
  list.width = width;
  list.height = height;
  const auto& settings = RenderSettings::Of(scene).values;
  list.clearColor = settings.skybox ? settings.skybox->color : Color(0.4f, 0.5f, 0.6f, 1.0f);
  const Camera* camera = Camera::Main(scene);
  if (!camera) return;

  WorldView& view = list.view;
  view.present = true;
  view.viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::translate(glm::mat4(1.0f), -camera->viewShake);
  view.eye = camera->transform().position() + camera->viewShake;
  view.fog = settings.fog;
  view.fogColor = settings.fogColor;
  view.fogStart = settings.fogStartDistance;
  view.fogEnd = settings.fogEndDistance;
  // Reflections brighten the shadowed side a little.
  view.ambient = 0.35f + 0.1f * settings.reflectionIntensity;

  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled()) continue;
    MeshDraw& d = list.meshes.emplace_back();
    d.mesh = r->mesh;
    d.model = r->transform().LocalToWorld() * glm::translate(glm::mat4(1.0f), r->offset) * glm::scale(glm::mat4(1.0f), r->size);
    d.color = r->material ? r->material->color : Color(0.8f, 0.8f, 0.8f, 1.0f);
    d.emission = (r->material ? r->material->emission : Color(0.0f)) + r->flash;
    d.source = &r->gameObject();
  }
}

}  // namespace platform
