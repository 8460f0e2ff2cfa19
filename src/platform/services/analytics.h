#pragma once
// Analytics services: usage sessions, the player's account, the device id.
// The game uses two of them (a primary and a secondary one).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::services {

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Starts (or initialises) the service with its application key and channel name.
  virtual void StartSession(const std::string& appKey, const std::string& channel) = 0;
  virtual void EndSession() = 0;
  virtual void SetUser(const std::string& account) = 0;
  virtual void SetLogEnabled(bool enabled) = 0;
  // Counts one named event.
  virtual void TrackEvent(const std::string& name) = 0;
  // Counts a spending of virtual currency: `amount` of `item` for `price` in all.
  virtual void TrackSpending(const std::string& item, int32_t amount, double price) = 0;
  // The player's progress level as the service groups users by it.
  virtual void SetUserLevel(int32_t level) = 0;
  // The device identifier as the service reports it.
  virtual std::string DeviceId() = 0;
};

// Records the calls; the device id is the engine's installation identifier.
class RecordingAnalytics : public Analytics {
 public:
  explicit RecordingAnalytics(std::string name) : name_(std::move(name)) {}
  void StartSession(const std::string& appKey, const std::string& channel) override;
  void EndSession() override;
  void SetUser(const std::string& account) override;
  void SetLogEnabled(bool enabled) override;
  void TrackEvent(const std::string& name) override;
  void TrackSpending(const std::string& item, int32_t amount, double price) override;
  void SetUserLevel(int32_t level) override;
  std::string DeviceId() override;

  bool sessionOpen = false;
  int sessionsStarted = 0;
  int sessionsEnded = 0;
  std::string appKey;
  std::string channel;
  std::string user;
  int32_t userLevel = 0;
  bool logEnabled = true;
  int deviceIdReads = 0;
  std::vector<std::string> events;
  struct Spending {
    std::string item;
    int32_t amount = 0;
    double price = 0;
  };
  std::vector<Spending> spendings;

 private:
  std::string name_;
};

Analytics& PrimaryAnalytics();
Analytics& SecondaryAnalytics();
// Null restores a fresh recording service.
void SetPrimaryAnalytics(std::unique_ptr<Analytics> service);
void SetSecondaryAnalytics(std::unique_ptr<Analytics> service);

}  // namespace eng::services
