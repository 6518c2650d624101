// The scene's global look: fog, sky and reflections. Read from the scene file's "renderSettings"
// section and changed by the game at run time; the renderer draws with them.
//
//   "renderSettings": {"fog": true, "fogColor": "#9fb4c8", "fogStartDistance": 20,
//                      "fogEndDistance": 80, "skybox": "SkyDawn", "reflectionIntensity": 1}
#pragma once

#include "platform/render/Material.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

class RenderSettings : public SceneSystem {
 public:
  struct Values {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Ref<Material> skybox;
    float reflectionIntensity = 1.0f;
    static void Describe(RecordBuilder<Values>& r) {
      r.Field("fog", &Values::fog)
          .Field("fogColor", &Values::fogColor)
          .Field("fogStartDistance", &Values::fogStartDistance)
          .Field("fogEndDistance", &Values::fogEndDistance)
          .Field("skybox", &Values::skybox)
          .Field("reflectionIntensity", &Values::reflectionIntensity);
    }
  };

  Values values;

  static RenderSettings& Of(const Scene& scene) { return *scene.GetSystem<RenderSettings>(); }

  const char* SectionName() const override { return "renderSettings"; }
  void ReadSection(const JsonValue& json, LoadContext& ctx) override { ReadValue(json, values, ctx); }
};

}  // namespace platform
