// What draws a scene each frame (the engine calls it). Headless runs have none; the window has a
// SceneRenderer, which builds the frame's draw list and has the GL backend draw it.
#pragma once

namespace platform {

class Scene;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the scene into a framebuffer of width x height pixels.
  virtual void Draw(const Scene& scene, int width, int height) = 0;
};

}  // namespace platform
