#pragma once
// The world services the client state's handlers drive (the chat store, the
// radio inbox, the dead-tide poll, the military-action countdown), without
// their headers. The composition root (app/ManagersRoot.h) installs one over
// the holder's managers when the holder wakes and removes it when it goes.
// A handler that finds none logs one line and goes on.
class CMsgRadioMsgInfo;
class CMsgRadioState;

class IWorldServices {
 public:
  virtual ~IWorldServices() = default;
  // Opens the chat store of the account that has just signed in.
  virtual void OpenChatStore() = 0;
  // Empties the radio inbox and rebuilds its kinds, none muted.
  virtual void ResetRadio() = 0;
  // Files the messages in the radio inbox; false when there is no inbox.
  virtual bool StoreRadio(const CMsgRadioMsgInfo& msg) = 0;
  // Marks the kinds as muted; false when there is no inbox.
  virtual bool MuteRadio(const CMsgRadioState& msg) = 0;
  // Asks the dead tide's state again once the current status has run out.
  virtual void PollDeadTide() = 0;
  // Restarts the military-action countdown from the player's record; false
  // when there is no countdown.
  virtual bool CountMilitaryAction() = 0;

  static IWorldServices* Get() { return installed_; }
  static void Install(IWorldServices* services) { installed_ = services; }

 private:
  static inline IWorldServices* installed_ = nullptr;
};
