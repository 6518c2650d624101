// A social service for tests: initialisation can fail, and the test raises the hide callback.
#pragma once

#include "platform/services/SocialService.h"

namespace testing_support {

class FakeSocialService : public platform::SocialService {
 public:
  bool failInitialization = false;
  int activations = 0;
  int initializations = 0;

  bool IsInitialized() const override { return initialized_; }
  void Initialize(InitCallback onComplete, HideCallback onHide) override {
    ++initializations;
    initialized_ = !failInitialization;
    onHide_ = std::move(onHide);
    if (onComplete) onComplete();
  }
  void ActivateApp() override { ++activations; }
  void RaiseHide(bool isGameShown) {
    if (onHide_) onHide_(isGameShown);
  }

 private:
  bool initialized_ = false;
  HideCallback onHide_;
};

}  // namespace testing_support
