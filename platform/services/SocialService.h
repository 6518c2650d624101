// The social service. The game starts it, reports app activation, and reacts when the service's
// own screens cover or uncover the game. A phone build puts the real one in place; the local one
// initialises at once.
#pragma once

#include <functional>

namespace platform {

class SocialService {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  // Starts initialisation; onComplete runs when it has finished, successfully or not, and
  // onHide whenever the service's screens cover (false) or uncover (true) the game.
  virtual void Initialize(InitCallback onComplete, HideCallback onHide) = 0;
  virtual void ActivateApp() = 0;
};

class LocalSocialService : public SocialService {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(InitCallback onComplete, HideCallback onHide) override {
    initialized_ = true;
    onHide_ = std::move(onHide);
    if (onComplete) onComplete();
  }
  void ActivateApp() override { ++activations; }
  int activations = 0;

 private:
  bool initialized_ = false;
  HideCallback onHide_;
};

}  // namespace platform
