// Draws a frame's draw list with OpenGL ES 3.0 (the same calls run on OpenGL 3.3 core): the sky's
// colour, the sun's shadow map, the primitive meshes flat-shaded and lit by the sun and the
// ambient light with fog (one call for the solids, one for the decals), the particles, then the
// widgets' quads and glyphs blended on top in the list's order in one call. Its programs are
// linked, their uniforms found, the shadow map made and the font atlas uploaded once, at
// creation; a frame only fills vertex buffers, sets values and draws. Needs a current GL context.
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
    long meshTriangles = 0;  // the world's meshes, the shadow map's and the picture's
  };

  // The frame's early work, the sun's shadow map, from a list whose world part is built (its
  // particles and widgets may be added after): a software rasterizer draws it while the rest of
  // the list is made.
  void Prepare(const DrawList& list);
  // Draws the list, after Prepare unless that was called for it already.
  void Draw(const DrawList& list);
  const Stats& stats() const;
  // Whether the faces turned away from the camera (and from the sun, in its shadow map) are left
  // out before GL is handed the frame (the default), or handed to GL to leave out itself: the same
  // picture, the long way.
  void LeaveOutTurnedAwayFaces(bool leaveOut);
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
