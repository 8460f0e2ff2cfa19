/*
 * Draws the world map from values the caller hands in, and keeps its countdowns and clock moving
 * between calls. InitializeSPUI has to run first, because the other methods work on the nodes it
 * looks up. The district setters append bars and labels to two lists that ChangeTime walks once a
 * frame; ClaarCountDown empties them, and without it a redraw would leave old entries running
 * beside the new ones. The day clock has its own routine, started by SetTime and ended through
 * CountingData. Locking the map switches colliders off and records part of them for the way back.
 */
#include "ui/map/SPUI_Main.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "state/HelpUtil.h"
#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"

using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_Main);

namespace {
constexpr const char* kResPoint = "Anchor_Center/MapPanel/ResPoint";
}

// Stores the path only; InitializeSPUI does the lookup, so the path must be configured before that
// runs.
void SPUI_Main::Configure(const nlohmann::json& fields) {
  if (fields.contains("mapCamera")) mapCameraPath_ = fields.at("mapCamera").get<std::string>();
}

void SPUI_Main::InitializeSPUI() {
  BT_Weave = Node("Anchor_Center/MapPanel/Wave");
  BT_Wave = Node("Anchor_Center/WaveTime");
  BT_Diary = Node("Anchor_Center/Right/BT_Diary");
  BT_Setting = Node("Anchor_Center/Right/BT_Setting");
  BT_Notice = Node("Anchor_Center/BT_Notice");
  BT_Rangking = Node("Anchor_Center/ListBottom/BT_Rangking");
  BT_Colloction = Node("Anchor_Center/ListBottom/BT_Colloction");
  BT_People = Node("Anchor_Center/ListBottom/BT_Refugee");
  BT_Achievement = Node("Anchor_Center/ListBottom/BT_Achievement");
  BT_Mercenary = Node("Anchor_Center/ListBottom/BT_Mercenary");
  BT_Backpack = Node("Anchor_Center/ListBottom/BT_Package");
  BT_Radio = Node("Anchor_Center/ListBottom/BT_Infomation");
  Object* res = Node(kResPoint);
  // Member and node names differ for several districts, as here, so rename neither on the strength
  // of the other.
  BT_XiaoZhen = Node("BT_ChaoShi", res);
  BT_JiDi = Node("BT_JiDi", res);
  BT_BieShu = Node("BT_NongChang", res);
  BT_GuCang = Node("BT_LiangCang", res);
  BT_ShuLin = Node("BT_SenLin", res);
  BT_GongLu = Node("BT_GongLu", res);
  BT_YiYuan = Node("BT_YiYuan", res);
  BT_ZhongXinGuangChang = Node("BT_ZhongXinGuangChang", res);
  BT_C = Node("BT_C", res);
  BT_GuoDao = Node("BT_ZouLang", res);
  BT_ZhongZhiDi = Node("BT_ZhongZhiDi", res);
  BT_XiaoHe = Node("BT_XiaoHe", res);
  BT_JingBei = Node("BT_JingBei", res);
  BT_TanPan = Node("BT_TanPan", res);
  BT_YangShi = Node("BT_YangShi", res);
  BT_DaMen = Node("BT_DaMen", res);
  BT_JueDou = Node("BT_JueDou", res);
  BT_ZongDu = Node("BT_ZongDu", res);
  BT_Airport = Node("BT_Airport", res);
  BT_GM = Node("BT_GM", res);
  EF_Weave = Node("Anchor_Center/MapPanel/T_shichao");
  LB_Money = Widget<UILabel>("Anchor_Center/GD/TA_Money/LB_Num");
  LB_Oil = Widget<UILabel>("Anchor_Center/GD/TA_Oil/LB_Num");
  LB_Bullets = Widget<UILabel>("Anchor_Center/GD/TA_Bullets/LB_Num");
  LB_Food = Widget<UILabel>("Anchor_Center/GD/TA_Food/LB_Num");
  BT_MoneyAdd = Node("Anchor_Center/GD/TA_Money/BT_Add");
  BT_BulletsAdd = Node("Anchor_Center/GD/TA_Bullets/BT_Add");
  BT_FoodAdd = Node("Anchor_Center/GD/TA_Food/BT_Add");
  maskBlack = Node("Anchor_Center/MaskBlack");
  LB_Date = Widget<UILabel>("Anchor_Center/Time/Date");
  LB_Time = Widget<UILabel>("Anchor_Center/Time/Time");
  LB_WaveDate = Widget<UISprite>("Anchor_Center/WaveTime/Date");
  LB_WaveTime = Widget<UILabel>("Anchor_Center/WaveTime/Time");
  PFB_Event = Node("Anchor_Center/MapPanel/Event");
  Root_Event = Node("Anchor_Center/MapPanel/EventRoot");
  oilWell = Node("Anchor_Center/MapPanel/OilWell");
  PathPoins = Node("Anchor_Center/MapPanel/PathPoint");
  areaMask = Node("Anchor_Center/MapPanel/AreaMask");
  hungryIcon = Node("Anchor_Center/GD/TA_Hungry/Icon");
  hungryFloat = Node("Anchor_Center/GD/TA_Hungry/Float");
  OnClick(hungryIcon, &SPUI_Main::ClickBuff);
  OnClick(hungryFloat, &SPUI_Main::HideBuff);
  Object* tws = Node("TWS", PathPoins);
  pathPointTwnrs = {Widget<UITweener>(".", tws), Widget<UITweener>("wheel", tws), Widget<UITweener>("foot/L", tws),
                    Widget<UITweener>("foot/R", tws)};
  // EnableUIResPointEventOil switches the colliders of this list; a district button left out would
  // keep its collider on while the map is locked.
  respoints = {BT_XiaoZhen, BT_JiDi,  BT_BieShu,      BT_GuCang, BT_ShuLin,  BT_GongLu, BT_YiYuan,
               BT_ZhongXinGuangChang, BT_C, BT_GuoDao, BT_ZhongZhiDi, BT_XiaoHe, BT_JingBei, BT_TanPan,
               BT_DaMen,  BT_YangShi, BT_JueDou, BT_ZongDu, BT_Airport, BT_GM};
  if (!mapCameraPath_.empty()) mapCamera = Widget<UICamera>(mapCameraPath_);
}

void SPUI_Main::OnEnable() {
  // The check keeps a second ChangeTime from starting beside a running one, which would write the
  // same widgets twice a frame.
  if (!IsRoutineRunning(changeTime_)) changeTime_ = StartRoutine(ChangeTime());
}

// Clears the flag so that the next SetTime on a shown map can start the clock; OnEnable does not
// restart it.
void SPUI_Main::OnDisable() { CountingData = false; }

void SPUI_Main::SetResInfo(int32_t oil, int64_t money, int32_t food, int32_t bullets) {
  if (LB_Oil) LB_Oil->SetText(std::to_string(oil));
  if (LB_Money) LB_Money->SetText(std::to_string(money));
  if (LB_Food) LB_Food->SetText(std::to_string(food));
  if (LB_Bullets) LB_Bullets->SetText(std::to_string(bullets));
}

void SPUI_Main::SetActive(std::string_view path, Object* from, bool active) {
  if (Object* o = Node(path, from)) o->SetActive(active);
}

void SPUI_Main::SetColor(Object* bt, eng::Color color) {
  if (auto* sp = bt ? bt->GetComponent<UISprite>() : nullptr) sp->color = color;
}

void SPUI_Main::SetResPointState(Object* bt, bool isMain, int32_t state, bool attackedOnce) {
  if (!bt) return;
  const auto s = static_cast<EResPointColor>(state);
  // Any other number, such as 1 or 3, leaves the button with the marks and tint it already had.
  if (s != EResPointColor::White && s != EResPointColor::Red && s != EResPointColor::Green &&
      s != EResPointColor::Colorful)
    return;
  const bool warn = s == EResPointColor::Red || s == EResPointColor::Green;
  if (isMain) {
    SetActive("SLS", bt, s == EResPointColor::Colorful);
  } else {
    // SetSecondaryResSate switches Gather on again where it is needed, so it has to run after this
    // method.
    SetActive("Gather", bt, false);
    // Under a warning SL depends on attackedOnce: state 2 with true gives SL and the red hand,
    // with false the hand alone.
    SetActive("SL", bt, s == EResPointColor::Colorful || (warn && attackedOnce));
  }
  SetActive("Warn", bt, warn);
  if (s == EResPointColor::Red) SetSprite(Node("Warn/hand", bt), "redHand");
  if (s == EResPointColor::Green) SetSprite(Node("Warn/hand", bt), "greenHand");
  // The tint does not follow the state's name: White tints the sprite black, and Colorful tints it
  // white.
  switch (s) {
    case EResPointColor::White: SetColor(bt, eng::Color::Black()); break;
    case EResPointColor::Red: SetColor(bt, RedMark); break;
    case EResPointColor::Green: SetColor(bt, MapDeep); break;
    case EResPointColor::Colorful: SetColor(bt, eng::Color::White()); break;
  }
}

// Drops the fraction, so a countdown registered at 12.9 s gets startTime 12 and begins up to a
// second ahead.
int32_t SPUI_Main::RealSeconds() { return static_cast<int32_t>(eng::Time::RealtimeSinceStartup()); }

void SPUI_Main::AddBar(Object* obj, int32_t passTime, int32_t allTime, bool hideOnCmp) {
  MainResCdData d;
  d.obj = obj;
  d.startTime = RealSeconds();
  d.passTime = passTime;
  d.currentTime = static_cast<float>(passTime);
  d.allTime = allTime;
  d.hideOnCmp = hideOnCmp;
  mainResIdItems.push_back(d);
}

void SPUI_Main::AddLabel(UILabel* label, int32_t passTime, int32_t allTime) {
  // ChangeTime calls through the label without a check, so null must not enter the list; a listed
  // label must also live until ClaarCountDown drops it.
  if (!label) return;
  GatherUIData d;
  d.obj = label;
  d.startTime = RealSeconds();
  d.passTime = passTime;
  d.currentTime = static_cast<float>(passTime);
  d.allTime = allTime;
  gatheringItems.push_back(d);
}

void SPUI_Main::SetMainResSate(Object* obj, int32_t passLevelTime, int32_t allLevelTime, int32_t passTrainTime,
                               int32_t allTrainTime, int32_t passRecoverTime, int32_t allRecoverTime) {
  if (!obj) return;
  const std::pair<const char*, std::pair<int32_t, int32_t>> bars[] = {
      {"SLS/Level", {passLevelTime, allLevelTime}},
      {"SLS/Train", {passTrainTime, allTrainTime}},
      {"SLS/Recover", {passRecoverTime, allRecoverTime}}};
  for (const auto& [path, times] : bars) {
    Object* child = Node(path, obj);
    if (!child) continue;
    if (times.first < times.second) {
      // Here passed is below the total, so adding 1 cannot overflow: 10 of 60 registers as 11. A
      // timer at 60 of 60 or 0 of 0 hides its bar instead.
      AddBar(child, times.first + 1, times.second, true);
      child->SetActive(true);
    } else {
      child->SetActive(false);
    }
  }
  // Laid out last, once it is settled which bars show.
  if (auto* grid = Widget<UIGrid>("SLS", obj)) grid->Reposition();
}

void SPUI_Main::SetSecondaryResSate(Object* obj, int32_t passTime, int32_t allTime, int32_t passGatherTime,
                                    int32_t allGatherTime, int64_t startGatherTime, bool isEmpty) {
  if (!obj) return;
  UILabel* label = Widget<UILabel>("SL/Label", obj);
  // Widened before the addition, so a passTime at the int32 limit is clamped instead of
  // overflowing.
  AddLabel(label, numtext::ClampToInt32(int64_t{passTime} + 1), allTime);
  // Gives the label its text at once rather than at the next ChangeTime pass. An overdue timer,
  // such as 70 of 60, shows zero, and ChangeTime then leaves it alone.
  if (label) label->SetText(HelpUtil::FormatTime(numtext::ClampToInt32(std::max<int64_t>(int64_t{allTime} - passTime, 0))));
  Object* gather = Node("Gather", obj);
  auto* bar = gather ? gather->GetComponent<UIProgressBar>() : nullptr;
  // With no gathering and isEmpty set, the bar stays on screen at zero over its own background,
  // and SL keeps the state SetResPointState gave it.
  if (startGatherTime <= 0 && isEmpty) {
    if (bar) bar->SetValue(0);
    SetSprite(Node("Gather/BG", obj), "xiao_soushuo2");
  } else {
    SetSprite(Node("Gather/BG", obj), "xiao_soushuo");
    // This can switch SL on but never off: at 61 of 60 it stays as it was, while 60 of 60 still
    // shows it.
    if (allTime >= passTime) SetActive("SL", obj, true);
    // No gathering and not empty: return here, or the last line of the method would show Gather
    // again.
    if (startGatherTime <= 0) {
      if (gather) gather->SetActive(false);
      return;
    }
    if (passGatherTime < allGatherTime) {
      // Passing false keeps the bar on screen when the gathering ends, where the bars of a main
      // district disappear.
      AddBar(gather, passGatherTime + 1, allGatherTime, false);
    } else if (bar) {
      bar->SetValue(0);
    }
  }
  if (gather) gather->SetActive(true);
}

void SPUI_Main::SetUnlimitedResSate(Object* obj, int32_t passTime, int32_t allTime) {
  if (!obj) return;
  SetActive("Gather", obj, false);
  // A finished timer, 0 of 0 included, hides SL and registers no label. For a running one the
  // first text comes from ChangeTime.
  if (passTime >= allTime) {
    SetActive("SL", obj, false);
    return;
  }
  SetActive("SL", obj, true);
  AddLabel(Widget<UILabel>("SL/Label", obj), numtext::ClampToInt32(int64_t{passTime} + 1), allTime);
}

// Forgets the entries but leaves their widgets as they last looked. Call it before the listed
// widgets are destroyed, since the lists hold plain pointers.
void SPUI_Main::ClaarCountDown() {
  mainResIdItems.clear();
  gatheringItems.clear();
}

eng::Routine SPUI_Main::ChangeTime() {
  for (;;) {
    const double now = eng::Time::RealtimeSinceStartup();
    for (GatherUIData& d : gatheringItems) {
      // Worked out anew from the start time instead of summing frame times, so slow frames cause
      // no drift. With passTime 11, startTime 100 and now 104.5 this gives 15.5, and a total of 60
      // then shows 45 seconds left.
      d.currentTime = static_cast<float>(d.passTime + (now - d.startTime));
      // The extra second lets the label reach zero: 60.4 of 60 still writes 60 - 60 = 0, and from
      // 61 on the text is left alone.
      if (d.currentTime < static_cast<float>(d.allTime + 1)) {
        HelpUtil::FormatTime(d.allTime - static_cast<int32_t>(d.currentTime), text_);
        d.obj->SetText(text_);
      }
    }
    for (MainResCdData& d : mainResIdItems) {
      d.currentTime = static_cast<float>(d.passTime + (now - d.startTime));
      if (d.currentTime < static_cast<float>(d.allTime + 1)) {
        // The bar drains from 1 towards 0, so 15.5 of 60 gives about 0.74; a total of zero skips
        // the division.
        if (auto* bar = d.obj->GetComponent<UIProgressBar>(); bar && d.allTime != 0)
          bar->SetValue(1.0f - d.currentTime / static_cast<float>(d.allTime));
      } else if (d.hideOnCmp) {
        // The entry stays listed, so the object is switched off again every frame until
        // ClaarCountDown; showing it by other means before then does not last.
        d.obj->SetActive(false);
      }
    }
    co_await eng::NextFrame{};
  }
}

// Splits the seconds into days and time of day: 90061 puts 1 in the date label and leaves 3661
// seconds, 01:01:01, for the time label.
void SPUI_Main::SetTime(int32_t passTime) {
  if (LB_Time) LB_Time->SetText(HelpUtil::FormatTime(passTime % 86400));
  if (LB_Date) LB_Date->SetText(std::to_string(passTime / 86400));
  // Keeps the offset between the game's clock and the real one: 90061 set at real second 61 stores
  // 90000, and at 71.3 s SetTimeLB gets 90071 back from it.
  DataStartTime = static_cast<int32_t>(static_cast<int64_t>(passTime) - RealSeconds());
  DataLastTime = static_cast<float>(eng::Time::RealtimeSinceStartup());
  // A running clock picks up the new offset by itself, so a second routine is not started. On a
  // hidden map the labels are set but the clock does not run.
  if (!CountingData && GetObject()->ActiveInHierarchy()) StartRoutine(SetTimeLB());
}

void SPUI_Main::ClearTime() {
  if (LB_Time) LB_Time->SetText(HelpUtil::FormatTime(0));
  if (LB_Date) LB_Date->SetText("0");
  CountingData = false;  // a running clock ends at its next step
}

eng::Routine SPUI_Main::SetTimeLB() {
  CountingData = true;
  while (CountingData) {
    co_await eng::WaitPhysicsStep{};
    const double now = eng::Time::RealtimeSinceStartup();
    // The loop wakes on each physics step, but the text is rebuilt only after more than a second
    // has passed since the last write.
    if (now - DataLastTime > 1.0) {
      // Added in 64 bits so that the sum cannot overflow; the remainder below fits int32 again.
      const int64_t passed = static_cast<int64_t>(DataStartTime) + static_cast<int64_t>(now);
      if (LB_Time) LB_Time->SetText(HelpUtil::FormatTime(static_cast<int32_t>(passed % 86400)));
      DataLastTime = static_cast<float>(now);
    }
  }
}

void SPUI_Main::ShowNew(Object* button, bool has) {
  if (button) SetActive("NEW", button, has);
}

void SPUI_Main::OpenUnlimitedMode(bool open) {
  Object* bt = BT_ZhongXinGuangChang;
  if (!bt) return;
  SetActive("Gather", bt, false);
  // Opening leaves SL alone, because SetUnlimitedResSate shows or hides it by its timer.
  if (!open) SetActive("SL", bt, false);
  SetActive("Warn", bt, open);
  if (open) {
    SetSprite(Node("Warn/hand", bt), "redHand");
    SetColor(bt, RedMark);
  } else {
    SetColor(bt, eng::Color::Black());
  }
}

Object* SPUI_Main::ShowOilWell(eng::Vec2 pos, bool isMining) {
  if (!oilWell) return nullptr;
  oilWell->transform().localPosition = {pos.x, pos.y, 0};
  oilWell->SetActive(true);
  // Looked up here, so SetOilTimeCount has no effect until the well has been shown once.
  oilTime = Widget<UILabel>("Down/Label", oilWell);
  SetActive("Down", oilWell, isMining);
  return oilWell;
}

void SPUI_Main::HideOilWell() {
  if (oilWell) oilWell->SetActive(false);
}

void SPUI_Main::SetOilTimeCount(const std::string& time) {
  if (oilTime) oilTime->SetText(time);
}

void SPUI_Main::SetMainHungryBuff(const std::string& icon, const std::string& mainStr,
                                  const std::vector<std::string>& effects) {
  SetSprite(hungryIcon, icon);
  SetLabelText(Node("LB_Main", hungryFloat), mainStr);
  Object* tpl = Node("GD/LB_Atb1", hungryFloat);
  if (!tpl) return;
  // Removes the rows of the previous call, which would otherwise pile up; tpl itself has to
  // remain, as the loop clones it.
  DeleteBrothers(tpl);
  for (const std::string& e : effects) {
    Object* item = eng::Instantiate(tpl, tpl->Parent());
    SetLabelText(item, e);
    NormalizeTransform(item);
    // Switched on explicitly, so the row shows even if the template is kept inactive.
    item->SetActive(true);
  }
  if (auto* grid = tpl->Parent()->GetComponent<UIGrid>()) grid->Reposition();
}

void SPUI_Main::ShowHungryPanel(bool show) {
  if (!hungryFloat) return;
  hungryFloat->SetActive(show);
  if (!show) return;
  if (auto* tw = hungryFloat->GetComponent<UITweener>()) {
    // Rewound first, so that a tween which has already finished plays again from its start.
    tw->ResetToBeginning();
    tw->PlayForward();
  }
}

void SPUI_Main::ShowHuangryIcon(bool show) {
  if (hungryIcon) hungryIcon->SetActive(show);
}

void SPUI_Main::CanClickHungryBuff(bool can) {
  // Blocking the icon also closes an open panel, while allowing clicks does not open one.
  if (!can) ShowHungryPanel(false);
  if (auto* box = hungryIcon ? hungryIcon->GetComponent<BoxCollider>() : nullptr) box->SetEnabled(can);
}

// Locks (false) or unlocks (true) the map in two ways. The oil well, districts and event markers
// get the value outright, whatever they had before; area masks and the fog drawer go through
// SetBoxDisableNew, which restores just what it switched off.
void SPUI_Main::EnableUIResPointEventOil(bool show) {
  ENABLE_RESPONT_EVENT_OIL_DRAWMAP = show;
  auto setBox = [show](Object* o) {
    if (auto* box = o ? o->GetComponent<BoxCollider>() : nullptr) box->SetEnabled(show);
  };
  setBox(oilWell);
  for (Object* o : respoints) setBox(o);
  if (Root_Event)
    for (Object* o : Root_Event->Children()) setBox(o);
  SetBoxDisableNew(!show);
}

void SPUI_Main::SetBoxDisableNew(bool yes) {
  if (yes) {
    if (areaMask)
      for (Object* o : areaMask->Children()) DisableChildClider(o);
    if (Object* drawer = MapDrawer.Get()) DisableChildClider(drawer);
    return;
  }
  // Only boxes that were on when the lock came are listed, so one that was already off stays off
  // after unlocking.
  for (BoxCollider* box : colliderList) box->SetEnabled(true);
  colliderList.clear();
}

void SPUI_Main::DisableChildClider(Object* root) {
  if (!root) return;
  // Looks at direct children only, not at root itself or deeper nodes. Called with each child of
  // areaMask, it therefore reaches the boxes two levels below areaMask.
  for (Object* child : root->Children()) {
    auto* box = child->GetComponent<BoxCollider>();
    // Skipping boxes that are already off makes a repeated lock harmless: it finds nothing new and
    // the list stays as it is.
    if (!box || !box->Enabled()) continue;
    // A box switched on again elsewhere during the lock is found a second time; it is disabled
    // again but keeps a single entry.
    if (std::find(colliderList.begin(), colliderList.end(), box) == colliderList.end()) colliderList.push_back(box);
    box->SetEnabled(false);
  }
}
