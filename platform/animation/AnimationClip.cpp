/*
 * Checks clips and reads track values between keys. Sample relies on what Validate ensures: each
 * track has keys, and they are in time order.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/core/MathExtras.h"

namespace platform {

std::string AnimationClip::Validate(const Registry&) const {
  // Written as a negation so that a NaN length is refused too.
  if (!(length > 0.0f)) return "length must be more than 0";
  for (const ClipTrack& t : tracks) {
    if (t.property != "position" && t.property != "rotation" && t.property != "scale" && t.property != "opacity") {
      return "a track's property is \"position\", \"rotation\", \"scale\" or \"opacity\"";
    }
    if (t.keys.empty()) return "track \"" + t.path + "\" has no keys";
    for (size_t i = 1; i < t.keys.size(); ++i) {
      // Equal times pass: two keys at 0.5 make the value jump there.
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

Vec3 AnimationClip::Sample(const ClipTrack& track, float time) {
  const auto& k = track.keys;
  if (time <= k.front().x) return Vec3(k.front().y, k.front().z, k.front().w);
  if (time >= k.back().x) return Vec3(k.back().y, k.back().z, k.back().w);
  // The two returns above leave a time strictly between the first and last key, so the key found
  // has one before it. With keys 0 at 0 s and -80 at 0.6 s, time 0.3 gives f = 0.5 and the value
  // -40.
  auto it = std::upper_bound(k.begin(), k.end(), time, [](float t, const Vec4& key) { return t < key.x; });
  const Vec4& b = *it;
  const Vec4& a = *(it - 1);
  const float span = b.x - a.x;
  const float f = span > 0.0f ? (time - a.x) / span : 1.0f;
  const Vec3 va(a.y, a.z, a.w), vb(b.y, b.z, b.w);
  if (track.property == "rotation") return EulerAngles(glm::slerp(Euler(va), Euler(vb), f));
  return va + (vb - va) * f;
}

}  // namespace platform
