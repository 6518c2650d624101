// The desktop window: an SDL2 window with an OpenGL ES 3.0 context (3.3 core where the driver has
// no ES). The mouse (and touch, where the screen has it) stands in for a finger.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Window;

namespace platform {
class PointerInput;
}

namespace app {

class Window {
 public:
  // nullptr with a reason when no window can be opened (no display, neither OpenGL ES 3.0 nor 3.3).
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
  ~Window();

  // Feeds pointer events and the drawable size into input; false once the window was closed.
  // Each finger has its own id (1, 2, ...; the mouse is 0).
  bool Poll(platform::PointerInput& input);
  // Whether the window is in front: focused and not minimised or hidden.
  bool inFront() const { return focused_ && shown_; }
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
  platform::Vec2 mouseAt_{0.0f};
  // A window that never hears about focus (no window manager) counts as in front.
  bool focused_ = true;
  bool shown_ = true;
  struct Finger {
    int64_t device;  // SDL's touch device
    int64_t number;  // SDL's finger number on it
    int64_t id;      // the id the game sees
    platform::Vec2 at;
  };
  std::vector<Finger> fingers_;  // fingers down, with the ids given to the game
  int64_t nextFinger_ = 1;
};

}  // namespace app
