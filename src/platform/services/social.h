#pragma once
// Social-network service.
#include <functional>
#include <memory>
#include <string>

namespace eng::services {

class SocialNetwork {
 public:
  using InitCallback = std::function<void()>;
  // Called with false when the service's own interface hides the game, true when it shows again.
  using VisibilityCallback = std::function<void(bool gameShown)>;

  virtual ~SocialNetwork() = default;
  virtual bool IsInitialized() = 0;
  virtual void Init(InitCallback onInit, VisibilityCallback onVisibility) = 0;
  virtual void ActivateApp() = 0;
};

// Records the calls and keeps the callbacks; a test completes the
// initialisation or changes the visibility through the Fire operations.
class RecordingSocialNetwork : public SocialNetwork {
 public:
  bool IsInitialized() override { return initialized; }
  void Init(InitCallback onInit, VisibilityCallback onVisibility) override;
  void ActivateApp() override;

  // Ends a pending initialisation: sets the state, then calls the init callback.
  void FireInit(bool succeeded);
  void FireVisibility(bool gameShown);

  bool initialized = false;
  int activations = 0;
  // Makes the next Init throw, as a broken client library would.
  bool failInit = false;
  InitCallback onInit;
  VisibilityCallback onVisibility;
};

SocialNetwork& Social();
void SetSocial(std::unique_ptr<SocialNetwork> service);

}  // namespace eng::services
