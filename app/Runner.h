// Runs the game from parsed options: opens the store, loads the scene and drives the frame loop.
// The desktop loops over the frames itself; in the browser each animation frame runs one.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/FocusPause.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/ScreenshotPlan.h"
#include "platform/core/GameTime.h"

namespace platform {
class Engine;
class GlRenderer;
class PrefStore;
class Registry;
class SceneRenderer;
class SqlitePrefStore;
}  // namespace platform

namespace app {

class AutoPlayer;
class InputRecorder;
class SdlAudioOutput;
class Window;

// Holds each frame until its deadline. Deadlines follow one another at the game's frame rate from
// a fixed start, so a sleep that overshoots shortens the next wait instead of slowing every frame;
// a frame that ran more than a whole period late starts the count again from now.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  void Wait(const platform::GameTime& time);

 private:
  Clock::time_point deadline_{};
};

class Session {
 public:
  Session(const Options& options, std::ostream& out, std::ostream& err);
  ~Session();

  // Opens the store, the scene and (unless headless) the window; the exit code when it cannot.
  std::optional<int> Start();
  // Runs one frame; false once the run is over (frames done, window closed, a signal).
  bool Frame();
  // Runs the quit hooks and reports; the process exit code.
  int Finish();

  platform::Engine& engine() { return *engine_; }
  // The store's file; nullptr while a replay plays on its recorded values.
  platform::SqlitePrefStore* fileStore() { return fileStore_; }

 private:
  using Clock = std::chrono::steady_clock;
  const Options options_;
  std::ostream& out_;
  std::ostream& err_;
  InputScript script_;
  std::string prefsPath_;
  // Before the engine: its audio output writes here until the engine is gone.
  std::ofstream soundLog_;  // --sound-log: each sound started, by the audio output's frame
  std::unique_ptr<platform::PrefStore> prefs_;
  platform::SqlitePrefStore* fileStore_ = nullptr;
  std::unique_ptr<platform::Registry> registry_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<platform::GlRenderer> renderer_;
  std::unique_ptr<platform::SceneRenderer> sceneRenderer_;
  SdlAudioOutput* sound_ = nullptr;  // owned by the engine's audio
  FocusPause focusPause_;
  FramePacer pacer_;
  std::unique_ptr<AutoPlayer> bot_;
  std::unique_ptr<InputRecorder> recorder_;
  Clock::time_point last_;
  std::optional<int64_t> frames_;
  int64_t frame_ = 0;
  int64_t lastFrame_ = -1;  // the last frame run, -1 before the first
  ScreenshotPlan shots_;
  bool screenshotFailed_ = false;
  bool recorded_ = false;
  bool differences_ = false;
  bool inFront_ = true;  // the window's, or the recording's
  bool savingFailed_ = false;
};

// The process exit code: 0 after a normal run, 1 when the store or the scene cannot be loaded.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
