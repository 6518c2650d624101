// The widgets' quads and glyphs in GL: one vertex buffer filled per frame (four corners a quad)
// and one call for all of them, blended in the list's order over the world; the font atlas lives
// here.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/GlQuadIndices.h"

namespace platform {

class Font;
struct DrawList;

class GlQuadPass {
 public:
  bool Create(const Font& font, std::string& error);
  ~GlQuadPass();

  // Returns the draw calls made (none for an empty list).
  int Draw(const DrawList& list);

 private:
  GLuint program_ = 0;
  GLint screenAt_ = -1, fontAt_ = -1;
  GLuint vao_ = 0, vertices_ = 0, fontTexture_ = 0;
  GlQuadIndices indices_;
  std::vector<float> staging_;  // kept from frame to frame
};

}  // namespace platform
