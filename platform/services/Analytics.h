// The analytics service. The game only starts it; a phone build puts the real one in place.
#pragma once

namespace platform {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Initialize() = 0;
};

class LocalAnalytics : public Analytics {
 public:
  void Initialize() override { ++initializations; }
  int initializations = 0;
};

}  // namespace platform
