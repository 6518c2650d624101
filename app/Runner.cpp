/*
 * Plays one session of the game, from options to exit code. Start checks the options, settles the
 * store, seed and scene, then opens the sound, the recorder and the window. Frame gathers one
 * frame's input and time, steps the engine and shows the result; Finish quits the game, hashes its
 * state and settles the exit code. Run calls them in that order, and Finish needs a Start that
 * succeeded, since it uses the engine and its scene. A replay takes the same path, with its stored
 * values, seed and frame times from the recording.
 */
#include "app/Runner.h"

#include <stb_image_write.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AssetPaths.h"
#include "app/AutoPlayer.h"
#include "app/FocusPause.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/Replay.h"
#include "app/SdlAudioOutput.h"
#include "app/StateHash.h"
#include "app/Window.h"
#include "app/WindowOptions.h"
#include "game/GameClasses.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/UIRect.h"

namespace app {
namespace {

// A signal handler may portably do little more than set a flag of this type. Frame looks at it
// before each frame, so a signal lets the running frame end and Finish still runs.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

constexpr const char* kSaveNotice = "progress cannot be saved";

// A dark strip along the bottom of the screen, over everything, that takes no touches. Added to
// each scene the game loads from the moment saving failed.
void ShowSaveNotice(platform::Scene& scene) {
  // Called after each frame once saving has failed: the lookup keeps it to one strip per scene,
  // and a newly loaded scene gets its own.
  if (scene.Find("/SaveNotice")) return;
  platform::SceneObject& root = scene.CreateObject("SaveNotice");
  root.AddComponent<platform::Canvas>().sortingOrder = 1000;
  platform::SceneObject& strip = scene.CreateObject("Strip", &root);
  auto& rect = strip.AddComponent<platform::UIRect>();
  // Anchored to both bottom corners with no extra width, the strip spans its parent; the pivot on
  // its bottom edge makes the height of 56 grow upwards.
  rect.anchorMin = platform::Vec2(0.0f, 0.0f);
  rect.anchorMax = platform::Vec2(1.0f, 0.0f);
  rect.pivot = platform::Vec2(0.5f, 0.0f);
  rect.sizeDelta = platform::Vec2(0.0f, 56.0f);
  auto& shade = strip.AddComponent<platform::Image>();
  shade.color = platform::Color(0.0f, 0.0f, 0.0f, 0.7f);
  shade.raycastTarget = false;
  platform::SceneObject& text = scene.CreateObject("Text", &strip);
  auto& textRect = text.AddComponent<platform::UIRect>();
  textRect.anchorMin = platform::Vec2(0.0f, 0.0f);
  textRect.anchorMax = platform::Vec2(1.0f, 1.0f);
  textRect.sizeDelta = platform::Vec2(0.0f, 0.0f);
  auto& label = text.AddComponent<platform::TextLabel>();
  label.text = std::string("Your ") + kSaveNotice;
  label.color = platform::Color(1.0f, 0.45f, 0.35f, 1.0f);
  label.raycastTarget = false;
}

bool WriteScreenshot(platform::GlRenderer& renderer, const Window& window, const std::string& file, std::ostream& err) {
  const auto pixels = renderer.ReadPixels(window.width(), window.height());
  // Four bytes a pixel and no padding between rows: a picture 800 pixels wide has a stride of
  // 3200.
  if (stbi_write_png(file.c_str(), window.width(), window.height(), 4, pixels.data(), window.width() * 4)) return true;
  err << "archer-arena: cannot write the screenshot " << file << "\n";
  return false;
}

uint64_t ClockSeed() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }

}  // namespace

void FramePacer::Wait(const platform::GameTime& time) {
  const int rate = time.targetFrameRate > 0 ? time.targetFrameRate : 60;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  const Clock::time_point now = Clock::now();
  // At 60 frames a second the period is about 16.7 ms. With the last deadline at 100 ms, a frame
  // done at 110 waits until 116.7; one done at 120 is already past that, so it waits until 136.7
  // instead of hurrying to catch up. A deadline still at zero marks the first call.
  deadline_ = deadline_ == Clock::time_point{} || now > deadline_ + period ? now + period : deadline_ + period;
  std::this_thread::sleep_until(deadline_);
}

// The options are copied; the streams are only referred to and must outlive the session.
Session::Session(const Options& options, std::ostream& out, std::ostream& err) : options_(options), out_(out), err_(err) {}

// Defined here, where the types the header only declares are complete. Members go in reverse order
// of declaration: the renderer before the window that holds its context, the engine before the
// registry and the store it was given.
Session::~Session() = default;

std::optional<int> Session::Start() {
  const Options& options = options_;
  std::ostream& err = err_;
  InputScript& script = script_;
  std::string error;
  if (!options.input.empty() && !script.Load(options.input, error)) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }
  if (const auto code = CheckReplayOptions(options, script, err)) return *code;
  const std::optional<RecordingHeader>& recorded = script.header();
  recorded_ = recorded.has_value();
  // Known before the run, not after it.
  if (!options.screenshot.empty()) {
    // Only the folder is wanted, so the name for frame 0 will do. An empty folder means the
    // current directory and passes; the form with an error code returns false instead of throwing
    // when the path cannot be examined.
    const std::filesystem::path folder = std::filesystem::path(ScreenshotFile(options.screenshot, 0)).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      err << "archer-arena: cannot write the screenshot " << options.screenshot << ": there is no folder " << folder.string()
          << "\n";
      return 1;
    }
  }
  if (!options.soundLog.empty()) {
    soundLog_.open(options.soundLog, std::ios::trunc);
    if (!soundLog_) {
      err << "archer-arena: cannot write the sound log " << options.soundLog << "\n";
      return 1;
    }
  }
  // A recorded script brings the screen its pixels belong to.
  const ScreenSize screen = options.size      ? *options.size
                            : script.screen() ? *script.screen()
                                              : ScreenSize{kScreenWidth, kScreenHeight};
  if (options.size && script.screen() &&
      (script.screen()->width != options.size->width || script.screen()->height != options.size->height)) {
    err << "archer-arena: " << options.input << " was recorded at " << script.screen()->width << "x" << script.screen()->height
        << ", not at the --size " << options.size->width << "x" << options.size->height << "\n";
    return 1;
  }
  const int screenWidth = screen.width;
  const int screenHeight = screen.height;

  const std::string scenePath = options.scene.empty() ? FindShippedScene() : options.scene;
  if (scenePath.empty()) {
    err << "archer-arena: cannot find the shipped scene (assets/scenes/arena.json); use --scene FILE\n";
    return 1;
  }

  prefsPath_ = options.prefs.empty() ? platform::SqlitePrefStore::DefaultPath() : options.prefs;
  if (recorded) {
    prefs_ = RecordedStore(*recorded);
  } else if (auto file = platform::SqlitePrefStore::Open(prefsPath_, error)) {
    // Taken before the move, which leaves file empty. prefs_ owns the store from here on.
    fileStore_ = file.get();
    prefs_ = std::move(file);
  }
  if (!prefs_) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }

  registry_ = std::make_unique<platform::Registry>();
  platform::RegisterEngineClasses(*registry_);
  game::RegisterGameClasses(*registry_);

  // The recording's seed comes first, then --seed, then the clock.
  const uint64_t seed = recorded ? recorded->seed : options.seed.value_or(ClockSeed());
  // Built before StartScene, because objects that wake up may change the store and the header is
  // to hold the values from before.
  const RecordingHeader thisRun = HeaderOfThisRun(options, seed, scenePath, screenWidth, screenHeight, *prefs_);
  // Differences do not stop a replay; they are kept for CompareEnd.
  differences_ = recorded && NoteDifferences(*recorded, thisRun, options.input, err);
  engine_ = std::make_unique<platform::Engine>(*registry_, *prefs_, seed);
  platform::Engine& engine = *engine_;
  platform::InstallEngineParts(engine);
  engine.input().SetScreenSize(screenWidth, screenHeight);
  engine.SetSceneFiles({scenePath});
  std::unique_ptr<platform::Scene> scene = engine.BuildScene(0, error);
  // The script is checked against the scene before anything in it wakes up.
  if (!scene || !script.CheckPaths(*scene, error)) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }
  // The sound comes first, so that what the scene plays on waking is heard.
  if (!options.headless) {
    std::string audioError;
    if (auto audio = SdlAudioOutput::Open(audioError)) {
      sound_ = audio.get();
      if (soundLog_.is_open()) {
        // A line holds the output's audio frame, the clip's name and the game frame in progress.
        sound_->onStart = [this](const platform::AudioClip& clip, uint64_t frame) {
          soundLog_ << frame << ' ' << clip.name << ' ' << frame_ << '\n';
        };
      }
      engine.audio().SetOutput(std::move(audio));
    } else {
      // Having no audio device is not an error: sound_ stays null, and its later uses check for
      // that.
      platform::LogWarning("no sound: " + audioError);
    }
  }
  engine.StartScene(std::move(scene), 0);
  if (!options.record.empty() && !(recorder_ = InputRecorder::Open(options.record, thisRun, error))) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }

  if (!options.headless) {
    window_ = Window::Open("Archer Arena", screenWidth, screenHeight, error);
    // The renderer needs the window's OpenGL context, so it comes second. If the window fails,
    // renderer_ stays null and the one check below covers both, with the reason in error.
    if (window_) renderer_ = platform::GlRenderer::Create(error);
    if (!renderer_) {
      err << "archer-arena: " << error << " (--headless runs without a window)\n";
      return 1;
    }
    sceneRenderer_ = std::make_unique<platform::SceneRenderer>(*renderer_);
    engine.SetRenderer(sceneRenderer_.get());
  }

  // Without --seed the bot gets 0, whatever seed the engine was given.
  if (const auto style = ParseAutoStyle(options.autoplay)) bot_ = std::make_unique<AutoPlayer>(*style, options.seed.value_or(0));

  // Cleared before the handlers are set, so a signal caught in an earlier session does not end
  // this one at its first frame.
  g_stop = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  last_ = Clock::now();
  // A replay plays its recorded frames; a recording cut short, as many as it holds.
  frames_ = options.frames;
  if (recorded && !frames_) frames_ = script.end() ? script.end()->frames : script.framesCovered();
  // Needs the final frame count: with 600 frames and none chosen, the plan is frame 599; with no
  // count, the picture is left to Finish.
  shots_ = ScreenshotPlan(options.screenshot, options.screenshotAt, frames_);
  return std::nullopt;
}

bool Session::Frame() {
  // frame_ counts finished frames, so a limit of 600 runs frames 0 to 599 and a limit of 0 runs
  // none.
  if (g_stop || (frames_ && frame_ >= *frames_)) return false;
  platform::Engine& engine = *engine_;
  constexpr float kFrame = 1.0f / 60.0f;
  // Without a window a step is 1/60 s however fast the machine runs, unless a recording says
  // otherwise.
  float dt = kFrame;
  if (window_) {
    if (!window_->Poll(engine.input())) return false;
    inFront_ = window_->inFront();
    // Real time, capped so that a stall does not become one huge step.
    const Clock::time_point now = Clock::now();
    dt = std::min(static_cast<float>(InputScript::kMaxFrameTime), std::chrono::duration<float>(now - last_).count());
    last_ = now;
  }
  // A recording brings its own frame times and focus.
  const FrameInput said = script_.Feed(frame_, engine);
  // A frame with no recorded time gets 1/60 s, not the measured time. A script that is not a
  // recording leaves the run's own time and focus alone.
  if (recorded_) {
    dt = said.frameTime.value_or(kFrame);
    if (said.inFront) inFront_ = *said.inFront;
  }
  // In the background the game holds still and keeps quiet, and it is told so.
  if (focusPause_.Update(inFront_, engine.time())) {
    if (sound_) sound_->SetPaused(focusPause_.paused());
    engine.ApplicationPause(focusPause_.paused());
  }
  if (bot_) bot_->BeforeFrame(engine);
  // Comes after the window, the script and the bot have had their turn, so that the recording
  // holds the input, time and focus this step uses.
  if (recorder_) recorder_->Frame(frame_, engine.input(), dt, inFront_);
  engine.Step(dt);
  // The first frame has set the sound up: from here on the device plays.
  if (sound_ && frame_ == 0) sound_->Start();
  if (bot_) bot_->AfterFrame(engine);
  if (prefs_->saveFailed()) {
    // Said once; savingFailed_ also keeps Finish from repeating it.
    if (!savingFailed_) err_ << "archer-arena: " << kSaveNotice << " to " << prefsPath_ << "\n";
    savingFailed_ = true;
    ShowSaveNotice(*engine.scene());
  }
  if (window_) {
    // Taken before the swap: the frame just drawn is still in the back buffer.
    if (shots_.Due(frame_) && !WriteScreenshot(*renderer_, *window_, shots_.File(frame_), err_)) screenshotFailed_ = true;
    window_->Present();
#ifndef __EMSCRIPTEN__
    // The browser paces its own frames.
    pacer_.Wait(engine.time());
#endif
  }
  // After the first frame lastFrame_ is 0 and frame_ is 1: one names a frame, the other counts
  // them.
  lastFrame_ = frame_;
  ++frame_;
  return true;
}

int Session::Finish() {
  const Options& options = options_;
  std::ostream& err = err_;
  int code = 0;
  // A picture that failed did not stop the frames; it shows in the exit code.
  if (screenshotFailed_) code = 1;
  // AtEnd holds only when neither chosen frames nor a frame count were known. lastFrame_ is still
  // -1 when the run stopped before its first frame, and then there is no picture.
  if (window_ && shots_.AtEnd() && lastFrame_ >= 0 && !WriteScreenshot(*renderer_, *window_, shots_.File(lastFrame_), err))
    code = 1;
  // Quitting comes before the hash, so what the quit hooks store is part of the end state in a
  // recording and in its replay alike.
  engine_->Quit();
  const uint64_t endState = HashState(*prefs_, *engine_->scene());
  std::string error;
  if (recorder_ && !recorder_->Finish(frame_, endState, error)) {
    err << "archer-arena: " << error << "\n";
    code = 1;
  }
  // A recording cut short has no end to compare with. The larger code wins: a failed screenshot
  // (1) and a differing replay (3) give 3, while a matching replay leaves the 1.
  if (recorded_ && script_.end()) {
    code = std::max(code, CompareEnd(*script_.end(), frame_, endState, differences_, options.input, err));
  }
  // The quit hooks write too.
  if (prefs_->saveFailed() && !savingFailed_) err << "archer-arena: " << kSaveNotice << " to " << prefsPath_ << "\n";
  if (prefs_->saveFailed()) code = 1;
  // No frame loop is left to see the flag, so an interrupt ends the process directly again.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);

  if (bot_) {
    // What the bot saw, one line per fight, for whoever runs it.
    for (const FightRecord& f : bot_->fights()) {
      const char* outcome = f.outcome == FightRecord::Outcome::Won    ? "won"
                            : f.outcome == FightRecord::Outcome::Lost ? "lost"
                                                                      : "unfinished";
      err << "autoplay: level " << f.level << " " << outcome << " in " << static_cast<int>(f.seconds) << " s; arrows "
          << f.arrowDamage << ", warriors " << f.warriorDamage << " of " << f.bossFullHealth << "; " << f.markHits
          << " mark hits; hero health left " << f.heroHealthLeft << "; " << f.warriorsDied << " warriors down\n";
    }
  }
  if (options.dumpPrefs) {
    // After a failed save the file holds less than the game did: say which the dump shows.
    if (prefs_->saveFailed())
      err << "archer-arena: --dump-prefs shows the values the game held; " << prefsPath_ << " did not take them all\n";
    // Starting from an object makes an empty store print {} and not null. The reports go to err,
    // which leaves out_ to this one line.
    nlohmann::json dump = nlohmann::json::object();
    for (const auto& [key, value] : prefs_->All()) dump[key] = value;
    out_ << dump.dump() << "\n";
  }
  return code;
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  Session session(options, out, err);
  // Finish is skipped here; the session's destructor releases whatever Start had opened.
  if (const auto failed = session.Start()) return *failed;
  while (session.Frame()) {
  }
  return session.Finish();
}

}  // namespace app
