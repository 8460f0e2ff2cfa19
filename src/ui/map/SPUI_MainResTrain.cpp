// The Train and Recover pages of the main resource-point view.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/Language.h"
#include "state/HelpUtil.h"
#include "core/TextFormat.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/map/SPUI_MainRes.h"

using eng::Object;
using namespace eng::ui;

namespace {
// Runs the Train and Recover pages: a refresh shows either the running job or a list of heads to
// pick from, and a click on a head fills the details beside the list. BuildHeads names each head
// after its mercenary id and stores the record in merDic, which is how the click handlers get from
// the tapped object back to its data. Both pages share merDic, selectid and selectSpirte, so they
// hold the state of the page last refreshed or clicked. On the Train page, hour and experience
// changes go out through SetTrainRes, and costs come back in through SetTrain.
constexpr const char* kRed = "[ff0000]";
constexpr const char* kBlack = "[000000]";

// Reverses the naming done in BuildHeads. Null, a name that does not start with a number, or a
// number too large for the type gives -1.
int32_t IdOf(const Object* o) {
  int32_t id = -1;
  if (!o) return id;
  const std::string& n = o->Name();
  if (std::from_chars(n.data(), n.data() + n.size(), id).ec != std::errc{}) return -1;
  return id;
}

// A zero whole gives an empty bar, as when a level's two experience bounds are equal.
float Fraction(int32_t part, int32_t whole) {
  return whole == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(whole);
}

// Red when less than one unit is left, black from exactly one unit up: 30 left with a unit of 40
// is red, 40 is black. The closing tag ends the colour so that it does not run on into later text.
std::string Colored(int32_t left, int32_t unit) {
  return std::string(left < unit ? kRed : kBlack) + std::to_string(left) + "[-]";
}
}  // namespace

void SPUI_MainRes::BindTrainWidgets() {
  Object* fr = FR_Train;
  Train_Start = Node("Start", fr);
  // The template is an item inside the list's own grid. Copies are made as its siblings, and
  // clearing the list means deleting those siblings.
  PFB_Train_Mer = Node("SV_Hero/GD/HeroItem", Train_Start);
  SV_Train = Widget<UIScrollView>("SV_Hero", Train_Start);
  TG_Train = Widget<UIToggle>("Toggle", Train_Start);
  BT_Train_Start = Node("BT_Train", Train_Start);
  Train_Choosing = Node("Choosing", Train_Start);
  Train_Empty = Node("Empty", Train_Start);
  Train_ChoosingBG = Widget<UISprite>("BG", Train_Choosing);
  Train_Time = Node("Time", Train_Start);
  Train_SelectedHero = Node("HeroItem", Train_Choosing);
  Train_SelectedExp = Widget<UIProgressBar>("PG_EXP", Train_Choosing);
  LB_Train_Start_ExpVal = Widget<UILabel>("PG_EXP/LB_Val", Train_Choosing);
  LB_Train_Start_ExpAdd = Widget<UILabel>("PG_EXP/LB_Add", Train_Choosing);
  Train_Start_LevelUp = Node("PG_EXP/LvUp", Train_Choosing);
  LB_Train_Start_FoodDes = Widget<UILabel>("TA_Food/LB_Num", Train_Choosing);
  LB_Train_Start_FoodRest = Widget<UILabel>("TA_Food/LB_Rest", Train_Choosing);
  Train_Bullets = Node("TA_Bullets", Train_Choosing);
  LB_Train_Start_BulletsDes = Widget<UILabel>("LB_Num", Train_Bullets);
  LB_Train_Start_ButtetsRest = Widget<UILabel>("LB_Rest", Train_Bullets);
  BT_Train_Left = Node("BT_Left", Train_Time);
  BT_Train_Right = Node("BT_Right", Train_Time);
  LB_Train_TimeInput = Widget<UILabel>("LB_Time", Train_Time);
  LB_Train_HeroLeft = Node("BT_Left", Train_Start);
  LB_Train_HeroRight = Node("BT_Right", Train_Start);
  Train_Runing = Node("Runing", fr);
  Train_RunHero = Node("HeroItem", Train_Runing);
  LB_Train_Run_SelcetLv = Widget<UILabel>("HeroItem/LB_Level", Train_Runing);
  LB_Train_Run_Exp = Widget<UILabel>("Exp", Train_Runing);
  LB_Train_Run_Time = Widget<UILabel>("LB_Time", Train_Runing);
  PB_Train_Run_Time = Widget<UIProgressBar>("SL", Train_Runing);
  CDCost_Train = Widget<UILabel>("TA_Oil/LB_Num", Train_Runing);
  LB_Train_Run_Food = Widget<UILabel>("LB_Food", Train_Runing);
  LB_Train_Run_Bullet = Widget<UILabel>("LB_Bullet", Train_Runing);
  BT_Train_Cancle = Node("BT_Cancle", Train_Runing);
  BT_Train_OKNow = Node("BT_OK", Train_Runing);

  if (TG_Train) TG_Train->onChange.Add(eng::WeakBind(this, &SPUI_MainRes::OnCheckStatusChange));
  trainTime = 0;
  // Also raises SetTrainRes if it is already set, so a listener may be called during binding.
  SetTrainTimeLabel();
  for (Object* arrow : {BT_Train_Left, BT_Train_Right})
    if (arrow) UIEventListener::Get(arrow)->onPress.Add(eng::WeakBind(this, &SPUI_MainRes::PressTrainTime));
}

// Needs FR_Recover to be bound.
void SPUI_MainRes::BindRecoverWidgets() {
  Object* fr = FR_Recover;
  Recover_Start = Node("Start", fr);
  PFB_Recover_Mer = Node("SV_Hero/GD/HeroItem", Recover_Start);
  SV_Recover = Widget<UIScrollView>("SV_Hero", Recover_Start);
  LB_Recover_HeroLeft = Node("BT_Left", Recover_Start);
  LB_Recover_HeroRight = Node("BT_Right", Recover_Start);
  Recover_Choosing = Node("Choosing", Recover_Start);
  Recover_Empty = Node("Empty", Recover_Start);
  LB_Recover_SelcetLevel = Widget<UILabel>("HeroItem/LB_Level", Recover_Choosing);
  SP_Recover_SelcetIcon = Widget<UISprite>("HeroItem/SP_Hero", Recover_Choosing);
  LB_Recover_SelcetName = Widget<UILabel>("HeroItem/LB_Name", Recover_Choosing);
  PG_Recover_SelcetHp = Widget<UIProgressBar>("PG_HP", Recover_Choosing);
  LB_Recover_SelcetHp = Widget<UILabel>("PG_HP/LB_Val", Recover_Choosing);
  LB_Recover_SelcetHpAdd = Widget<UILabel>("PG_HP/LB_Add", Recover_Choosing);
  // Lies beside the Choosing block, not in it, so hiding that block does not hide this label;
  // RefreshRecover and ClickHeadRecover switch it themselves.
  LB_Recover_NeedTime = Widget<UILabel>("LB_Time", Recover_Start);
  BT_Recover_Start = Node("BT_Recover", Recover_Start);
  Recover_Runing = Node("Runing", fr);
  Recover_RunHero = Node("HeroItem", Recover_Runing);
  // A progress bar, in spite of its prefix; the remaining time as text is LB_Recover_Run_RestTime.
  LB_Recover_Run_Time = Widget<UIProgressBar>("SL", Recover_Runing);
  LB_Recover_Run_HPAdd = Widget<UILabel>("LB_Hp", Recover_Runing);
  LB_Recover_Run_RestTime = Widget<UILabel>("LB_Time", Recover_Runing);
  CDCost_Recover = Widget<UILabel>("TA_Oil/LB_Num", Recover_Runing);
  BT_Recover_Cancle = Node("BT_Cancle", Recover_Runing);
  BT_Recover_OKNow = Node("BT_OK", Recover_Runing);
}

Object* SPUI_MainRes::MarkOf(Object* head) { return head ? Node("SP_Stu", head) : nullptr; }

void SPUI_MainRes::ShowRunHead(Object* head, const MerUIData& d) {
  if (!head) return;
  SetSprite(Node("SP_Hero", head), d.icon);
  SetLabelText(Node("LB_Level", head), d.lv);
  SetLabelText(Node("LB_Name", head), d.name);
}

// Expects the caller to have cleared merDic and deleted the earlier heads, since it only adds. The
// hp flag chooses which bar is filled, health or experience. Should an id occur twice, two heads
// appear and both lead to the later record.
void SPUI_MainRes::BuildHeads(Object* pfb, UIScrollView* sv, Object* left, Object* right,
                              const std::vector<MerUIData>& list, void (SPUI_MainRes::*click)(Object*), bool hp) {
  if (!pfb) return;
  for (const MerUIData& d : list) {
    merDic[d.id] = d;
    Object* head = eng::Instantiate(pfb, pfb->Parent());
    head->SetName(std::to_string(d.id));
    NormalizeLocalScale(head);
    SetSprite(Node("SP_Hero", head), d.icon);
    SetLabelText(Node("LB_Level", head), d.lv);
    if (hp) {
      if (auto* bar = Widget<UIProgressBar>("PG_HP", head)) bar->SetValue(Fraction(d.hp, d.maxHp));
    } else if (auto* bar = Widget<UIProgressBar>("PG_Exp", head)) {
      // Progress within the current level, not total experience: with bounds 100 and 300, an
      // experience of 150 gives 50 of 200, a quarter.
      bar->SetValue(Fraction(d.exp - d.thisLvExp, d.nextLvExp - d.thisLvExp));
    }
    head->SetActive(true);
    OnClick(head, click);
  }
  // Laid out once, after the loop has added and activated the heads.
  if (auto* grid = pfb->Parent() ? pfb->Parent()->GetComponent<UIGrid>() : nullptr) grid->Reposition();
  // Up to five heads need no scrolling, so the view and both arrows are switched off; the sixth
  // turns them on.
  const bool scroll = list.size() > 5;
  if (sv) sv->SetEnabled(scroll);
  SetActive(left, scroll);
  SetActive(right, scroll);
  if (!scroll) return;
  // Bound once each: a later refresh must not stack a second handler.
  for (auto [arrow, method] : {std::pair{left, &SPUI_MainRes::LeftHeroHead}, std::pair{right, &SPUI_MainRes::RightHeroHead}}) {
    if (!arrow || std::find(boundArrows_.begin(), boundArrows_.end(), arrow) != boundArrows_.end()) continue;
    boundArrows_.push_back(arrow);
    OnClick(arrow, method);
  }
}

// Springs the list back to its start. The view is found as a sibling of the arrow, which lets one
// handler serve both pages.
void SPUI_MainRes::LeftHeroHead(Object* go) {
  Object* sv = go && go->Parent() ? Node("SV_Hero", go->Parent()) : nullptr;
  if (sv) SpringPanel::Begin(sv, {-241, 112, 0}, 8);
}

void SPUI_MainRes::RightHeroHead(Object* go) {
  Object* sv = go && go->Parent() ? Node("SV_Hero", go->Parent()) : nullptr;
  Object* gd = sv ? Node("GD", sv) : nullptr;
  if (!gd) return;
  // The end position moves 95 further left per item. The child count includes the template, which
  // stays in the grid: six heads make seven children, so x is 325 - 665 = -340.
  const float x = 325.0f - 95.0f * static_cast<float>(gd->Children().size());
  SpringPanel::Begin(sv, {x, 112, 0}, 8);
}

// ---- Train ----

void SPUI_MainRes::RefreshTrain(std::vector<MerUIData> merList, int32_t food, int32_t bullets, int32_t passTime,
                                int32_t allTime, int32_t allBullet, int32_t allFood) {
  (void)allBullet;
  (void)allFood;
  // The hour returns to 0 on every refresh, and SetTrainTimeLabel passes that on to the listener.
  trainTime = 0;
  SetTrainTimeLabel();
  merDic.clear();
  // Time still left means training is in progress. Equal values, 0 and 0 included, show the
  // picking page.
  if (passTime < allTime) {
    SetActive(Train_Start, false);
    SetActive(Train_Runing, true);
    // The running page shows a single mercenary, the first of the list.
    if (!merList.empty()) ShowRunHead(Train_RunHero, merList.front());
    SetLabel(LB_Train_Run_Food, std::to_string(food));
    SetLabel(LB_Train_Run_Bullet, std::to_string(bullets));
    if (LB_Train_Run_Bullet) LB_Train_Run_Bullet->GetObject()->SetActive(bullets > 0);
    return;
  }
  SetActive(Train_Start, true);
  SetActive(Train_Runing, false);
  // No hours can be set before a head is picked. ClickHead enables the right arrow; the left one
  // stays off while the hour is at its minimum.
  ButtonEnable(BT_Train_Left, false);
  ButtonEnable(BT_Train_Right, false);
  SetActive(Train_Choosing, false);
  SetActive(Train_Bullets, false);
  SetActive(Train_Empty, true);
  SetLabel(LB_Train_TimeInput, "0");
  ShowTrainButtets(false);
  // The mark belongs to one of the heads deleted next. Keeping the pointer would make the
  // following click use a destroyed object.
  selectSpirte = nullptr;
  DeleteBrothers(PFB_Train_Mer);
  // Highest level first, with equal levels in the order received. The list is a copy, so the
  // caller's order is untouched.
  std::stable_sort(merList.begin(), merList.end(), [](const MerUIData& a, const MerUIData& b) { return a.lv > b.lv; });
  BuildHeads(PFB_Train_Mer, SV_Train, LB_Train_HeroLeft, LB_Train_HeroRight, merList, &SPUI_MainRes::ClickHead, false);
}

void SPUI_MainRes::RefreshTrainCD(float val, int32_t second, int32_t lv, int32_t expNow, int32_t expNext,
                                  int32_t needOil) {
  // A remaining time of 0 is still drawn, so the display can reach its end.
  if (second < 0) return;
  SetLabel(LB_Train_Run_SelcetLv, std::to_string(lv));
  SetLabel(CDCost_Train, std::to_string(-needOil));
  if (PB_Train_Run_Time) PB_Train_Run_Time->SetValue(val);
  SetLabel(LB_Train_Run_Exp, FormatText("[000000]{0} {1}     [534730FF]NEXT {2}[-]",
                                        {Language::Instance.GetWord(1000008), std::to_string(expNow),
                                         std::to_string(expNext)}));
  SetLabel(LB_Train_Run_Time, HelpUtil::FormatTime(second, 1000410));
}

// Here food and bullets are the costs of the current choice, the all values are the stock, and the
// U values are the units for the warning colour. With a stock of 100, a cost of 80 and a unit of
// 30, the rest label shows 20 in red and the cost label "-80".
void SPUI_MainRes::SetTrain(int32_t foodU, int32_t bulletU, int32_t bullets, int32_t food, int32_t allBullet,
                            int32_t allFood, int32_t addExp, int32_t leveled) {
  SetLabel(LB_Train_Start_FoodRest, Colored(allFood - food, foodU));
  SetLabel(LB_Train_Start_ButtetsRest, Colored(allBullet - bullets, bulletU));
  SetLabel(LB_Train_Start_ExpAdd, "+" + std::to_string(addExp));
  SetLabel(LB_Train_Start_FoodDes, std::to_string(-food));
  SetLabel(LB_Train_Start_BulletsDes, std::to_string(-bullets));
  SetActive(Train_Start_LevelUp, leveled >= 1);
  // The level text is written only when a level is gained; otherwise its block is hidden and the
  // old text does not show.
  if (leveled >= 1) SetLabelText(Node("LB_Level", Train_Start_LevelUp), leveled);
}

// The bullets row needs more room: the background grows from 100 to 148 and the hour picker moves
// 33 down. All three settings have to change together.
void SPUI_MainRes::ShowTrainButtets(bool show) {
  if (Train_ChoosingBG) Train_ChoosingBG->SetHeight(show ? 148 : 100);
  if (Train_Time) Train_Time->transform().localPosition = {88, show ? -148.0f : -115.0f, 0};
  SetActive(Train_Bullets, show);
}

// Call this after changing trainTime: it keeps the label and the listener's costs in step with the
// field.
void SPUI_MainRes::SetTrainTimeLabel() {
  SetLabel(LB_Train_TimeInput, std::to_string(trainTime));
  if (SetTrainRes) SetTrainRes(trainTime, currentExp);
}

void SPUI_MainRes::ClickHead(Object* sender) {
  if (!sender) return;
  // The visible Empty block doubles as the sign that no head has been picked since the refresh, so
  // this switch happens on the first click alone.
  if (Train_Empty && Train_Empty->ActiveSelf()) {
    SetActive(Train_Choosing, true);
    SetActive(Train_Empty, false);
    ButtonEnable(BT_Train_Right, true);
  }
  // The old mark goes off before the new one goes on, so clicking the same head twice leaves it
  // marked.
  SetActive(selectSpirte, false);
  auto it = merDic.find(IdOf(sender));
  if (it == merDic.end()) return;
  // Refers to the entry in merDic, which stays valid until the next refresh clears the map.
  const MerUIData& d = it->second;
  selectid = d.id;
  selectSpirte = MarkOf(sender);
  SetActive(selectSpirte, true);
  SetLabelText(Node("LB_Level", Train_SelectedHero), d.lv);
  SetSprite(Node("SP_Hero", Train_SelectedHero), d.icon);
  SetLabelText(Node("LB_Name", Train_SelectedHero), d.name);
  const int32_t got = d.exp - d.thisLvExp, span = d.nextLvExp - d.thisLvExp;
  SetLabel(LB_Train_Start_ExpVal, std::to_string(got) + "/" + std::to_string(span));
  if (Train_SelectedExp) Train_SelectedExp->SetValue(Fraction(got, span));
  // Kept so that later hour or toggle changes can report the experience without looking up the
  // head again.
  currentExp = d.exp;
  if (SetTrainRes) SetTrainRes(trainTime, d.exp);
}

bool SPUI_MainRes::TrainDouble() const { return TG_Train && TG_Train->value(); }

// The id is -1 if no head was picked since the last tab click.
void SPUI_MainRes::GetTrainInfo(int32_t& id, int32_t& hour, bool& isDouble) const {
  id = selectid;
  hour = trainTime;
  isDouble = TrainDouble();
}

// Double training can lower the limit but not raise it: with single 10 and double 4 the limit is
// 4, with double 20 it stays 10.
void SPUI_MainRes::UpdateMaxTrainTime() {
  maxTrainTime = TrainDouble() ? std::min(maxTrainTimeDoblue, maxTrainTimeSingle) : maxTrainTimeSingle;
}

// Handles both press and release of the hour arrows. A press records the time and sets a flag; the
// release tells a tap from a hold. A tap changes the hour by one here, while a hold has already
// been counted by FixedUpdate, leaving just the arrows to update.
void SPUI_MainRes::PressTrainTime(Object* sender, bool press) {
  // The limit depends on the toggle and on public fields that can change between presses, so it is
  // worked out anew.
  UpdateMaxTrainTime();
  const float now = static_cast<float>(eng::Time::RealtimeSinceStartup());
  if (press) {
    if (sender == BT_Train_Left) leftBtPress = true;
    if (sender == BT_Train_Right) rightBtPress = true;
    clickTime = now;
    return;
  }
  const bool tap = now - clickTime < kTapSeconds;
  if (sender == BT_Train_Right) {
    rightBtPress = false;
    if (tap) {
      if (trainTime < maxTrainTime) {
        // Moving up makes room below, so the left arrow becomes usable again.
        ButtonEnable(BT_Train_Left, true);
        ++trainTime;
        SetTrainTimeLabel();
        if (trainTime >= maxTrainTime) ButtonEnable(BT_Train_Right, false);
      }
    } else {
      // FixedUpdate leaves the arrows alone, so a hold that ran into the limit disables this one
      // on release.
      if (trainTime >= maxTrainTime) ButtonEnable(BT_Train_Right, false);
      ButtonEnable(BT_Train_Left, true);
    }
  } else if (sender == BT_Train_Left) {
    leftBtPress = false;
    if (tap) {
      if (trainTime > minTrainTime) {
        ButtonEnable(BT_Train_Right, true);
        --trainTime;
        SetTrainTimeLabel();
      }
    } else {
      ButtonEnable(BT_Train_Right, true);
    }
    // Covers both tap and hold: whichever brought the hour to the minimum, the left arrow goes
    // off.
    if (trainTime <= minTrainTime) ButtonEnable(BT_Train_Left, false);
  }
}

// Repeats the hour change while an arrow is held, up to the release that clears its flag.
void SPUI_MainRes::FixedUpdate() {
  if (!leftBtPress && !rightBtPress) return;
  const float held = static_cast<float>(eng::Time::RealtimeSinceStartup()) - clickTime;
  // The same threshold as in PressTrainTime, so a press counts either as a tap or as a hold, not
  // as both.
  if (held < kTapSeconds) return;
  // The step grows with the time held: 1 per tick up to one second, 2 up to two seconds, 3 after
  // that up to three.
  const auto step = static_cast<int32_t>(std::ceil(held));
  const int32_t before = trainTime;
  // Clamped, because a larger step could jump past the limit: from 9 with a step of 3 and a limit
  // of 10 the hour becomes 10.
  if (rightBtPress) trainTime = std::min(trainTime + step, maxTrainTime);
  if (leftBtPress) trainTime = std::max(trainTime - step, minTrainTime);
  // Holding at the limit changes nothing, so the listener is not called again on each tick.
  if (trainTime != before) SetTrainTimeLabel();
}

void SPUI_MainRes::OnCheckStatusChange() {
  // Reports the hour before the new limit is applied. If double training then lowers it, say from
  // 7 to 4, SetTrainTimeLabel reports again and the listener ends with 4.
  if (SetTrainRes) SetTrainRes(trainTime, currentExp);
  ShowTrainButtets(TrainDouble());
  UpdateMaxTrainTime();
  if (trainTime > maxTrainTime) {
    trainTime = maxTrainTime;
    SetTrainTimeLabel();
  }
  // With no head picked both arrows stay off, whatever the limit allows.
  if (Train_Empty && Train_Empty->ActiveSelf()) {
    ButtonEnable(BT_Train_Left, false);
    ButtonEnable(BT_Train_Right, false);
  } else {
    ButtonEnable(BT_Train_Right, trainTime < maxTrainTime);
    ButtonEnable(BT_Train_Left, trainTime > 0);
  }
}

// ---- Recover ----

void SPUI_MainRes::RefreshRecover(std::vector<MerUIData> merList, int32_t oil, int32_t allOil, int32_t passTime,
                                  int32_t allTime) {
  (void)oil;
  (void)allOil;
  // Forgets the earlier pick, so GetRecoverInfo gives -1 until a head is clicked.
  selectid = -1;
  merDic.clear();
  // The same rule as for training: time left shows the running page, and no list is built.
  if (passTime < allTime) {
    SetActive(Recover_Start, false);
    SetActive(Recover_Runing, true);
    if (!merList.empty()) ShowRunHead(Recover_RunHero, merList.front());
    return;
  }
  // A recovery time means nothing without a picked mercenary; ClickHeadRecover shows the label
  // again.
  if (LB_Recover_NeedTime) LB_Recover_NeedTime->GetObject()->SetActive(false);
  SetActive(Recover_Start, true);
  SetActive(Recover_Runing, false);
  SetActive(Recover_Choosing, false);
  SetActive(Recover_Empty, true);
  // Dropped before the heads are deleted, since it points into one of them.
  selectSpirte = nullptr;
  DeleteBrothers(PFB_Recover_Mer);
  // Largest dHp first, ties in the order received.
  std::stable_sort(merList.begin(), merList.end(),
                   [](const MerUIData& a, const MerUIData& b) { return a.dHp > b.dHp; });
  BuildHeads(PFB_Recover_Mer, SV_Recover, LB_Recover_HeroLeft, LB_Recover_HeroRight, merList,
             &SPUI_MainRes::ClickHeadRecover, true);
}

void SPUI_MainRes::RefreshRecoverCD(float val, int32_t second, int32_t hpAdd, int32_t needOil) {
  if (second < 0) return;
  SetLabel(CDCost_Recover, std::to_string(-needOil));
  if (LB_Recover_Run_Time) LB_Recover_Run_Time->SetValue(val);
  SetLabel(LB_Recover_Run_HPAdd, "+" + std::to_string(hpAdd));
  SetLabel(LB_Recover_Run_RestTime, HelpUtil::FormatTime(second, 1000410));
}

// Works like ClickHead but raises no callback: this page has no hours to choose, and the pick is
// read through GetRecoverInfo.
void SPUI_MainRes::ClickHeadRecover(Object* sender) {
  if (!sender) return;
  SetActive(selectSpirte, false);
  auto it = merDic.find(IdOf(sender));
  if (it == merDic.end()) return;
  const MerUIData& d = it->second;
  selectid = d.id;
  if (LB_Recover_NeedTime) LB_Recover_NeedTime->GetObject()->SetActive(true);
  if (Recover_Empty && Recover_Empty->ActiveSelf()) {
    SetActive(Recover_Choosing, true);
    SetActive(Recover_Empty, false);
  }
  selectSpirte = MarkOf(sender);
  SetActive(selectSpirte, true);
  SetLabel(LB_Recover_SelcetLevel, std::to_string(d.lv));
  if (SP_Recover_SelcetIcon) SP_Recover_SelcetIcon->SetSpriteName(d.icon);
  SetLabel(LB_Recover_SelcetName, d.name);
  if (PG_Recover_SelcetHp) PG_Recover_SelcetHp->SetValue(Fraction(d.hp, d.maxHp));
  SetLabel(LB_Recover_SelcetHp, std::to_string(d.hp) + "/" + std::to_string(d.maxHp));
  if (LB_Recover_SelcetHpAdd) {
    LB_Recover_SelcetHpAdd->GetObject()->SetActive(true);
    // The gain offered is the full missing health: 70 of 100 shows "+30".
    LB_Recover_SelcetHpAdd->SetText("+" + std::to_string(d.maxHp - d.hp));
  }
  SetLabel(LB_Recover_NeedTime, HelpUtil::FormatTime(d.NeedRecoverTime));
}
