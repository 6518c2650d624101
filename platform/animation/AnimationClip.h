// A keyframed animation: tracks move, turn or scale child objects (by path from the animated
// root) and events call operations of the character by name at set times.
//
//   "clips": {"BossAttack": {"length": 1.2, "loop": false,
//     "tracks": [{"path": "Body/ArmR", "property": "rotation", "keys": [[0, 0,0,0], [0.6, -80,0,0]]}],
//     "events": [{"time": 0.6, "function": "ThrowOneStoneToPlayer"}]}}
//
// Keys are [time, x, y, z]; rotations are Euler degrees. An "opacity" track goes to the first
// component of the target that animates that property (AnimatedProperty): a canvas group takes
// its alpha from the first value ([time, alpha, 0, 0]).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/scene/Asset.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Describe.h"

namespace platform {

struct ClipTrack {
  std::string path;                   // "" is the animated root itself
  std::string property = "position";  // "position", "rotation", "scale" or "opacity"
  std::vector<Vec4> keys;             // time, then the value
  static void Describe(RecordBuilder<ClipTrack>& r) {
    r.Field("path", &ClipTrack::path).Field("property", &ClipTrack::property).Field("keys", &ClipTrack::keys);
  }
};

struct ClipEvent {
  float time = 0.0f;
  std::string function;
  CallArgument argument;
  static void Describe(RecordBuilder<ClipEvent>& r) {
    r.Field("time", &ClipEvent::time).Field("function", &ClipEvent::function).Field("argument", &ClipEvent::argument);
  }
};

class AnimationClip : public Asset {
 public:
  float length = 1.0f;
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  // kept sorted by time

  static void Describe(RecordBuilder<AnimationClip>& r) {
    r.Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks)
        .Field("events", &AnimationClip::events);
  }
  std::string Validate(const Registry&) const override;

  // The value of a track at a clip time (clamped to the keys); a rotation track's as Euler angles.
  static Vec3 Sample(const ClipTrack& track, float time);
  // A rotation track's turn at a clip time: its keys' Euler angles turned into rotations and
  // blended along the shorter way, without going back to angles.
  static Quat SampleTurn(const ClipTrack& track, float time);
};

}  // namespace platform
