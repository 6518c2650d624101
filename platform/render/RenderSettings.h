// The scene's global look: fog, sky, reflections, the ambient light and the one sun with its
// shadow. Read from the scene file's "renderSettings" section and changed by the game at run
// time; the renderer draws with them.
//
//   "renderSettings": {"fog": true, "fogColor": "#9fb4c8", "fogStartDistance": 20,
//                      "fogEndDistance": 80, "skybox": "SkyDawn", "reflectionIntensity": 1,
//                      "ambientColor": [0.4, 0.42, 0.48, 1], "sunColor": [0.7, 0.66, 0.58, 1],
//                      "sunDirection": [0.4, -1, 0.3], "shadows": true, "shadowDistance": 20}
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
    Color ambientColor{0.42f, 0.42f, 0.45f, 1.0f};
    Color sunColor{0.62f, 0.6f, 0.55f, 1.0f};
    Vec3 sunDirection{0.4f, -1.0f, 0.3f};  // the way the light travels
    bool shadows = true;
    float shadowDistance = 20.0f;  // metres around where the camera looks that get shadows
    static void Describe(RecordBuilder<Values>& r) {
      r.Field("fog", &Values::fog)
          .Field("fogColor", &Values::fogColor)
          .Field("fogStartDistance", &Values::fogStartDistance)
          .Field("fogEndDistance", &Values::fogEndDistance)
          .Field("skybox", &Values::skybox)
          .Field("reflectionIntensity", &Values::reflectionIntensity)
          .Field("ambientColor", &Values::ambientColor)
          .Field("sunColor", &Values::sunColor)
          .Field("sunDirection", &Values::sunDirection)
          .Field("shadows", &Values::shadows)
          .Field("shadowDistance", &Values::shadowDistance);
    }
  };

  Values values;

  static RenderSettings& Of(const Scene& scene) { return *scene.GetSystem<RenderSettings>(); }

  const char* SectionName() const override { return "renderSettings"; }
  void ReadSection(const JsonValue& json, LoadContext& ctx) override { ReadValue(json, values, ctx); }
};

}  // namespace platform
