#pragma once
// The oil-well screen's view: the layer column in a scroll view ("yj-turangA"
// and "yj-turangB" alternate), the labels, and the two faces
// "Anchor_Center/Start" and "Anchor_Center/Runing". The running face's time,
// price and progress are written by one display routine at a time.
#include <cstdint>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"

namespace eng::ui {
class UILabel;
class UIProgressBar;
}  // namespace eng::ui

class SPUI_OilWell : public SPUI_Panel {
 public:
  struct OilItem {
    int32_t depth = 0;
    int32_t amounts = 0;
  };
  static constexpr int kBarWidth = 128;
  static constexpr int32_t kTimeFormat = 1000410;

  void InitializeSPUI() override;

  void BisicData(int32_t foodCost, int32_t oilGet, int32_t maxDp, int32_t allTime, int32_t food, int32_t foodP,
                 int32_t timeP, int32_t maxAm);
  // Both 0: the start face; otherwise the running face with its display routine.
  void MineState(float _passTime, int32_t _allTime);
  void FreshItems(const OrderedMap<int32_t, OilItem>& dic);
  eng::Object* CreateItem();
  void SetItemInfo(eng::Object* tran, const OilItem& data);
  void AddTail();
  void DeleteTail();
  void RemoveToEnd();
  bool DigRoutineRunning() const;
  // Dig display routines alive now.
  int RunningRoutineCount() const { return liveDigRoutines_; }

  eng::ui::UIProgressBar* SL_Time = nullptr;
  eng::ui::UILabel* LB_Time = nullptr;
  eng::ui::UILabel* LB_Num = nullptr;
  eng::Object* ItemPfb = nullptr;
  eng::Object* ItemLast = nullptr;
  eng::Object* ItemHead = nullptr;
  eng::Object* Grid = nullptr;
  eng::Object* SV = nullptr;
  static inline float startPassTime = 0;
  static inline int32_t allTime = 0;
  int32_t maxAmount = 5000;
  int BackItemCount = 10;
  std::vector<eng::Object*> itemsObj;
  eng::Object* BT_Mine = nullptr;
  eng::Object* BT_GiveUp = nullptr;
  eng::Object* BT_GiveUp2 = nullptr;
  eng::Object* BT_Done = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* Start = nullptr;
  eng::Object* Runing = nullptr;
  eng::ui::UILabel* LB_Food = nullptr;
  eng::ui::UILabel* LB_Oil = nullptr;
  eng::ui::UILabel* LB_Depth = nullptr;
  eng::ui::UILabel* LB_TimeInfo = nullptr;

 private:
  eng::Routine DigShow();
  void Reposition();
  eng::RoutineHandle digRoutine_;
  int liveDigRoutines_ = 0;
};
