// What a scene and its components reach beyond themselves: the services of the engine that runs
// the scene (class registry, preference store, clock, random numbers, pointer, sound, the local
// services) and the request for the next scene. The engine implements it; the scene module only
// knows this interface, so it sits below everything that composes it.
#pragma once

#include "platform/core/GameTime.h"
#include "platform/core/Random.h"

namespace platform {

class Analytics;
class Audio;
class Haptics;
class PointerInput;
class PrefStore;
class Registry;
class SocialService;

class SceneHost {
 public:
  virtual const Registry& registry() const = 0;
  virtual PrefStore& prefs() const = 0;
  virtual GameTime& time() = 0;
  virtual const GameTime& time() const = 0;
  virtual Random& random() = 0;
  virtual PointerInput& input() = 0;
  virtual Audio& audio() = 0;
  virtual Haptics& haptics() const = 0;
  virtual Analytics& analytics() const = 0;
  virtual SocialService& social() const = 0;

  // The index of the running scene in the build, and a load of one at the end of the frame.
  virtual int activeSceneIndex() const = 0;
  virtual void LoadScene(int index) = 0;

 protected:
  ~SceneHost() = default;
};

}  // namespace platform
