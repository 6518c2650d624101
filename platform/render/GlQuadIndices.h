// The index buffer of a list of quads given as four corners each (bottom-left, bottom-right,
// top-left, top-right): two triangles a quad, the same every frame, grown when a frame has more
// quads than any before. Lists of quads are drawn this way rather than instanced: a software
// rasterizer takes each instance of a call as a draw of its own.
#pragma once

#include <cstddef>

#include "platform/render/Gl.h"

namespace platform {

class GlQuadIndices {
 public:
  GlQuadIndices() = default;
  ~GlQuadIndices();
  GlQuadIndices(const GlQuadIndices&) = delete;
  GlQuadIndices& operator=(const GlQuadIndices&) = delete;

  // Binds the buffer to the bound vertex array, with room for `quads` at least.
  void Bind(size_t quads);
  // Draws the first `quads` of the bound vertex array as triangles, in order.
  static void Draw(size_t quads);

 private:
  GLuint buffer_ = 0;
  size_t room_ = 0;  // quads the buffer holds
};

}  // namespace platform
