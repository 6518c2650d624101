/*
 * Builds scenes aside, swaps a finished one in and drives it frame by frame. NewScene makes the
 * scene and runs the setups, a loader fills it, and Replace tears down the old scene before
 * starting the new one, so a load that fails leaves the running scene untouched. Step uses the
 * current scene without a null check, so one must be started first. Loads asked for through
 * LoadScene wait in pendingLoad_ until Step has finished with the scene.
 */
#include "platform/engine/Engine.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/SocialService.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/EventSystem.h"

namespace platform {

// The registry and the preference store are kept as pointers, not owned, so both must outlive the
// engine.
Engine::Engine(const Registry& registry, PrefStore& prefs, uint64_t seed)
    : registry_(&registry),
      prefs_(&prefs),
      random_(seed),
      haptics_(std::make_unique<LocalHaptics>()),
      analytics_(std::make_unique<LocalAnalytics>()),
      social_(std::make_unique<LocalSocialService>()) {}

// The accessors dereference these service pointers, so pass a real object. The replaced service is
// destroyed here, which ends any reference taken from it earlier.
void Engine::SetHaptics(std::unique_ptr<Haptics> haptics) { haptics_ = std::move(haptics); }
void Engine::SetAnalytics(std::unique_ptr<Analytics> analytics) { analytics_ = std::move(analytics); }
void Engine::SetSocial(std::unique_ptr<SocialService> social) { social_ = std::move(social); }

Engine::~Engine() {
  if (scene_) scene_->Teardown();
}

std::unique_ptr<Scene> Engine::NewScene(std::string file) {
  auto scene = std::make_unique<Scene>(*this, std::move(file));
  // Setups run in the order they were added, before any scene data is loaded. One added later
  // affects only scenes built after it.
  for (const auto& setup : setups_) setup(*scene);
  return scene;
}

// Needs a non-null scene. Begin comes last, when the index, the cached parts and the audio already
// belong to the new scene.
void Engine::Replace(std::unique_ptr<Scene> next, int index) {
  if (scene_) scene_->Teardown();
  scene_ = std::move(next);
  activeIndex_ = index;
  sceneFresh_ = true;
  // The old pointers led into the scene just destroyed, so they are fetched again before anything
  // can use them.
  parts_ = Parts{scene_->GetSystem<EventSystem>(), scene_->GetSystem<PhysicsWorld>(),
                 scene_->GetSystem<NavigationSystem>(), scene_->GetSystem<AnimationSystem>()};
  audio_.Prepare(*scene_);
  scene_->Begin();
}

Scene& Engine::StartEmptyScene() {
  Replace(NewScene({}), -1);
  return *scene_;
}

// Only records the names; a file is read when its scene is built, and the running scene stays.
void Engine::SetSceneFiles(std::vector<std::string> files) {
  sources_.clear();
  for (auto& f : files) sources_.emplace_back(std::move(f), std::string(), true);
}

std::unique_ptr<Scene> Engine::BuildScene(int index, std::string& error) {
  if (index < 0 || index >= static_cast<int>(sources_.size())) {
    error = "there is no scene " + std::to_string(index) + " in the build";
    return nullptr;
  }
  SceneSource& source = sources_[static_cast<size_t>(index)];
  std::unique_ptr<Scene> next = NewScene(source.label);
  // A scene given as text is parsed again on each build; if parsing fails, && skips the load and
  // error keeps the parser's reason.
  const bool loaded = source.fromFile ? LoadSceneFile(*next, source.label, source.document, error)
                                      : source.document.Parse(source.text, source.label, error) &&
                                            LoadSceneDocument(*next, source.document, error);
  return loaded ? std::move(next) : nullptr;
}

void Engine::StartScene(std::unique_ptr<Scene> scene, int index) { Replace(std::move(scene), index); }

std::unique_ptr<Scene> Engine::BuildSceneText(std::string_view text, const std::string& label, std::string& error) {
  std::unique_ptr<Scene> next = NewScene(label);
  return platform::LoadSceneText(*next, text, label, error) ? std::move(next) : nullptr;
}

bool Engine::LoadSceneNow(int index, std::string& error) {
  std::unique_ptr<Scene> next = BuildScene(index, error);
  if (!next) return false;
  Replace(std::move(next), index);
  return true;
}

bool Engine::LoadSceneText(std::string_view text, const std::string& label, std::string& error) {
  std::unique_ptr<Scene> next = NewScene(label);
  SceneDocument document;
  // Both steps finish before sources_ is cleared, so bad text leaves the build's list as it was.
  if (!document.Parse(text, label, error) || !LoadSceneDocument(*next, document, error)) return false;
  sources_.clear();
  sources_.emplace_back(label, std::string(text), false);
  sources_.back().document = std::move(document);
  Replace(std::move(next), 0);
  return true;
}

template <class Hook>
void Engine::ForOtherSystems(Hook hook) {
  for (const auto& s : scene_->systems()) {
    SceneSystem* system = s.get();
    if (system == parts_.events || system == parts_.physics || system == parts_.navigation || system == parts_.animation) continue;
    hook(*system);
  }
}

void Engine::Step(float unscaledDeltaTime) {
  if (profile_) profile_->Clear();
  ProfileScope whole(profile_, &FrameProfile::total);
  using P = FrameProfile;
  // 1. time
  time_.frameCount += 1;
  time_.unscaledDeltaTime = unscaledDeltaTime;
  time_.unscaledTime += unscaledDeltaTime;
  // The scale is read once per frame: a hold taken by a later hook stops the clock from the next
  // frame on.
  time_.deltaTime = unscaledDeltaTime * time_.scale();
  time_.time += time_.deltaTime;
  // This reference serves the whole frame, so hooks must ask for a new scene with LoadScene, not
  // LoadSceneNow, which would destroy this one.
  Scene& scene = *scene_;

  // 2. input: the pointer, then the widgets' events. A tap in a scene's first frame meets what
  // the load brought in set up: their first-frame hooks run before it.
  {
    ProfileScope part(profile_, &P::behaviours);
    input_.BeginFrame();
    if (sceneFresh_ && !input_.frameEvents().empty()) scene.RunStarts();
    sceneFresh_ = false;
    if (parts_.events) parts_.events->ReadInput();
    ForOtherSystems([](SceneSystem& s) { s.ReadInput(); });

    // 3. first-frame hooks (of what the input's handlers woke too)
    scene.RunStarts();
  }

  // 4. fixed steps of scaled time
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // With steps of 1/60 s, a 0.05 s frame runs three. Rounding leaves the third about 2e-9 s short,
  // which the epsilon forgives; the tiny negative remainder is then set to 0.
  while (fixedAccumulator_ + kTimerEpsilon >= time_.fixedDeltaTime && steps < maxFixedStepsPerFrame) {
    {
      ProfileScope part(profile_, &P::behaviours);
      scene.RunFixedUpdate();
    }
    {
      ProfileScope part(profile_, &P::physics);
      if (parts_.physics) parts_.physics->FixedStep(time_.fixedDeltaTime);  // the step, then contact events
      ForOtherSystems([&](SceneSystem& s) { s.FixedStep(time_.fixedDeltaTime); });
    }
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    ++steps;
  }
  // A long stall drops the steps it could not catch up on instead of spiralling.
  if (steps == maxFixedStepsPerFrame && fixedAccumulator_ > time_.fixedDeltaTime) fixedAccumulator_ = 0.0;
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

  // 5. per-frame hooks, then the agents move by the frame time
  {
    ProfileScope part(profile_, &P::behaviours);
    scene.RunUpdate();
  }
  {
    ProfileScope part(profile_, &P::navigation);
    // This is scaled time: while the clock is held the hooks still run, but with 0.
    if (parts_.navigation) parts_.navigation->AfterUpdate(time_.deltaTime);
    ForOtherSystems([&](SceneSystem& s) { s.AfterUpdate(time_.deltaTime); });
  }

  // 6. timers and routines
  {
    ProfileScope part(profile_, &P::behaviours);
    scene.RunTimers();
  }

  // 7. animation: state machines advance, clip events call their operations
  {
    ProfileScope part(profile_, &P::animation);
    if (parts_.animation) parts_.animation->Animate(time_.deltaTime);
    ForOtherSystems([&](SceneSystem& s) { s.Animate(time_.deltaTime); });
  }

  // 8. late hooks
  {
    ProfileScope part(profile_, &P::behaviours);
    scene.RunLateUpdate();
  }

  // 9. render
  {
    ProfileScope part(profile_, &P::render);
    ForOtherSystems([](SceneSystem& s) { s.Render(); });
    if (renderer_) renderer_->Draw(scene, input_.screenWidth(), input_.screenHeight());
  }
  audio_.Sync();

  // 10. end of frame
  {
    ProfileScope part(profile_, &P::behaviours);
    scene.RunEndOfFrame();
  }

  // 11. destruction, then a pending load
  ProfileScope part(profile_, &P::destruction);
  scene.FlushDestroyed();
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    // Cleared before loading, so that a LoadScene call made while the new scene begins is kept for
    // the next frame, and a failed load is not retried.
    pendingLoad_ = -1;
    std::string error;
    if (!LoadSceneNow(index, error)) {
      lastLoadError_ = error;
      LogError(error);
    }
  }
}

void Engine::Quit() {
  if (quit_ || !scene_) return;
  // Set before the hooks run, so a hook that calls Quit again returns at once. Without a scene the
  // flag stays unset and a later Quit still works.
  quit_ = true;
  scene_->RunApplicationQuit();
}

void Engine::ApplicationPause(bool paused) {
  if (quit_ || !scene_) return;
  scene_->RunApplicationPause(paused);
}

}  // namespace platform
