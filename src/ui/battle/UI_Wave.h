#pragma once
// The dead-tide wave screen, opened from the map's tide button and after a
// tide has passed. During the warning it offers the player's main points as
// refuges under a countdown and sends a choice at once; at any other status
// it shows the last tide's result: which points fell, a text about the
// refuge, and the items the tide gave or took, credited to the player once
// per tide. The face is chosen once, when the screen opens. The tutorial is
// reached through IMapServices.
#include <cstdint>
#include <vector>

#include "core/EventManager.h"
#include "ui/battle/SPUI_Wave.h"
#include "ui/framework/UI_Logic.h"

class UI_Wave : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Wave";
  // Tutorial branch whose lesson explains the tide's walk.
  static constexpr uint8_t kTideBranch = 20;

  void InitializeUI() override;
  // The warning face at DEAD_TIDE_STATUS_WARNING, the result face otherwise.
  void CheckStatus();
  // The close button: back to the map.
  void CloseUI(eng::Object* obj);
  // "DeadTide.DeadTideStart": the tide walks; the tutorial overlay goes too
  // while its tide lesson has not run.
  void CloseUI();
  void SetStatus();
  void SetCountDown();
  void SetStatusAfter();
  void SetStatusAfterBacis(int32_t resPintID);
  void SetItems();

  SPUI_Wave* spui = nullptr;
  Subscription deadTideStart;

 private:
  // The player's main points in map order; `refuge` is selected.
  static std::vector<SPUI_Wave::BTState> Entries(int32_t refuge);
  // A refuge button's tap: the choice is stored and sent.
  void ChooseRefuge(eng::Object* button);
  void BranchGuidance(uint8_t branch);
};
