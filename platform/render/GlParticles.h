// Draws a frame's particles in one call (four corners each): each particle is a square facing the camera
// or lying flat, shaded as a soft dot or a ring, blended with premultiplied alpha so that glowing
// and covering particles mix in the same batch. Depth-tested against the world without writing
// depth, and pulled a little towards the camera so that flat ones never fight the ground. Its
// program and buffers are made once; a frame refills one buffer whose storage it keeps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlQuadIndices.h"

namespace platform {

struct DrawList;

class GlParticles {
 public:
  // nullptr with a reason when the program does not build. Needs a current GL context.
  static std::unique_ptr<GlParticles> Create(std::string& error);
  ~GlParticles();
  GlParticles(const GlParticles&) = delete;
  GlParticles& operator=(const GlParticles&) = delete;

  // The list's particles over what is drawn already (its view must be present); the number of
  // draw calls it made (0 or 1).
  int Draw(const DrawList& list);

 private:
  GlParticles() = default;
  unsigned program_ = 0, vao_ = 0, vertices_ = 0;
  GlQuadIndices indices_;
  int viewProj_ = -1, right_ = -1, up_ = -1;
  size_t uploaded_ = 0;        // particles the vertex buffer has room for
  std::vector<float> packed_;  // kept from frame to frame
};

}  // namespace platform
