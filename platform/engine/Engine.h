// The engine: the game clock, the frame loop, the current scene and the services behaviours use
// (preference store, random numbers, pointer input, the class registry).
//
// One frame, in this order:
//   1 advance time          2 read input          3 Start of new components
//   4 fixed steps: FixedUpdate, then each system's physics step and contact events
//   5 Update (then systems that move by the frame time)
//   6 delayed calls, delayed destruction, routines waiting on time or on the next frame
//   7 animation           8 LateUpdate          9 render, and the master volume to the sound
//  10 routines waiting for the end of the frame
//  11 deferred destruction, then a pending scene load
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/GameTime.h"
#include "platform/core/Random.h"
#include "platform/engine/FrameProfile.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

class AnimationSystem;
class Analytics;
class EventSystem;
class NavigationSystem;
class PhysicsWorld;
class SceneSystem;
class Haptics;
class PrefStore;
class SocialService;
class Registry;
class Renderer;
class Scene;

class Engine final : public SceneHost {
 public:
  // Adds the engine parts (physics, animation...) a new scene needs.
  using SceneSetup = std::function<void(Scene&)>;

  Engine(const Registry& registry, PrefStore& prefs, uint64_t seed);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  const Registry& registry() const override { return *registry_; }
  PrefStore& prefs() const override { return *prefs_; }
  GameTime& time() override { return time_; }
  const GameTime& time() const override { return time_; }
  Random& random() override { return random_; }
  PointerInput& input() override { return input_; }
  Scene* scene() const { return scene_.get(); }
  Audio& audio() override { return audio_; }

  // Services the game only starts; local implementations until a phone build replaces them.
  Haptics& haptics() const override { return *haptics_; }
  Analytics& analytics() const override { return *analytics_; }
  SocialService& social() const override { return *social_; }
  void SetHaptics(std::unique_ptr<Haptics> haptics);
  void SetAnalytics(std::unique_ptr<Analytics> analytics);
  void SetSocial(std::unique_ptr<SocialService> social);

  void AddSceneSetup(SceneSetup setup) { setups_.push_back(std::move(setup)); }
  // The renderer that draws each frame (step 9); none when headless.
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  // Filled with each frame's time by part (benchmarks, tools); none by default.
  void SetFrameProfile(FrameProfile* profile) { profile_ = profile; }

  // The scenes of the build, by index.
  void SetSceneFiles(std::vector<std::string> files);
  int activeSceneIndex() const override { return activeIndex_; }
  // Loads a scene now and wakes it. On failure nothing changes and error says why.
  bool LoadSceneNow(int index, std::string& error);
  // Builds a scene of the build without waking it (nullptr and error on failure), so that a
  // caller can look at it first; StartScene then makes it the running scene.
  std::unique_ptr<Scene> BuildScene(int index, std::string& error);
  void StartScene(std::unique_ptr<Scene> scene, int index);
  // Builds a scene from JSON text without waking it or making it part of the build (tools, the
  // loader's fuzz target); the label stands for the file in messages.
  std::unique_ptr<Scene> BuildSceneText(std::string_view text, const std::string& label, std::string& error);
  // Makes JSON text (tests, tools) the one scene of the build and loads it; the label stands for
  // the file in messages. Reloads read the same text again.
  bool LoadSceneText(std::string_view text, const std::string& label, std::string& error);
  // Starts an empty scene (with the engine parts) for building in code.
  Scene& StartEmptyScene();
  // Loads the scene at the end of this frame; everything but the preference store is rebuilt.
  void LoadScene(int index) override { pendingLoad_ = index; }
  const std::string& lastLoadError() const { return lastLoadError_; }

  // One frame of unscaledDeltaTime seconds.
  void Step(float unscaledDeltaTime);
  // Runs the application-quit hooks once.
  void Quit();
  // Runs the application-pause hooks: the application went to the background, or came back.
  void ApplicationPause(bool paused);

  int maxFixedStepsPerFrame = 8;

 private:
  std::unique_ptr<Scene> NewScene(std::string file);
  void Replace(std::unique_ptr<Scene> next, int index);
  // Systems a tool or a test added to the scene get the same frame hooks after the engine's own.
  template <class Hook>
  void ForOtherSystems(Hook hook);

  // The running scene's engine parts, each called by name at its place in the frame.
  struct Parts {
    EventSystem* events = nullptr;
    PhysicsWorld* physics = nullptr;
    NavigationSystem* navigation = nullptr;
    AnimationSystem* animation = nullptr;
  };
  Parts parts_;

  const Registry* registry_;
  PrefStore* prefs_;
  GameTime time_;
  Random random_;
  PointerInput input_;
  Audio audio_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<SocialService> social_;
  std::vector<SceneSetup> setups_;
  Renderer* renderer_ = nullptr;
  FrameProfile* profile_ = nullptr;
  struct SceneSource {
    SceneSource(std::string l, std::string t, bool file) : label(std::move(l)), text(std::move(t)), fromFile(file) {}
    std::string label;  // the file, or what stands for it
    std::string text;   // for scenes given as text
    bool fromFile = true;
    SceneDocument document;  // the last text read, parsed
  };
  std::vector<SceneSource> sources_;
  std::unique_ptr<Scene> scene_;
  int activeIndex_ = -1;
  int pendingLoad_ = -1;
  bool sceneFresh_ = false;  // no frame has run on the scene yet
  double fixedAccumulator_ = 0.0;
  bool quit_ = false;
  std::string lastLoadError_;
};

}  // namespace platform
