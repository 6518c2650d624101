/*
 * Checks a clip's data and computes track values between keys. Validate enforces the conditions
 * that sampling and playback lean on: a positive length, tracks with keys, and keys and events in
 * time order. Sample and SampleTurn share KeysAround and differ in whether a rotation comes back
 * as angles or as a quaternion.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/core/MathExtras.h"

namespace platform {

std::string AnimationClip::Validate(const Registry&) const {
  // Written as a negation so that NaN fails too. The animator divides by the length.
  if (!(length > 0.0f)) return "length must be more than 0";
  for (const ClipTrack& t : tracks) {
    if (t.property != "position" && t.property != "rotation" && t.property != "scale" && t.property != "opacity") {
      return "a track's property is \"position\", \"rotation\", \"scale\" or \"opacity\"";
    }
    if (t.keys.empty()) return "track \"" + t.path + "\" has no keys";
    for (size_t i = 1; i < t.keys.size(); ++i) {
      // Equal times are allowed and make a jump in the value.
      if (t.keys[i].x < t.keys[i - 1].x) return "the keys of track \"" + t.path + "\" are not in time order";
    }
  }
  for (const ClipEvent& e : events) {
    if (e.time < 0.0f || e.time > length) return "event \"" + e.function + "\" lies outside the clip";
  }
  if (!std::is_sorted(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; })) {
    return "events are not in time order";
  }
  return {};
}

namespace {

// The keys on either side of a clip time, and how far from the first to the second it lies;
// before the first key or after the last, that key twice.
struct Between {
  Vec3 a, b;
  float f;
};

// Needs at least one key. With keys at 0 and 0.6, time 0.15 gives f = 0.25, so a turn from 0 to
// -80 degrees about x stands at -20.
Between KeysAround(const std::vector<Vec4>& k, float time) {
  const auto value = [](const Vec4& key) { return Vec3(key.y, key.z, key.w); };
  if (time <= k.front().x) return {value(k.front()), value(k.front()), 0.0f};
  if (time >= k.back().x) return {value(k.back()), value(k.back()), 0.0f};
  // Finds the first key later than the time. The two returns above guarantee that it exists and
  // has a key before it.
  auto it = std::upper_bound(k.begin(), k.end(), time, [](float t, const Vec4& key) { return t < key.x; });
  const Vec4& b = *it;
  const Vec4& a = *(it - 1);
  const float span = b.x - a.x;
  return {value(a), value(b), span > 0.0f ? (time - a.x) / span : 1.0f};
}

}  // namespace

Vec3 AnimationClip::Sample(const ClipTrack& track, float time) {
  const Between k = KeysAround(track.keys, time);
  // On a key the authored angles come back unchanged, without a round trip through a quaternion
  // that could give other angles for the same turn.
  if (k.f == 0.0f) return k.a;
  if (track.property == "rotation") return EulerAngles(glm::slerp(Euler(k.a), Euler(k.b), k.f));
  return k.a + (k.b - k.a) * k.f;
}

Quat AnimationClip::SampleTurn(const ClipTrack& track, float time) {
  const Between k = KeysAround(track.keys, time);
  return k.f == 0.0f ? Euler(k.a) : glm::slerp(Euler(k.a), Euler(k.b), k.f);
}

}  // namespace platform
