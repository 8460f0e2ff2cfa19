#pragma once
// The view of the pre-battle screen: the point or endless frame, the hero
// list, the five slots of the shown formation and the formation editor (drag
// a head onto a slot, slot onto slot to swap, slot back onto the list, tap a
// selected head to take it out). The logic reads the result back as five ids.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/routine.h"
#include "platform/ui/event.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UIHeroHead.h"

namespace eng::ui {
class UICamera;
class UIGrid;
class UILabel;
class UIProgressBar;
class UIScrollView;
class UISprite;
}  // namespace eng::ui

class SPUI_Unlimited : public SPUI_Panel {
 public:
  void InitializeSPUI() override;

  // --- Operations the screen logic calls ------------------------------------
  // 1: the endless frame; anything else: the point frame.
  void ShowUI(int32_t flag);
  void SetBattleInfo(bool isMainResPoint, const std::string& name, int32_t amounts, int32_t dif, int32_t totVal);
  void SetRankInfo(int32_t myBestScore, int32_t myBestRank, int32_t BestScore, const std::string& bestName);
  void SetInfo(int32_t current, int32_t recent, int32_t best, int32_t next, int32_t restTime);
  // Builds the hero list; returns mercenary id -> head.
  std::map<int32_t, eng::Object*> SetMercenaryHead(std::vector<UIHeroHead> mercenaries);
  void SetMercenaryState(int32_t search, int32_t train, int32_t revocver, int32_t dead);
  // Fills the five slots from slot -> mercenary id.
  void SetDefaultFormation(const std::map<int32_t, int32_t>& team);
  // Marks formation button `go` and the heads of the shown slots.
  void ClickFormation(eng::Object* go);
  // Slot i: the id shown in slot i, 0 when empty.
  std::array<int32_t, 5> GetFormation() const;
  // Clears `battleTeam` and puts slot -> id for every slot that shows a mercenary.
  void GetFormation(std::map<int32_t, int32_t>& battleTeam) const;
  // Raised after each drop of a head from the list.
  eng::ui::Event<> OnDragOver;

  // --- Widgets the logic wires --------------------------------------------------
  eng::Object* FR_Left_MainResType = nullptr;
  eng::Object* FR_Left_SecondaryResType = nullptr;
  eng::Object* Temp = nullptr;            // the drag ghost
  std::array<eng::Object*, 5> fivePos{};  // the slots, in slot order
  eng::ui::UILabel* LB_Time = nullptr;
  eng::ui::UIGrid* GD_Hero = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;
  eng::ui::UILabel* LB_Difficulty = nullptr;
  eng::Object* EFT_GBUT = nullptr;
  eng::Object* lastFormation = nullptr;
  std::map<int32_t, eng::Object*> buttons;  // the heads of the list
  bool isDraging = false;
  eng::Color DeadColor = eng::Color::FromBytes(255, 123, 123, 255);
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Fight = nullptr;
  eng::Object* BT_Formation1 = nullptr;
  eng::Object* BT_Formation2 = nullptr;
  eng::Object* BT_Formation3 = nullptr;
  eng::Object* BT_Rank = nullptr;
  eng::Object* BT_Reset = nullptr;
  eng::Object* BT_Guess = nullptr;
  eng::Object* Finger = nullptr;

  // Template fields: "Temp" (path of the drag ghost) and "fivePos" (the five
  // slot paths in slot order), both below the screen's root.
  void Configure(const nlohmann::json& fields) override;
  // A gesture cut short by hiding the screen gives back the tints, the ghost
  // and the list's scrolling.
  void OnDisable() override;

  // Scroll buttons: the list's left and right ends.
  void LeftHeroHead();
  void RightHeroHead(eng::Object* go);

  // Gestures on a head of the list.
  void PressMercenaryHead(eng::Object* go, bool press);
  void StartDragHead(eng::Object* go);
  void EndDragHead(eng::Object* go);
  void OnclickMercenaryHead(eng::Object* sender);
  // A slot's mercenary dropped on a head: it leaves the formation.
  void DropListMer(eng::Object* sender, eng::Object* go);

  // Gestures on a slot.
  void DragHeadStart(eng::Object* go);
  void DragHead(eng::Object* go, eng::Vec2 delta);
  void DragHeadOut(eng::Object* go);
  // Slot dropped on slot: the two trade their mercenaries.
  void DropHead(eng::Object* sender, eng::Object* go);

  // The slot `index` (0..4) now shows this "Hero" (slots trade them).
  eng::Object* SlotHero(size_t index) const;

  eng::Object* Unlimited = nullptr;
  eng::Object* Normal = nullptr;
  eng::ui::UIScrollView* SV_Hero = nullptr;
  eng::ui::UISprite* SP_Time = nullptr;
  eng::Object* FightingItem = nullptr;  // the list's template item
  eng::RoutineHandle routine;           // the safe-time count-down
  int32_t _restTime = 0;

 private:
  // The parts of a head of the list (the template item and its copies).
  struct HeadParts {
    eng::Weak<eng::Object> head;
    eng::ui::UILabel* LB_Level = nullptr;
    eng::ui::UILabel* txtName = nullptr;
    eng::ui::UILabel* ID = nullptr;
    eng::ui::UILabel* Pos = nullptr;
    eng::Object* SP_Emotion = nullptr;
    eng::ui::UISprite* E = nullptr;
    eng::ui::UISprite* SP_Hero = nullptr;
    eng::ui::UISprite* SP_Level = nullptr;
    eng::ui::UISprite* SP_State = nullptr;
    eng::ui::UIProgressBar* PG_HP = nullptr;
    eng::Object* SP_Select = nullptr;
  };
  // The "Hero" of a slot (or the ghost's parts, which lack ID and SP_Level/SP_State).
  struct HeroParts {
    eng::Object* hero = nullptr;
    eng::ui::UILabel* ID = nullptr;
    eng::ui::UILabel* LB_Level = nullptr;
    eng::ui::UISprite* SP_Hero = nullptr;
    eng::ui::UISprite* SP_Level = nullptr;
    eng::ui::UILabel* txtName = nullptr;
    eng::ui::UISprite* SP_State = nullptr;
    // The portrait's tint at rest (white, or DeadColor): a drag's black goes back to it.
    eng::Color restTint = eng::Color::White();
  };
  // The tint a head had before the press routines of one gesture darkened it.
  struct PressTint {
    eng::Color tint;
    int routines = 0;
  };

  HeadParts BindHead(eng::Object* head, bool log) const;
  HeroParts BindHero(eng::Object* hero, bool log) const;
  HeadParts* PartsOf(const eng::Object* head);
  HeadParts* HeadOf(int32_t id);
  int SlotIndex(const eng::Object* obj) const;
  eng::Object* SlotNamed(const std::string& name) const;
  void InitFivePos();

  eng::ui::UICamera* UiCamera() const;
  void MoveGhost();
  void ShowGhost(const std::string& level, const std::string& icon, const std::string& name);
  void HideGhost();
  void PlaceOnSlot(size_t slot, HeadParts& h);
  void RestSlotHero(HeroParts& e);
  void EmptySlotHero(HeroParts& e);

  eng::Routine CountDown();
  eng::Routine HideEmotion(eng::Weak<eng::Object> emotion, int32_t seconds);
  void StartPress(eng::Object* head);
  eng::Routine PressRoutine(eng::Weak<eng::Object> head);
  void EndPress(const eng::Object* head, HeadParts* h, bool restore);

  std::string tempPath_;
  std::vector<std::string> fivePosPaths_;
  HeroParts temp_;
  std::array<HeroParts, 5> slotHeroes_{};  // by slot; slots trade them on a swap
  std::map<const eng::Object*, HeadParts> heads_;
  std::map<const eng::Object*, PressTint> pressTints_;
  std::vector<eng::RoutineHandle> pressRoutines_;
  std::array<eng::ui::UILabel*, 4> killLabels_{};
  std::array<eng::ui::UILabel*, 4> counterLabels_{};
  std::array<eng::Object*, 3> stars_{};
  eng::ui::UILabel* LB_Name = nullptr;
  eng::ui::UILabel* LB_Val = nullptr;
  eng::ui::UILabel* LB_ValName = nullptr;
  eng::ui::UILabel* LB_Va_T = nullptr;
  // Rank lines: best name and score, then the player's rank and score.
  eng::ui::UILabel* LB_BestName = nullptr;
  eng::ui::UILabel* LB_BestScore = nullptr;
  eng::ui::UILabel* LB_MyRank = nullptr;
  eng::ui::UILabel* LB_MyScore = nullptr;
  eng::Object* LB_MyRankHint = nullptr;
  eng::Object* LB_MyScoreHint = nullptr;
};
