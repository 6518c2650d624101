// The world's meshes in GL: every drawn mesh's triangles put into the world on the CPU, those
// turned away left out there (a software rasterizer pays for each triangle it is handed, drawn or
// not), and filled into one vertex buffer per frame with its material, drawn with one call for
// the solids and one for the decals; the shadow map's casters likewise, positions only, in one
// call. Not instanced: a software rasterizer takes each instance of a call as a draw of its own.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/Gl.h"
#include "platform/render/GlShadowMap.h"

namespace platform {

struct DrawList;
struct WorldView;

class GlMeshPass {
 public:
  bool Create(std::string& error);
  ~GlMeshPass();

  // Fills the frame's vertices and draws the sun's shadow map when the view asks for shadows;
  // before the frame's own framebuffer is bound and cleared. Returns the draw calls made.
  int Prepare(const DrawList& list);
  // The solids and the decals into the bound framebuffer, after Prepare. Returns the draw calls.
  int Draw(const DrawList& list);
  // See GlRenderer::LeaveOutTurnedAwayFaces.
  void LeaveOutTurnedAwayFaces(bool leaveOut) { leaveOutTurnedAway_ = leaveOut; }
  // Triangles handed to GL since the last Prepare (the shadow map's and the lit picture's).
  long triangles() const { return triangles_; }

 private:
  struct LitUniforms {
    GLint viewProj, lightTexels, fogRow, cameraPos, toSun, sunColor, ambient, fogColor, shadowMap;
  };
  struct Lit {
    GLuint program = 0;
    LitUniforms at{};
    bool Create(const char* defines, std::string& error);
    // Makes it the program in use, with the view's camera, light and fog.
    void Use(const WorldView& view, GLuint shadowMap) const;
  };
  // One vertex array over a vertex and an index buffer refilled each frame.
  struct Geometry {
    GLuint vao = 0, vertices = 0, indices = 0;
    std::vector<float> staging;                     // kept from frame to frame
    std::vector<GLuint> order;                      // likewise
    void Create(std::initializer_list<int> sizes);  // floats per corner of each input
    void Destroy();
    void Upload();
    // Draws indices [first, first + count).
    void DrawRange(size_t first, size_t count) const;
  };

  void FillLit(const DrawList& list);
  void AppendPatches(const std::vector<Vec4>& patches, float height, const float* material);
  void FillShadow(const DrawList& list);
  int CastShadows(const DrawList& list);

  // The lit program in four builds: for solids and for decals (level, so their normal is up),
  // each without the shadow map's look-up [0] and with it [1].
  Lit solids_[2], decals_[2];
  GLuint shadow_ = 0;
  GLint shadowLightViewProj_ = -1;
  Geometry lit_, cast_;
  size_t solidIndices_ = 0;  // the solids' share of lit_'s indices; the decals' follow
  // The ground's indices among the decals', drawn without the shadow map; its patches follow.
  size_t groundFirst_ = 0, groundEnd_ = 0;
  GlShadowMap shadowMap_;
  long triangles_ = 0;
  bool leaveOutTurnedAway_ = true;
};

}  // namespace platform
