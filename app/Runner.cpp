#include "app/Runner.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/AssetPaths.h"
#include "app/InputScript.h"
#include "game/GameClasses.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineClasses.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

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

  const std::string scenePath = options.scene.empty() ? FindShippedScene() : options.scene;
  if (scenePath.empty()) {
    err << "archer-arena: cannot find the shipped scene (assets/scenes/arena.json); use --scene FILE\n";
    return 1;
  }

  const std::string prefsPath = options.prefs.empty() ? platform::SqlitePrefStore::DefaultPath() : options.prefs;
  std::unique_ptr<platform::SqlitePrefStore> prefs = platform::SqlitePrefStore::Open(prefsPath, error);
  if (!prefs) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }

  platform::Registry registry;
  platform::RegisterEngineClasses(registry);
  game::RegisterGameClasses(registry);

  platform::Engine engine(registry, *prefs, options.seed.value_or(ClockSeed()));
  platform::InstallEngineParts(engine);
  engine.SetSceneFiles({scenePath});
  std::unique_ptr<platform::Scene> scene = engine.BuildScene(0, error);
  // The script is checked against the scene before anything in it wakes up.
  if (!scene || !script.CheckPaths(*scene, error)) {
    err << "archer-arena: " << error << "\n";
    return 1;
  }
  engine.StartScene(std::move(scene), 0);

  if (!options.headless) {
    err << "archer-arena: the game window is not built yet; running headless\n";
  }

  g_stop = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  constexpr float kFrame = 1.0f / 60.0f;
  for (int64_t frame = 0; !g_stop && (!options.frames || frame < *options.frames); ++frame) {
    script.Feed(frame, engine);
    engine.Step(kFrame);
  }
  engine.Quit();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);

  if (options.dumpPrefs) {
    nlohmann::json dump = nlohmann::json::object();
    for (const auto& [key, value] : prefs->All()) dump[key] = value;
    out << dump.dump() << "\n";
  }
  return 0;
}

}  // namespace app
