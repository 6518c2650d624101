// The world's meshes in GL: one vertex array per primitive kind, one instance buffer filled per
// frame with every drawn mesh's matrix and material, and one instanced call per batch of the
// draw list, for the sun's shadow map and for the lit picture.
#pragma once

#include <map>
#include <string>
#include <utility>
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

  // Uploads the list's instances and draws the sun's shadow map when the view asks for shadows;
  // before the frame's own framebuffer is bound and cleared. Returns the draw calls made.
  int Prepare(const DrawList& list);
  // The solids and the decals into the bound framebuffer, after Prepare. Returns the draw calls.
  int Draw(const DrawList& list);
  // Triangles handed to GL since the last Prepare (the shadow map's and the lit picture's).
  long triangles() const { return triangles_; }

 private:
  struct Kind {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct LitUniforms {
    GLint viewProj, lightViewProj, cameraPos, toSun, sunColor, ambient, fog, fogColor, fogStart, fogEnd, shadowMap;
  };
  // The lit program in two builds: without the shadow map's look-up, and with it.
  struct Lit {
    GLuint program = 0;
    LitUniforms at{};
    bool Create(const char* defines, std::string& error);
  };

  const Kind& KindOf(const std::string& mesh, int segments);
  void Upload(const DrawList& list);
  int DrawBatch(const MeshBatch& batch, int segments);
  int CastShadows(const DrawList& list);

  Lit plain_, shadowed_;
  GLuint shadow_ = 0;
  GLint shadowLightViewProj_ = -1;
  GLuint instances_ = 0;
  std::vector<float> staging_;                         // kept from frame to frame
  std::map<std::pair<std::string, int>, Kind> kinds_;  // by kind and segments around
  GlShadowMap shadowMap_;
  long triangles_ = 0;
};

}  // namespace platform
