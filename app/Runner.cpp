#include "app/Runner.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <thread>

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
#include "game/GameClasses.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/core/Log.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/SceneRenderer.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// Holds each frame until its deadline. Deadlines follow one another at the game's frame rate from
// a fixed start, so a sleep that overshoots shortens the next wait instead of slowing every frame;
// a frame that ran more than a whole period late starts the count again from now.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  void Wait(const platform::GameTime& time) {
    const int rate = time.targetFrameRate > 0 ? time.targetFrameRate : 60;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const Clock::time_point now = Clock::now();
    deadline_ = deadline_ == Clock::time_point{} || now > deadline_ + period ? now + period : deadline_ + period;
    std::this_thread::sleep_until(deadline_);
  }

 private:
  Clock::time_point deadline_{};
};

constexpr const char* kSaveNotice = "progress cannot be saved";

// A dark strip along the bottom of the screen, over everything, that takes no touches. Added to
// each scene the game loads from the moment saving failed.
void ShowSaveNotice(platform::Scene& scene) {
  if (scene.Find("/SaveNotice")) return;
  platform::SceneObject& root = scene.CreateObject("SaveNotice");
  root.AddComponent<platform::Canvas>().sortingOrder = 1000;
  platform::SceneObject& strip = scene.CreateObject("Strip", &root);
  auto& rect = strip.AddComponent<platform::UIRect>();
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

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  InputScript script;
  std::string error;
  if (!options.input.empty() && !script.Load(options.input, error)) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }
  if (const auto code = CheckReplayOptions(options, script, err)) return *code;
  const std::optional<RecordingHeader>& recorded = script.header();
  // Known before the run, not after it.
  if (!options.screenshot.empty()) {
    const std::filesystem::path folder = std::filesystem::path(options.screenshot).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      err << "archer-arena: cannot write the screenshot " << options.screenshot << ": there is no folder " << folder.string()
          << "\n";
      return 1;
    }
  }
  std::ofstream soundLog;
  if (!options.soundLog.empty()) {
    soundLog.open(options.soundLog, std::ios::trunc);
    if (!soundLog) {
      err << "archer-arena: cannot write the sound log " << options.soundLog << "\n";
      return 1;
    }
  }
  // A recorded script brings the screen its pixels belong to.
  const int screenWidth = script.screen() ? script.screen()->width : kScreenWidth;
  const int screenHeight = script.screen() ? script.screen()->height : kScreenHeight;

  const std::string scenePath = options.scene.empty() ? FindShippedScene() : options.scene;
  if (scenePath.empty()) {
    err << "archer-arena: cannot find the shipped scene (assets/scenes/arena.json); use --scene FILE\n";
    return 1;
  }

  const std::string prefsPath = options.prefs.empty() ? platform::SqlitePrefStore::DefaultPath() : options.prefs;
  std::unique_ptr<platform::PrefStore> prefs =
      recorded ? RecordedStore(*recorded) : platform::SqlitePrefStore::Open(prefsPath, error);
  if (!prefs) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }

  platform::Registry registry;
  platform::RegisterEngineClasses(registry);
  game::RegisterGameClasses(registry);

  const uint64_t seed = recorded ? recorded->seed : options.seed.value_or(ClockSeed());
  const RecordingHeader thisRun = HeaderOfThisRun(options, seed, scenePath, screenWidth, screenHeight, *prefs);
  const bool differences = recorded && NoteDifferences(*recorded, thisRun, options.input, err);
  platform::Engine engine(registry, *prefs, seed);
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
  SdlAudioOutput* sound = nullptr;  // owned by the engine's audio
  if (!options.headless) {
    std::string audioError;
    if (auto audio = SdlAudioOutput::Open(audioError)) {
      sound = audio.get();
      if (soundLog.is_open()) {
        sound->onStart = [&soundLog](const platform::AudioClip& clip, uint64_t frame) { soundLog << frame << ' ' << clip.name << '\n'; };
      }
      engine.audio().SetOutput(std::move(audio));
    } else {
      platform::LogWarning("no sound: " + audioError);
    }
  }
  engine.StartScene(std::move(scene), 0);
  std::unique_ptr<InputRecorder> recorder;
  if (!options.record.empty() && !(recorder = InputRecorder::Open(options.record, thisRun, error))) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<platform::GlRenderer> renderer;
  std::unique_ptr<platform::SceneRenderer> sceneRenderer;
  FocusPause focusPause;
  FramePacer pacer;
  if (!options.headless) {
    window = Window::Open("Archer Arena", screenWidth, screenHeight, error);
    if (window) renderer = platform::GlRenderer::Create(error);
    if (!renderer) {
      err << "archer-arena: " << error << " (--headless runs without a window)\n";
      return 1;
    }
    sceneRenderer = std::make_unique<platform::SceneRenderer>(*renderer);
    engine.SetRenderer(sceneRenderer.get());
  }

  std::unique_ptr<AutoPlayer> bot;
  if (const auto style = ParseAutoStyle(options.autoplay)) bot = std::make_unique<AutoPlayer>(*style, options.seed.value_or(0));

  g_stop = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  constexpr float kFrame = 1.0f / 60.0f;
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  bool savingFailed = false;
  int code = 0;
  // A replay plays its recorded frames; a recording cut short, as many as it holds.
  std::optional<int64_t> frames = options.frames;
  if (recorded && !frames) frames = script.end() ? script.end()->frames : script.framesCovered();
  bool inFront = true;  // the window's, or the recording's
  int64_t frame = 0;
  for (; !g_stop && (!frames || frame < *frames); ++frame) {
    float dt = kFrame;
    if (window) {
      if (!window->Poll(engine.input())) break;
      inFront = window->inFront();
      // Real time, capped so that a stall does not become one huge step.
      const Clock::time_point now = Clock::now();
      dt = std::min(static_cast<float>(InputScript::kMaxFrameTime), std::chrono::duration<float>(now - last).count());
      last = now;
    }
    // A recording brings its own frame times and focus.
    const FrameInput said = script.Feed(frame, engine);
    if (recorded) {
      dt = said.frameTime.value_or(kFrame);
      if (said.inFront) inFront = *said.inFront;
    }
    // In the background the game holds still and keeps quiet.
    if (focusPause.Update(inFront, engine.time()) && sound) sound->SetPaused(focusPause.paused());
    if (bot) bot->BeforeFrame(engine);
    if (recorder) recorder->Frame(frame, engine.input(), dt, inFront);
    engine.Step(dt);
    if (bot) bot->AfterFrame(engine);
    if (prefs->saveFailed()) {
      if (!savingFailed) err << "archer-arena: " << kSaveNotice << " to " << prefsPath << "\n";
      savingFailed = true;
      ShowSaveNotice(*engine.scene());
    }
    if (window) {
      window->Present();
      pacer.Wait(engine.time());
    }
  }
  if (window && !options.screenshot.empty()) {
    const auto pixels = renderer->ReadPixels(window->width(), window->height());
    if (!stbi_write_png(options.screenshot.c_str(), window->width(), window->height(), 4, pixels.data(), window->width() * 4)) {
      err << "archer-arena: cannot write " << options.screenshot << "\n";
      code = 1;
    }
  }
  engine.Quit();
  const uint64_t endState = HashState(*prefs, *engine.scene());
  if (recorder && !recorder->Finish(frame, endState, error)) {
    err << "archer-arena: " << error << "\n";
    code = 1;
  }
  if (recorded && script.end()) code = std::max(code, CompareEnd(*script.end(), frame, endState, differences, options.input, err));
  // The quit hooks write too.
  if (prefs->saveFailed() && !savingFailed) err << "archer-arena: " << kSaveNotice << " to " << prefsPath << "\n";
  if (prefs->saveFailed()) code = 1;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);

  if (bot) {
    // What the bot saw, one line per fight, for whoever runs it.
    for (const FightRecord& f : bot->fights()) {
      const char* outcome = f.outcome == FightRecord::Outcome::Won ? "won" : f.outcome == FightRecord::Outcome::Lost ? "lost" : "unfinished";
      err << "autoplay: level " << f.level << " " << outcome << " in " << static_cast<int>(f.seconds) << " s; arrows "
          << f.arrowDamage << ", warriors " << f.warriorDamage << " of " << f.bossFullHealth << "; " << f.markHits
          << " mark hits; hero health left " << f.heroHealthLeft << "; " << f.warriorsDied << " warriors down\n";
    }
  }
  if (options.dumpPrefs) {
    nlohmann::json dump = nlohmann::json::object();
    for (const auto& [key, value] : prefs->All()) dump[key] = value;
    out << dump.dump() << "\n";
  }
  return code;
}

}  // namespace app
