// Draws a frame's draw list with OpenGL ES 3.0 (the same calls run on OpenGL 3.3 core): the sky's
// colour behind the primitive meshes, lit by one sun with fog, then the widgets' quads and glyphs
// blended on top in the list's order. Its programs are linked, their uniforms found and the font
// atlas uploaded once, at creation; a frame only sets values and draws. Needs a current GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Font;
struct DrawList;

class GlRenderer {
 public:
  // nullptr with a reason when the context lacks what the renderer needs or the font is missing.
  static std::unique_ptr<GlRenderer> Create(std::string& error);
  ~GlRenderer();

  // What the last Draw asked of GL.
  struct Stats {
    int drawCalls = 0;
  };

  void Draw(const DrawList& list);
  const Stats& stats() const;
  // Waits until GL has finished every call made so far (benchmarks time the GPU's share with it).
  void Finish() const;
  // The font whose atlas the glyph quads point into.
  const Font& font() const;
  // The last frame, as RGBA rows from the top.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  struct Impl;

 private:
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
