#include "app/Window.h"

#include <SDL.h>

#include "platform/input/PointerInput.h"

namespace app {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot get OpenGL 3.3: ") + SDL_GetError();
    return nullptr;
  }
  // The game paces its own frames; the display's refresh does not.
  SDL_GL_SetSwapInterval(0);
  SDL_GL_GetDrawableSize(w->window_, &w->width_, &w->height_);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Window::Poll(platform::PointerInput& input) {
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  input.SetScreenSize(width_, height_);
  // Window coordinates from the top-left to drawable pixels from the bottom-left.
  auto toPixels = [&](float x, float y) {
    return platform::Vec2(x * static_cast<float>(width_) / static_cast<float>(windowW),
                          static_cast<float>(height_) - y * static_cast<float>(height_) / static_cast<float>(windowH));
  };
  using Kind = platform::PointerEvent::Kind;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          mouseDown_ = true;
          input.Push({Kind::Down, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          mouseDown_ = false;
          input.Push({Kind::Up, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          input.Push({Kind::Move, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Touch coordinates are fractions of the window.
        const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down : (e.type == SDL_FINGERUP ? Kind::Up : Kind::Move);
        input.Push({kind, toPixels(e.tfinger.x * static_cast<float>(windowW), e.tfinger.y * static_cast<float>(windowH))});
        break;
      }
      default: break;
    }
  }
  return true;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace app
