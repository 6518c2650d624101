// The world's meshes in GL: one vertex array per primitive kind, one instance buffer filled per
// frame with every drawn mesh's matrix and material, and one instanced call per batch of the
// draw list, for the sun's shadow map and for the lit picture.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/GlShadowMap.h"

namespace platform {

struct DrawList;
struct MeshBatch;

class GlMeshPass {
 public:
  bool Create(std::string& error);
  ~GlMeshPass();

  // Uploads the list's instances, draws the shadow map (when the view asks for shadows), then
  // the solids and the decals into the bound framebuffer. Returns the draw calls made.
  int Draw(const DrawList& list);

 private:
  struct Kind {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct LitUniforms {
    GLint viewProj, lightViewProj, cameraPos, toSun, sunColor, ambient, fog, fogColor, fogStart, fogEnd, shadows,
        shadowMap;
  };

  const Kind& KindOf(const std::string& mesh);
  void Upload(const DrawList& list);
  int DrawBatch(const MeshBatch& batch);
  int CastShadows(const DrawList& list);

  GLuint lit_ = 0, shadow_ = 0;
  LitUniforms litAt_{};
  GLint shadowLightViewProj_ = -1;
  GLuint instances_ = 0;
  std::vector<float> staging_;  // kept from frame to frame
  std::map<std::string, Kind, std::less<>> kinds_;
  GlShadowMap shadowMap_;
};

}  // namespace platform
