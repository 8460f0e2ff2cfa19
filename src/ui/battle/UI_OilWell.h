#pragma once
// The oil-well screen: the well as a column of soil layers with their depth
// and oil, what was spent and won, and either the start face (dig, give up)
// or the running face (progress, time left, the oil price of finishing now,
// finish, give up). It reads the player's well record and sends requests;
// the server's oil-well messages change what it shows.
#include <cstdint>

#include "core/EventManager.h"
#include "ui/framework/UI_Logic.h"

class SPUI_OilWell;

class UI_OilWell : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_OilWell";
  static constexpr int32_t EarthCenter = 6300000;

  void InitializeUI() override;
  // "OilWell.Fresh": the face, then the layer column.
  void Show();
  void SetDigStatus();
  void FreshBasicInfo();
  // "OilWell.ShowTip": a pending tip in a one-button box.
  void DigTips();
  void OKTip(eng::Object* go);
  void WantToMine(eng::Object* go);
  void OnClickDone(eng::Object* go);
  void OnClickGiveUp(eng::Object* go);
  // "OilWell.GiveUp": the server accepted giving up.
  void OnGiveUp();
  using UI_Logic::Close;
  // Stops the dig sound, ends the subscriptions and returns to the map.
  void Close(eng::Object* go);
  void Unsub();

  // The price of finishing the running dig now, as both faces compute it.
  static int32_t FinishPrice(int32_t rest);

  SPUI_OilWell* spui = nullptr;
  Subscription sbFresh, sbGiveUp, sbShowTips;
};
