/*
 * Draws the player's well record and turns button presses into requests, without changing the dig
 * itself on the client. A press is checked against food, depth or oil, then confirmed in a box or
 * handed to the dig picker. The three event subscriptions bring changes back in: one redraws
 * through Show, one closes the screen and one shows a tip. Show picks the face and the dig sound
 * first, then rebuilds the layer column from the record.
 */
#include "ui/battle/UI_OilWell.h"

#include <string>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/battle/OilWellHooks.h"
#include "ui/battle/SPUI_OilWell.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"

MF_SCREEN(UI_OilWell);

namespace {

constexpr int32_t kFoodPerLayer = 61;
constexpr int32_t kMinutesPerLayer = 62;
constexpr int32_t kFullOilBar = 86;
constexpr int32_t kPriceExponent = 109;
constexpr int32_t kPriceFactor = 110;
constexpr int32_t kTextTip1 = 1001016;
constexpr int32_t kTextTip2 = 1001017;
constexpr int32_t kTextGiveUp = 1001014;
constexpr int32_t kTextFinish = 1001022;
constexpr int32_t kTextEarthCenter = 1001024;
constexpr int32_t kTextNoOil = 1001025;
constexpr int32_t kTextNoFood = 1001027;
constexpr uint8_t kTradeFromOilWell = 3;
constexpr int32_t kTradeFood = 3;
constexpr uint8_t kTutorialBranch = 15;
constexpr const char* kDigSound = "SoundDig";
constexpr int32_t kLayer = 100;

int32_t Tuning(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  // Without tables each tuning value is 0, so code that divides by one has to check it first.
  return tables ? tables->GetFuncParaInt(id) : 0;
}

int32_t PassTime(int64_t since) {
  TimeManager* time = Globals::MTimeManager.Get();
  return time ? time->PassTime(static_cast<uint64_t>(since)) : 0;
}

WellData& Well() { return PlayerData::Instance()->OilWellData; }

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

}  // namespace

void UI_OilWell::InitializeUI() {
  spui = View<SPUI_OilWell>();
  Show();
  if (spui) {
    OnClick(spui->BT_GiveUp, &UI_OilWell::OnClickGiveUp);
    OnClick(spui->BT_GiveUp2, &UI_OilWell::OnClickGiveUp);
    OnClick(spui->BT_Done, &UI_OilWell::OnClickDone);
    // Close is overloaded, since the header also pulls in UI_Logic::Close; the cast picks the
    // version that takes the button.
    OnClick(spui->BT_Close, static_cast<void (UI_OilWell::*)(eng::Object*)>(&UI_OilWell::Close));
    OnClick(spui->BT_Mine, &UI_OilWell::WantToMine);
  }
  sbFresh = EventManager::Subscribe(EventNames::OilWell::Fresh, this, &UI_OilWell::Show);
  sbGiveUp = EventManager::Subscribe(EventNames::OilWell::GiveUp, this, &UI_OilWell::OnGiveUp);
  sbShowTips = EventManager::Subscribe(EventNames::OilWell::ShowTip, this, &UI_OilWell::DigTips);
  // A tip may already be waiting in the record before the subscription exists, so it is looked for
  // once by hand.
  DigTips();
  if (IMapServices* services = IMapServices::Get()) services->BranchGuidance(kTutorialBranch, 0);
}

void UI_OilWell::Show() {
  SetDigStatus();
  const WellData& w = Well();
  OrderedMap<int32_t, SPUI_OilWell::OilItem> dic;
  for (const WellData::WellNode& node : w.well) {
    // Gives a find a layer above it when none is recorded: a node at 250 with nothing at 150 adds
    // 150 with 0 oil. The Find check keeps a real find at that depth from being overwritten.
    if (node.depth > kLayer && !dic.Find(node.depth - kLayer))
      dic.Set(node.depth - kLayer, {node.depth - kLayer, 0});
    dic.Set(node.depth, {node.depth, node.amounts});
  }
  if (w.CurrentDepth > 0 && w.well.empty()) dic.Set(w.CurrentDepth, {w.CurrentDepth, 0});
  // Digging past the last find still has to show how deep the well is: with the last node at 300
  // and CurrentDepth 500, a layer at 500 with 0 oil is added.
  if (!w.well.empty() && w.well.back().depth != w.CurrentDepth) dic.Set(w.CurrentDepth, {w.CurrentDepth, 0});
  if (spui) spui->FreshItems(dic);
}

void UI_OilWell::SetDigStatus() {
  FreshBasicInfo();
  const WellData& w = Well();
  SoundManager* sound = Globals::MSoundManager.Get();
  const int32_t pass = w.StartDigTime != 0 ? PassTime(w.StartDigTime) : 0;
  // StartDigTime 0 means no dig is running. The end counts as running: with KeepDigTime 120, a
  // pass of 120 keeps the progress face and 121 brings back the start face.
  if (w.StartDigTime != 0 && w.KeepDigTime >= pass) {
    if (spui) spui->MineState(static_cast<float>(pass), w.KeepDigTime);
    if (sound) sound->PlayBGM2(kDigSound);
  } else {
    if (spui) spui->MineState(0, 0);
    if (sound) sound->StopBGM2();
  }
}

void UI_OilWell::FreshBasicInfo() {
  const WellData& w = Well();
  if (spui)
    spui->BisicData(w.FoodCost, w.OilGet, w.CurrentDepth, w.TimeCost, PlayerData::Instance()->BasicData.Food(),
                    Tuning(kFoodPerLayer), Tuning(kMinutesPerLayer), Tuning(kFullOilBar));
}

void UI_OilWell::DigTips() {
  WellData& w = Well();
  if (w.message <= 0) return;
  const std::string text = w.message == 1 ? Word(kTextTip1) : w.message == 2 ? Word(kTextTip2) : std::string();
  // Cleared before the box opens, so another ShowTip event does not open a second box for the same
  // tip. Values above 2 open a box with empty text.
  w.message = 0;
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  if (eng::Object* bt = ui->CreatOneBtMessageBox(text, 0))
    eng::ui::UIEventListener::Get(bt)->onClick.Add(eng::WeakBind(this, &UI_OilWell::OKTip));
}

void UI_OilWell::OKTip(eng::Object* /*go*/) { NetSender::Instance()->OnOilWellTips(); }

void UI_OilWell::WantToMine(eng::Object* /*go*/) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  const int32_t food = PlayerData::Instance()->BasicData.Food();
  const int32_t perLayer = Tuning(kFoodPerLayer);
  // Checked before the depth, so a player short of food gets the offer to trade even at the
  // deepest point.
  if (food < perLayer) {
    ui->CreatMBSuerDo(
        [](eng::Object*) {
          // The box is answered later, so the manager is looked up again then instead of being
          // captured now.
          if (UIManager* u = Globals::MUIManager.Get())
            u->AddUI<ITradeView>([](ITradeView* trade) {
              trade->flag = kTradeFromOilWell;
              trade->FreshUI(kTradeFood);
            });
        },
        Word(kTextNoFood), 0);
    return;
  }
  if (Well().CurrentDepth >= EarthCenter) {
    ui->CreatMessageLabel(kTextEarthCenter);
    return;
  }
  // Whole layers only: 250 food at 100 a layer allows 2 steps. A cost of 0 gives 0 steps instead
  // of a division by zero.
  const int32_t steps = perLayer > 0 ? food / perLayer : 0;
  const int32_t minutes = Tuning(kMinutesPerLayer);
  ui->AddUI<IDigPicker>([steps, food, perLayer, minutes](IDigPicker* picker) {
    picker->ShowDigInfo(0, steps, 1, food, perLayer, minutes, kLayer);
  });
}

int32_t UI_OilWell::FinishPrice(int32_t rest) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return HelpUtil::CD2Oil(rest, tables ? tables->GetFuncPara(kPriceExponent) : 0, Tuning(kPriceFactor));
}

void UI_OilWell::OnClickDone(eng::Object* /*go*/) {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  const WellData& w = Well();
  // The price follows the time left at the moment of the press: KeepDigTime 600 with 450 passed
  // prices 150. The request sent on confirmation carries no price.
  const int32_t rest = w.KeepDigTime - PassTime(w.StartDigTime);
  const int32_t price = FinishPrice(rest);
  if (PlayerData::Instance()->BasicData.Oil() < price) {
    ui->CreatMessageLabel(kTextNoOil);
    return;
  }
  ui->CreatMBSuerDo([](eng::Object*) { NetSender::Instance()->OnCompleteOilWell(); },
                    FormatText(Word(kTextFinish), {std::to_string(price)}), 0);
}

void UI_OilWell::OnClickGiveUp(eng::Object* /*go*/) {
  // Confirming only sends the request; the screen stays open until the GiveUp event reaches
  // OnGiveUp.
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->CreatMBSuerDo([](eng::Object*) { NetSender::Instance()->OnGiveUpOilWell(); }, Word(kTextGiveUp), 0);
}

void UI_OilWell::OnGiveUp() { Close(nullptr); }

void UI_OilWell::Unsub() {
  sbFresh.Reset();
  sbGiveUp.Reset();
  sbShowTips.Reset();
}

void UI_OilWell::Close(eng::Object* /*go*/) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->StopBGM2();
  // A Fresh event after this point would run Show, which could start the dig sound again just
  // after it was stopped.
  Unsub();
  RetrunMain(nullptr);
}
