// The sun's depth map: a depth texture and its framebuffer, compared in the lit shader (GLES 3.0
// depth textures with compare mode, read through sampler2DShadow with linear filtering, which
// gives a 2x2 soft edge for free).
#pragma once

#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/Gl.h"

namespace platform {

class GlShadowMap {
 public:
  static constexpr int kSize = kShadowMapTexels;

  bool Create(std::string& error);
  ~GlShadowMap();

  // Binds the map's framebuffer and clears its depth; the caller draws the casters.
  void BeginCasting() const;
  GLuint texture() const { return texture_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
};

}  // namespace platform
