// Draws a scene with OpenGL 3.3 core (kept to what OpenGL ES 3.0 also has): the primitive meshes
// lit by one sun with fog, the sky's colour behind them, world-space widgets (health bars, damage
// numbers) facing the camera, and the overlay canvases on top. Needs a current GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class GlRenderer : public Renderer {
 public:
  // nullptr with a reason when the context lacks what the renderer needs or the font is missing.
  static std::unique_ptr<GlRenderer> Create(std::string& error);
  ~GlRenderer() override;

  void Draw(const Scene& scene, int width, int height) override;
  // The last frame, as RGBA rows from the top.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  struct Impl;

 private:
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
