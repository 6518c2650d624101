// Haptic feedback. On a phone this plays the device's rigid-impact pattern; on desktop nothing can
// be felt, so the local implementation only counts what was asked for.
#pragma once

namespace platform {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void PlayRigidImpact() = 0;
};

class LocalHaptics : public Haptics {
 public:
  void PlayRigidImpact() override { ++rigidImpacts; }
  int rigidImpacts = 0;
};

}  // namespace platform
