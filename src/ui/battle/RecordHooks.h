#pragma once
// The player's records on the device that live with the world services (a
// row above the battle screens): the chat folder and the bet file. The
// game-over screen wipes them before the role is deleted. Installed by the
// composition root beside IBetting and removed when the holder goes; without
// it nothing is wiped and the screen says so once.
class ILocalRecords {
 public:
  virtual ~ILocalRecords() = default;
  // The player's whole chat folder.
  virtual void DeleteChatRecords() = 0;
  // The player's bet file.
  virtual void DeleteBetRecord() = 0;

  static ILocalRecords* Get() { return installed_; }
  static void Install(ILocalRecords* records) { installed_ = records; }

 private:
  static inline ILocalRecords* installed_ = nullptr;
};
