// The desktop window: an SDL2 window with an OpenGL 3.3 core context. The mouse (and touch, where
// the screen has it) stands in for a finger.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {
class PointerInput;
}

namespace app {

class Window {
 public:
  // nullptr with a reason when no window can be opened (no display, no OpenGL 3.3).
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
  ~Window();

  // Feeds pointer events and the drawable size into input; false once the window was closed.
  bool Poll(platform::PointerInput& input);
  void Present();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool mouseDown_ = false;
};

}  // namespace app
