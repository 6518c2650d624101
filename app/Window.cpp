#include "app/Window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/PointerInput.h"

namespace app {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
  // Touch comes in as finger events only: no mouse events made up from it, and none the other way.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer speaks OpenGL ES 3.0, as in the browser; a desktop driver without ES contexts
  // runs the same calls on 3.3 core.
  const struct {
    int profile, major, minor;
  } kContexts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
  std::unique_ptr<Window> w(new Window());
  for (const auto& c : kContexts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, c.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, c.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.minor);
    if (w->window_) SDL_DestroyWindow(w->window_);
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) break;
  }
  if (!w->context_) {
    error = std::string("cannot get OpenGL ES 3.0 or OpenGL 3.3: ") + SDL_GetError();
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
  // What was held when the window went to the background is cancelled: its up would never come,
  // and the player did not let go on purpose (a held button does not click).
  auto liftAll = [&] {
    if (mouseDown_) input.Push({Kind::Cancel, mouseAt_, 0});
    mouseDown_ = false;
    for (const Finger& f : fingers_) input.Push({Kind::Cancel, f.at, f.id});
    fingers_.clear();
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; liftAll(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: shown_ = false; liftAll(); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: shown_ = true; break;
          default: break;
        }
        break;
      // Mouse events that SDL makes up from touch are skipped: the finger events carry the touch.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          mouseDown_ = true;
          mouseAt_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          input.Push({Kind::Down, mouseAt_, 0});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
          mouseDown_ = false;
          mouseAt_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          input.Push({Kind::Up, mouseAt_, 0});
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          mouseAt_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          input.Push({Kind::Move, mouseAt_, 0});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
        // Touch coordinates are fractions of the window.
        const platform::Vec2 at =
            toPixels(e.tfinger.x * static_cast<float>(windowW), e.tfinger.y * static_cast<float>(windowH));
        // A finger is known by its touch device and its number there.
        const int64_t device = static_cast<int64_t>(e.tfinger.touchId);
        const int64_t number = static_cast<int64_t>(e.tfinger.fingerId);
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.device == device && f.number == number; });
        if (e.type == SDL_FINGERDOWN) {
          if (it != fingers_.end()) break;
          fingers_.push_back(Finger{device, number, nextFinger_++, at});
          input.Push({Kind::Down, at, fingers_.back().id});
        } else if (it == fingers_.end()) {
          break;  // a finger that went down before the window could see it
        } else if (e.type == SDL_FINGERMOTION) {
          it->at = at;
          input.Push({Kind::Move, at, it->id});
        } else {
          input.Push({Kind::Up, at, it->id});
          fingers_.erase(it);
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace app
