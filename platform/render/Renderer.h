// What draws a scene. Headless runs have none; the window has an OpenGL one.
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
