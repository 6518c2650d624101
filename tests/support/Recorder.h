// A behaviour that writes each hook it receives, with its tag, into a shared log.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace testing_support {

// The inline function's static is one log for the whole program, and it outlives each test.
// Entries of an earlier test stay until someone clears them through the returned reference.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public platform::Behaviour {
 public:
  std::string tag;
  platform::Ref<platform::SceneObject> target;
  // Silences the three per-frame hooks, so a log over many frames keeps just the other entries.
  bool logUpdates = true;

  static void Describe(platform::ClassBuilder<Recorder>& c) {
    c.Field("tag", &Recorder::tag)
        .Field("target", &Recorder::target)
        .Field("logUpdates", &Recorder::logUpdates)
        .Operation("Ping", &Recorder::Ping)
        .Operation("Say", &Recorder::Say);
  }

  void Ping() { Write("Ping"); }
  // With the tag "a" and the word "hi" the entry is "a:Say hi".
  void Say(const std::string& word) { Write("Say " + word); }

  void Awake() override { Write("Awake"); }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override { Write("Start"); }
  void FixedUpdate() override {
    if (logUpdates) Write("FixedUpdate");
  }
  void Update() override {
    if (logUpdates) Write("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Write("LateUpdate");
  }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }
  void OnApplicationQuit() override { Write("OnApplicationQuit"); }

  // Appends in call order, so entries of several recorders show the order of hooks between
  // objects.
  void Write(const std::string& what) const { Log().push_back(tag + ":" + what); }
};

}  // namespace testing_support
