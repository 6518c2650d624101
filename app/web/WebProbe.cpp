// What the page may ask the running game, for its browser test and for whoever debugs a phone:
// one JSON object with the screen, the stored progress, where the widgets the test taps are on
// screen, where the boss is, and how full its health bar is. Pixels from the bottom-left.
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "game/boss/BossController.h"
#include "game/flow/TutorialController.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"

namespace app::web {

platform::Engine* g_probedEngine = nullptr;

namespace {

constexpr const char* kProbedWidgets[] = {"/UI/Menu", "/UI/Menu/StartButton", "/UI/Menu/Shop/Damage", "/UI/Menu/Shop/Health",
                                          "/UI/Menu/Shop/Warriors", "/UI/WinWindow", "/UI/WinWindow/ContinueButton",
                                          "/UI/LoseWindow", "/UI/LoseWindow/RestartButton"};

nlohmann::json Probe(platform::Engine& engine) {
  nlohmann::json j;
  j["screen"] = {engine.input().screenWidth(), engine.input().screenHeight()};
  j["timeScale"] = engine.time().scale();
  nlohmann::json prefs = nlohmann::json::object();
  for (const auto& [key, value] : engine.prefs().All()) prefs[key] = value;
  j["prefs"] = prefs;
  platform::Scene* scene = engine.scene();
  if (!scene) return j;
  nlohmann::json widgets = nlohmann::json::object();
  for (const char* path : kProbedWidgets) {
    const platform::SceneObject* o = scene->Find(path);
    if (!o || !o->activeInHierarchy()) continue;
    const auto* rect = o->GetComponent<platform::UIRect>();
    const platform::Vec2 c = rect ? rect->PixelRect().center() : platform::Vec2(0.0f);
    widgets[path] = {c.x, c.y};
  }
  j["widgets"] = widgets;
  if (const auto* tutorial = scene->FindObjectOfType<game::TutorialController>()) j["tutorialSteer"] = tutorial->isStartThirdStep;
  const auto* boss = scene->FindObjectOfType<game::BossController>();
  const platform::Camera* camera = platform::Camera::Main(*scene);
  if (boss && camera) {
    const platform::Vec3 p = camera->WorldToScreenPoint(boss->transform().position() + platform::Vec3(0.0f, 2.0f, 0.0f));
    if (p.z > 0.0f) j["boss"] = {p.x, p.y};
    if (const platform::Slider* bar = boss->healthPointSlider.get()) j["bossBar"] = bar->normalizedValue();
    j["bossHealth"] = boss->healthPointBoss;
  }
  return j;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* archer_probe() {
  static std::string text;
  text = g_probedEngine ? Probe(*g_probedEngine).dump() : "{}";
  return text.c_str();
}

}  // namespace app::web
