#include "app/Runner.h"

#include <stb_image_write.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AssetPaths.h"
#include "app/AutoPlayer.h"
#include "app/FocusPause.h"
#include "app/InputScript.h"
#include "app/SdlAudioOutput.h"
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

// Holds the frame until its time when the game asks for a frame rate without vertical sync.
void PaceFrame(const platform::GameTime& time, std::chrono::steady_clock::time_point frameStart) {
  const int rate = time.targetFrameRate > 0 ? time.targetFrameRate : 60;
  const auto next = frameStart + std::chrono::microseconds(1000000 / rate);
  std::this_thread::sleep_until(next);
}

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

Session::Session(const Options& options, std::ostream& out, std::ostream& err) : options_(options), out_(out), err_(err) {}

Session::~Session() = default;

std::optional<int> Session::Start() {
  std::ostream& err = err_;
  std::string error;
  if (!options_.input.empty() && !script_.Load(options_.input, error)) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }
  // Known before the run, not after it.
  if (!options_.screenshot.empty()) {
    const std::filesystem::path folder = std::filesystem::path(options_.screenshot).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      err << "archer-arena: cannot write the screenshot " << options_.screenshot << ": there is no folder " << folder.string()
          << "\n";
      return 1;
    }
  }
  // A recorded script brings the screen its pixels belong to.
  const int screenWidth = script_.screen() ? script_.screen()->width : kScreenWidth;
  const int screenHeight = script_.screen() ? script_.screen()->height : kScreenHeight;

  const std::string scenePath = options_.scene.empty() ? FindShippedScene() : options_.scene;
  if (scenePath.empty()) {
    err << "archer-arena: cannot find the shipped scene (assets/scenes/arena.json); use --scene FILE\n";
    return 1;
  }

  prefsPath_ = options_.prefs.empty() ? platform::SqlitePrefStore::DefaultPath() : options_.prefs;
  prefs_ = platform::SqlitePrefStore::Open(prefsPath_, error);
  if (!prefs_) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }

  registry_ = std::make_unique<platform::Registry>();
  platform::RegisterEngineClasses(*registry_);
  game::RegisterGameClasses(*registry_);

  engine_ = std::make_unique<platform::Engine>(*registry_, *prefs_, options_.seed.value_or(ClockSeed()));
  platform::Engine& engine = *engine_;
  platform::InstallEngineParts(engine);
  engine.input().SetScreenSize(screenWidth, screenHeight);
  engine.SetSceneFiles({scenePath});
  std::unique_ptr<platform::Scene> scene = engine.BuildScene(0, error);
  // The script is checked against the scene before anything in it wakes up.
  if (!scene || !script_.CheckPaths(*scene, error)) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }
  engine.StartScene(std::move(scene), 0);

  if (!options_.headless) {
    window_ = Window::Open("Archer Arena", screenWidth, screenHeight, error);
    if (window_) renderer_ = platform::GlRenderer::Create(error);
    if (!renderer_) {
      err << "archer-arena: " << error << " (--headless runs without a window)\n";
      return 1;
    }
    sceneRenderer_ = std::make_unique<platform::SceneRenderer>(*renderer_);
    engine.SetRenderer(sceneRenderer_.get());
    std::string audioError;
    if (auto audio = SdlAudioOutput::Open(audioError)) {
      sound_ = audio.get();
      engine.audio().SetOutput(std::move(audio));
    } else {
      platform::LogWarning("no sound: " + audioError);
    }
  }

  if (const auto style = ParseAutoStyle(options_.autoplay)) bot_ = std::make_unique<AutoPlayer>(*style, options_.seed.value_or(0));

  g_stop = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  last_ = Clock::now();
  return std::nullopt;
}

bool Session::Frame() {
  if (g_stop || (options_.frames && frame_ >= *options_.frames)) return false;
  platform::Engine& engine = *engine_;
  constexpr float kFrame = 1.0f / 60.0f;
  float dt = kFrame;
  if (window_) {
    if (!window_->Poll(engine.input())) return false;
    // In the background the game holds still and keeps quiet.
    if (focusPause_.Update(window_->inFront(), engine.time()) && sound_) sound_->SetPaused(focusPause_.paused());
    // Real time, capped so that a stall does not become one huge step.
    const Clock::time_point now = Clock::now();
    dt = std::min(0.1f, std::chrono::duration<float>(now - last_).count());
    last_ = now;
  }
  script_.Feed(frame_, engine);
  if (bot_) bot_->BeforeFrame(engine);
  engine.Step(dt);
  if (bot_) bot_->AfterFrame(engine);
  if (prefs_->saveFailed()) {
    if (!savingFailed_) err_ << "archer-arena: " << kSaveNotice << " to " << prefsPath_ << "\n";
    savingFailed_ = true;
    ShowSaveNotice(*engine.scene());
  }
  if (window_) {
    window_->Present();
#ifndef __EMSCRIPTEN__
    // The browser paces its own frames.
    PaceFrame(engine.time(), last_);
#endif
  }
  ++frame_;
  return true;
}

int Session::Finish() {
  std::ostream& err = err_;
  int code = 0;
  if (window_ && !options_.screenshot.empty()) {
    const auto pixels = renderer_->ReadPixels(window_->width(), window_->height());
    if (!stbi_write_png(options_.screenshot.c_str(), window_->width(), window_->height(), 4, pixels.data(), window_->width() * 4)) {
      err << "archer-arena: cannot write " << options_.screenshot << "\n";
      code = 1;
    }
  }
  engine_->Quit();
  // The quit hooks write too.
  if (prefs_->saveFailed() && !savingFailed_) err << "archer-arena: " << kSaveNotice << " to " << prefsPath_ << "\n";
  if (prefs_->saveFailed()) code = 1;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);

  if (bot_) {
    // What the bot saw, one line per fight, for whoever runs it.
    for (const FightRecord& f : bot_->fights()) {
      const char* outcome = f.outcome == FightRecord::Outcome::Won ? "won" : f.outcome == FightRecord::Outcome::Lost ? "lost" : "unfinished";
      err << "autoplay: level " << f.level << " " << outcome << " in " << static_cast<int>(f.seconds) << " s; arrows "
          << f.arrowDamage << ", warriors " << f.warriorDamage << " of " << f.bossFullHealth << "; " << f.markHits
          << " mark hits; hero health left " << f.heroHealthLeft << "; " << f.warriorsDied << " warriors down\n";
    }
  }
  if (options_.dumpPrefs) {
    nlohmann::json dump = nlohmann::json::object();
    for (const auto& [key, value] : prefs_->All()) dump[key] = value;
    out_ << dump.dump() << "\n";
  }
  return code;
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  Session session(options, out, err);
  if (const auto failed = session.Start()) return *failed;
  while (session.Frame()) {
  }
  return session.Finish();
}

}  // namespace app
