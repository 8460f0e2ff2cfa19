/*
 * Draws a seven-day sign-in calendar and a page-turning diary on one panel, and asks the server
 * for sign-ins. UI_Sign turns the seconds since the role's start date and the player's record into
 * cells, which the view draws before selecting today. A tap on a cell sets the selected day, and
 * the use button reads it to send a sign-in or a make-up request. The grant comes back as an
 * event, which charges for a make-up and rebuilds everything from the record. The two sides of the
 * book change places through chained tweens, whose finish callbacks switch nodes and tap areas.
 */
#include "ui/social/UI_Sign.h"

#include <algorithm>
#include <charconv>

#include "config/DataTableManager.h"
#include "config/DiaryConfig.h"
#include "config/Language.h"
#include "config/SignUpConfig.h"
#include "config/TipsConfig.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Event.h"

using namespace eng::ui;
using eng::Object;
using eng::Vec3;

MF_COMPONENT(SPUI_Sign);
MF_SCREEN(UI_Sign);

namespace {
// Key of the function parameter that holds the list of make-up prices.
constexpr int32_t kMissPricePara = 2501;
// Row id of the bonus prize. It is not a position: the bonus sits at index 7 of the cell list, so
// lookups by id must map it.
constexpr int32_t kBonusId = 100;

// The button's text changes in every state, but when `can` is false the sprite also turns black
// and the collider goes off, so the button takes no taps.
void ShowButton(UILabel* label, UISprite* sprite, eng::ui::BoxCollider* box, int32_t textId, bool can) {
  if (label) label->SetText(Language::Instance.GetWord(textId));
  if (sprite) sprite->color = can ? eng::Color::White() : eng::Color{0, 0, 0, 1};
  if (box) box->SetEnabled(can);
}
}  // namespace

// ---- View ----

void SPUI_Sign::InitializeSPUI() {
  // The two frames are found first because nearly all later lookups are relative to them or to
  // nodes found under them.
  FR_Book = Node("Anchor_Center/FR_Book");
  FR_Sign = Node("Anchor_Center/FR_Sign");
  TA_Oil = Node("T/TA_Oil", FR_Sign);
  TIME = Node("T/LB_Tm", FR_Sign);
  BT_USE = Node("T/BT_Use", FR_Sign);
  BT_Close = Node("T/BT_Close", FR_Sign);
  Grid = Node("Anchor_Center/FR_Sign/T/Grid");
  FR_Tips = Node("Tips", FR_Book);
  LB_Tips = Widget<UILabel>("LB_Tips", FR_Tips);
  BT_Back = Node("BT_Back", FR_Tips);
  FR_Diary = Node("Diary", FR_Book);
  LB_Date = Widget<UILabel>("LB_Date", FR_Diary);
  LB_Name = Widget<UILabel>("LB_Name", FR_Diary);
  LB_DiaryContent = Widget<UILabel>("LB_Content", FR_Diary);
  SP_DiraryImage = Widget<UISprite>("Image", FR_Diary);
  DiaryArrow = Node("Ar", FR_Diary);
  // The whole diary page is the tap target for turning on. The close and use buttons are bound by
  // UI_Sign instead, since they need the player's data and the network.
  OnClick(FR_Diary, &SPUI_Sign::NextDiary);
  OnClick(BT_Back, &SPUI_Sign::Sign2Diary);
}

// Jumps to the open calendar without animation. Each tween is disabled as its value is set, so a
// turn still running cannot move, fade or scale the frame afterwards.
void SPUI_Sign::ShowSign() {
  if (FR_Book) {
    FR_Book->SetActive(true);
    if (auto* tw = FR_Book->GetComponent<TweenPosition>()) {
      FR_Book->transform().localPosition = tw->to;
      tw->SetEnabled(false);
    }
  }
  if (FR_Diary) FR_Diary->SetActive(false);
  if (FR_Tips) FR_Tips->SetActive(true);
  if (!FR_Sign) return;
  FR_Sign->SetActive(true);
  if (auto* tw = FR_Sign->GetComponent<TweenAlpha>()) tw->SetEnabled(false);
  if (auto* tw = FR_Sign->GetComponent<TweenScale>()) tw->SetEnabled(false);
  if (auto* sprite = FR_Sign->GetComponent<UISprite>()) sprite->SetAlpha(1);
  FR_Sign->transform().localScale = Vec3{1, 1, 1};
  if (Object* first = FR_Sign->Child(0)) first->SetActive(true);
}

void SPUI_Sign::ShowSignData(std::vector<SignItem> list, int64_t restTime, int32_t currentDay) {
  // The pulse belongs to the cell that was today at the last draw. It may have stopped in
  // mid-swing, so the scale goes back to 1 before the tween is dropped.
  if (tws) {
    tws->GetObject()->transform().localScale = Vec3{1, 1, 1};
    eng::Destroy(tws);
    tws = nullptr;
  }
  // The old countdown must stop first, or two routines would write different times to the same
  // label.
  StopRoutine(CountTime);
  CountTime = StartRoutine(SetTimeLB(restTime));
  Today = currentDay;
  AllSingItem = std::move(list);
  if (!Grid) return;
  Object* todayIcon = nullptr;
  for (size_t i = 0; i < Grid->ChildCount() && i < AllSingItem.size(); ++i) {
    Object* cell = Grid->Child(i);
    const SignItem& item = AllSingItem[i];
    // The cell's name carries its id: OnClickItemCanGet parses it back to find the item, so it
    // must stay a plain number.
    cell->SetName(std::to_string(item.itemId));
    auto* icon = Widget<UISprite>("Icon", cell);
    if (icon) icon->SetSpriteName(item.itemIcon);
    if (auto* lb = Widget<UILabel>("LB", cell))
      lb->SetText(item.itemId < 8 ? FormatText(Language::Instance.GetWord(1004509), {std::to_string(item.itemId)})
                                  : Language::Instance.GetWord(1004510));
    if (auto* count = Widget<UILabel>("LB_Count", cell)) count->SetText(std::to_string(item.itemCount));
    if (icon) {
      auto& click = UIEventListener::Get(icon->GetObject())->onClick;
      // The cells are reused on every redraw, so the listeners are cleared before adding; each tap
      // then runs one handler.
      click.Clear();
      click.Add(eng::WeakBind(this, &SPUI_Sign::OnClickItemCanGet));
      auto& press = UIEventListener::Get(icon->GetObject())->onPress;
      press.Clear();
      if (UIManager* ui = Globals::MUIManager.Get()) press.Add(eng::WeakBind(ui, &UIManager::PressSginGameObj));
    }
    auto* mark = Widget<UISprite>("Sign", cell);
    auto showMark = [mark](const char* sprite) {
      if (!mark) return;
      mark->GetObject()->SetActive(true);
      mark->SetSpriteName(sprite);
      mark->MakePixelPerfect();
    };
    // Four looks follow: a later day has no mark, a signed day has its mark, today unsigned pulses
    // between scale 1 and 1.1, and a missed day is half transparent. Setting alpha to 1 on signed
    // days undoes that fading once a missed day has been made up.
    if (item.itemId > Today) {
      // Only the bonus can be held ahead of its day.
      if (i == 7 && item.signed_) {
        if (icon) icon->SetAlpha(1);
        showMark("qd-dui");
      } else if (mark) {
        mark->GetObject()->SetActive(false);
      }
    } else if (item.signed_) {
      if (icon) icon->SetAlpha(1);
      showMark("qd-dui");
    } else if (item.itemId == Today) {
      if (icon) {
        tws = TweenScale::Begin(icon->GetObject(), 0.6f, Vec3{1.1f, 1.1f, 1.1f});
        tws->from = Vec3{1, 1, 1};
        tws->style = UITweener::Style::PingPong;
      }
      if (mark) mark->GetObject()->SetActive(false);
    } else {
      if (icon) icon->SetAlpha(0.5f);
      showMark("qd-kebuqian");
    }
    if (item.itemId == Today && icon) todayIcon = icon->GetObject();
  }
  // Selecting waits until the loop is over and goes through the tap handler, so highlight, button,
  // timer and price agree. It also means every refresh moves the selection back to today.
  if (todayIcon) OnClickItemCanGet(todayIcon);
}

void SPUI_Sign::SetOilSignPrice(int32_t price) {
  if (auto* lb = TA_Oil ? Widget<UILabel>("LB_Num", TA_Oil) : nullptr) lb->SetText(std::to_string(price));
}

void SPUI_Sign::SetTips(const std::string& tips) {
  if (LB_Tips) LB_Tips->SetText(tips);
}

void SPUI_Sign::SetDiaryList(std::vector<DiaryItem> list) { Diary = std::move(list); }

void SPUI_Sign::ShowDiary() {
  if (FR_Sign) FR_Sign->SetActive(false);
  if (FR_Book) {
    FR_Book->SetActive(true);
    if (auto* tw = FR_Book->GetComponent<TweenPosition>()) {
      FR_Book->transform().localPosition = tw->from;
      tw->SetEnabled(false);
    }
  }
  if (FR_Diary) FR_Diary->SetActive(true);
  if (FR_Tips) FR_Tips->SetActive(false);
  if (Object* first = FR_Sign ? FR_Sign->Child(0) : nullptr) first->SetActive(false);
  // With no diary pages this call turns the book straight back to the calendar.
  NextDiary();
}

// diaryPage is the page to show next, not the one on view. With two pages, opening shows page 0, a
// tap shows page 1, and the next tap turns the book back and resets the count to 0.
void SPUI_Sign::NextDiary(Object*) {
  if (diaryPage >= 0 && static_cast<size_t>(diaryPage) < Diary.size()) {
    const DiaryItem& page = Diary[static_cast<size_t>(diaryPage)];
    ShowDiary(page.date, page.content, page.textureName, page.sign);
    ++diaryPage;
    return;
  }
  Diary2Sign();
  diaryPage = 0;
}

void SPUI_Sign::ShowDiary(const std::string& date, const std::string& content, const std::string& textureName,
                          const std::string& sign) {
  if (LB_Date) {
    LB_Date->GetObject()->transform().localPosition = Vec3{-61.6f, 142, 0};
    LB_Date->SetText(date);
  }
  if (LB_DiaryContent) LB_DiaryContent->SetText(content);
  if (LB_Name) LB_Name->SetText(sign);
  Vec3 arrow = DiaryArrow ? DiaryArrow->transform().localPosition : Vec3{};
  // Without a picture the arrow goes to the bottom of the text: a label at y 100 that is 60 high
  // puts it at y 40. With a picture it goes to the picture's lower edge, where the halving is in
  // whole numbers: height 101 at y 0 gives y -50.
  if (textureName.empty()) {
    if (SP_DiraryImage) SP_DiraryImage->GetObject()->SetActive(false);
    if (LB_DiaryContent)
      arrow = Vec3{142, LB_DiaryContent->GetObject()->transform().localPosition.y - LB_DiaryContent->Height(), 0};
  } else if (SP_DiraryImage) {
    Object* image = SP_DiraryImage->GetObject();
    image->SetActive(true);
    SP_DiraryImage->SetSpriteName(textureName);
    SP_DiraryImage->MakePixelPerfect();
    image->transform().localPosition = Vec3{16, 0, 0};
    arrow = Vec3{142, image->transform().localPosition.y - static_cast<float>(SP_DiraryImage->Height() / 2), 0};
  }
  // A signed page has a fixed arrow position, which overrides either one worked out above, so this
  // test must come last.
  if (!sign.empty()) arrow = Vec3{134, -117, 0};
  if (DiaryArrow) DiaryArrow->transform().localPosition = arrow;
}

namespace {
// Plays `tw` once from `from` to `to`, after `delay`.
template <class Tween, class V>
Tween* Turn(eng::Object* obj, V from, V to, float duration, float delay) {
  auto* tw = obj ? obj->GetComponent<Tween>() : nullptr;
  if (!tw) tw = obj ? obj->template AddComponent<Tween>() : nullptr;
  if (!tw) return nullptr;
  tw->from = from;
  tw->to = to;
  tw->duration = duration;
  tw->delay = delay;
  tw->style = UITweener::Style::Once;
  tw->ResetToBeginning();
  tw->PlayForward();
  return tw;
}
void SetTapArea(eng::Object* obj, bool on) {
  if (auto* box = obj ? obj->GetComponent<eng::ui::BoxCollider>() : nullptr) box->SetEnabled(on);
}
void ShowFirstChild(eng::Object* obj, bool show) {
  if (eng::Object* first = obj ? obj->Child(0) : nullptr) first->SetActive(show);
}
}  // namespace

// The book slides for 0.8 s, then the calendar grows and fades in for 0.3 s, so ShowTip runs after
// about 1.1 s. Taps on the diary are off from the start, so NextDiary cannot begin a second turn
// meanwhile; TweenBack puts them on again.
void SPUI_Sign::Diary2Sign() {
  SetTapArea(FR_Diary, false);
  if (FR_Sign) {
    if (auto* sprite = FR_Sign->GetComponent<UISprite>()) sprite->SetAlpha(0);
    FR_Sign->transform().localScale = Vec3{0, 0, 0};
  }
  Turn<TweenPosition>(FR_Book, Pright, Pleft, bookTime, 0);
  if (!FR_Sign) return;
  FR_Sign->SetActive(true);
  Turn<TweenAlpha>(FR_Sign, Asmall, Abig, singTime, bookTime);
  if (auto* scale = Turn<TweenScale>(FR_Sign, Ssmall, Sbig, singTime, bookTime)) {
    const ListenerKey key{this, "ShowTip"};
    scale->onFinished.Remove(key);
    scale->onFinished.Add(key, eng::WeakBind(this, &SPUI_Sign::ShowTip));
  }
}

void SPUI_Sign::ShowTip() {
  // The same scale tween also closes the calendar, so a listener left here would fire at the end
  // of that animation too.
  if (auto* scale = FR_Sign ? FR_Sign->GetComponent<TweenScale>() : nullptr) scale->onFinished.Remove({this, "ShowTip"});
  if (FR_Diary) FR_Diary->SetActive(false);
  if (FR_Tips) FR_Tips->SetActive(true);
  ShowFirstChild(FR_Sign, true);
}

// The reverse order of Diary2Sign: the calendar shrinks for 0.3 s and ends in TweenABack, while
// the book waits those 0.3 s, slides for 0.8 s and ends in TweenBack. The back button stays off
// until TweenBack, so the turn cannot be started twice.
void SPUI_Sign::Sign2Diary(Object*) {
  SetTapArea(BT_Back, false);
  ShowFirstChild(FR_Sign, false);
  Turn<TweenAlpha>(FR_Sign, Abig, Asmall, singTime, 0);
  if (auto* scale = Turn<TweenScale>(FR_Sign, Sbig, Ssmall, singTime, 0)) {
    const ListenerKey key{this, "TweenABack"};
    scale->onFinished.Remove(key);
    scale->onFinished.Add(key, eng::WeakBind(this, &SPUI_Sign::TweenABack));
  }
  if (auto* book = Turn<TweenPosition>(FR_Book, Pleft, Pright, bookTime, singTime)) {
    const ListenerKey key{this, "TweenBack"};
    book->onFinished.Remove(key);
    book->onFinished.Add(key, eng::WeakBind(this, &SPUI_Sign::TweenBack));
  }
}

void SPUI_Sign::TweenABack() {
  if (auto* scale = FR_Sign ? FR_Sign->GetComponent<TweenScale>() : nullptr)
    scale->onFinished.Remove({this, "TweenABack"});
  ShowFirstChild(FR_Sign, false);
  if (FR_Sign) FR_Sign->SetActive(false);
}

// Last step of the turn to the diary: both tap areas come back on, the calendar and tip are
// hidden, and NextDiary fills the page that has just come into view.
void SPUI_Sign::TweenBack() {
  if (auto* book = FR_Book ? FR_Book->GetComponent<TweenPosition>() : nullptr)
    book->onFinished.Remove({this, "TweenBack"});
  SetTapArea(FR_Diary, true);
  SetTapArea(BT_Back, true);
  if (FR_Diary) FR_Diary->SetActive(true);
  ShowFirstChild(FR_Sign, false);
  if (FR_Sign) FR_Sign->SetActive(false);
  if (FR_Tips) FR_Tips->SetActive(false);
  NextDiary();
}

void SPUI_Sign::OnClickItemCanGet(Object* iconObj) {
  Object* cell = iconObj ? iconObj->Parent() : nullptr;
  if (!cell) return;
  const std::string& name = cell->Name();
  int32_t id = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (ec != std::errc() || end != name.data() + name.size()) return;
  // Days 1 to 7 map to indexes 0 to 6 and the bonus to 7. An id of 0 becomes a huge unsigned
  // value, which the range check below rejects.
  const size_t at = id == kBonusId ? 7 : static_cast<size_t>(id - 1);
  if (at >= AllSingItem.size()) return;
  const SignItem& item = AllSingItem[at];
  // A later day only brings up a message and leaves the earlier selection as it was. The bonus
  // always ends here, since its id of 100 is above any day of the cycle.
  if (item.itemId > Today) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(1004504);
    return;
  }
  SelectDay(cell, id);
  if (TIME) TIME->SetActive(item.itemId == Today);
  if (!BT_USE) return;
  BT_USE->SetActive(true);
  auto* label = Widget<UILabel>("Label", BT_USE);
  auto* sprite = BT_USE->GetComponent<UISprite>();
  auto* box = BT_USE->GetComponent<eng::ui::BoxCollider>();
  // Later days have already returned, so unsigned and not today can only mean a past day. Only
  // then is the oil price shown.
  const bool missed = !item.signed_ && item.itemId != Today;
  if (item.itemId == Today && !item.signed_)
    ShowButton(label, sprite, box, 1004502, true);
  else if (item.signed_)
    ShowButton(label, sprite, box, 1004505, false);
  else
    ShowButton(label, sprite, box, 1004506, true);
  if (TA_Oil) TA_Oil->SetActive(missed);
}

// Keeps one highlight lit by remembering the last one. Turning the old one off before the new one
// on also works when the same cell is picked again.
void SPUI_Sign::SelectDay(Object* cell, int32_t id) {
  selectedDay = id;
  if (lastHighLight) lastHighLight->GetObject()->SetActive(false);
  lastHighLight = Widget<UIWidget>("HL", cell);
  if (lastHighLight) lastHighLight->GetObject()->SetActive(true);
}

eng::Routine SPUI_Sign::SetTimeLB(int64_t restTime) {
  auto* label = TIME ? Widget<UILabel>("LB_Time", TIME) : nullptr;
  for (int64_t r = restTime; r >= 0; --r) {
    // The remainder makes a full day, 86400, read as zero instead of 24 hours; smaller values are
    // unchanged.
    if (label) label->SetText(HelpUtil::FormatTime(static_cast<int32_t>(r % 86400)));
    co_await eng::WaitSeconds{1};
  }
}

// ---- Logic ----

int32_t UI_Sign::MissPrice(const std::string& prices, int32_t done) {
  std::vector<int32_t> list;
  size_t from = 0;
  for (;;) {
    const size_t comma = prices.find(',', from);
    const std::string_view piece(prices.data() + from, (comma == std::string::npos ? prices.size() : comma) - from);
    int32_t v = 0;
    // A piece that is no number costs nothing.
    if (std::from_chars(piece.data(), piece.data() + piece.size(), v).ec != std::errc()) v = 0;
    list.push_back(v);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // The loop adds a piece before it looks for the end, so the list has at least one entry and
  // size() - 1 cannot wrap.
  return list[std::min<size_t>(static_cast<size_t>(std::max(done, 0)), list.size() - 1)];
}

void UI_Sign::InitializeUI() {
  spui = View<SPUI_Sign>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_Sign::OnClickClose);
    OnClick(spui->BT_USE, &UI_Sign::OnClickSign);
  }
  // FreshSignData is overloaded, so the cast is needed to pick the version that takes the granted
  // items.
  sb_FreshSign = EventManager::Subscribe(
      EventNames::Other::Sign, this,
      static_cast<void (UI_Sign::*)(const EventNames::ItemCounts&, bool)>(&UI_Sign::FreshSignData));
  GetOneTips();
  SetDiary();
  FreshSignData();
}

void UI_Sign::ShowSign() {
  if (spui) spui->ShowSign();
}

void UI_Sign::ShowDiary() {
  if (spui) spui->ShowDiary();
}

void UI_Sign::GetOneTips() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* tips = tables ? tables->GetConfig<TipsConfig>() : nullptr;
  if (!tips || tips->Tips.empty() || !spui) return;
  spui->SetTips(tips->Tips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(tips->Tips.size())))]);
}

void UI_Sign::SetDiary() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* diary = tables ? tables->GetConfig<DiaryConfig>() : nullptr;
  std::vector<SPUI_Sign::DiaryItem> pages;
  // A missing date or picture becomes an empty string, which ShowDiary takes as a page without a
  // picture. Without the table an empty list is still handed over.
  if (diary)
    for (const auto& [id, row] : diary->_dictDiaryObject)
      pages.push_back({row.Date ? row.Date->str() : std::string(), row.MainWord.str(),
                       row.Image ? row.Image->str() : std::string(), row.Sign.str()});
  if (spui) spui->SetDiaryList(std::move(pages));
}

void UI_Sign::FreshSignData(const EventNames::ItemCounts& items, bool madeUp) {
  // The items are copied into the callback, so it does not depend on the event's reference when it
  // runs.
  if (UIManager* ui = Globals::MUIManager.Get())
    ui->AddUI<UI_Event>([items](UI_Event* pop) { pop->ShowItemsElsewhere(items, nullptr); });
  // The make-up must be paid before the rebuild below, which replaces currentMissPirce with the
  // next price. With prices "10,20" the first make-up costs 10; in the other order it would take
  // 20.
  if (madeUp) {
    PlayerBasicData& basic = PlayerData::Instance()->BasicData;
    basic.Oil(basic.Oil() - currentMissPirce);
  }
  FreshSignData();
}

void UI_Sign::FreshSignData() {
  PlayerData* pd = PlayerData::Instance();
  TimeManager* clock = Globals::MTimeManager.Get();
  const int64_t s = clock ? clock->PassTime(static_cast<uint64_t>(pd->BasicData.StartGameDate)) : 0;
  SignUpData& sign = pd->SignUp;
  // With 90000 seconds passed it is day 2 with 82800 seconds left; after 604800 seconds the cycle
  // is back at day 1. Without a clock the time counts as 0, which is day 1.
  sign.currentDay = DayOf(s);
  sign.restTime = RestOf(s);
  const auto signedCount = std::count_if(sign.Signed.begin(), sign.Signed.end(), [](uint8_t v) { return v != 0; });
  // Any nonzero entry is a signed day, and one above 1 is a day that was made up. A record of 1,
  // 2, 0, 1 has three signed days and one make-up, so the second price applies.
  const auto madeUp = std::count_if(sign.Signed.begin(), sign.Signed.end(), [](uint8_t v) { return v > 1; });
  DataTableManager* tables = Globals::MDataTableManager.Get();
  std::vector<SPUI_Sign::SignItem> cells;
  if (auto* prizes = tables ? tables->GetConfig<SignUpConfig>() : nullptr) {
    size_t k = 0;
    for (const auto& [id, row] : prizes->_dictSignUpObject) {
      // Days are matched to the record by their place in the table, not by id, so the rows must
      // come in day order. The bonus has no lookup of its own and counts as done when eight
      // entries are set.
      const bool done = row.ID == kBonusId ? signedCount == 8 : k < sign.Signed.size() && sign.Signed[k] != 0;
      cells.push_back({row.ID, row.Icon ? row.Icon->str() : std::string(), row.Num, done});
      ++k;
    }
  }
  if (spui) spui->ShowSignData(std::move(cells), sign.restTime, sign.currentDay);
  const std::string prices = tables ? tables->GetFuncParaString(kMissPricePara).value_or("") : std::string();
  currentMissPirce = MissPrice(prices, static_cast<int32_t>(madeUp));
  if (spui) spui->SetOilSignPrice(currentMissPirce);
}

void UI_Sign::OnClickSign(Object*) {
  if (!spui) return;
  SignUpData& sign = PlayerData::Instance()->SignUp;
  const int32_t d = spui->GetSelectedDay();
  // Only a day of the week can be asked for; the bonus is never signed.
  if (d < 1 || d > 7) return;
  // The record counts days from 0 while the selection counts from 1, so day 3 is stored as 2. The
  // make-up request below still sends the day counted from 1.
  sign.sigingDay = d - 1;
  NetSender* net = NetSender::Instance();
  if (d == sign.currentDay) {
    if (net) net->SignReq();
    return;
  }
  // Having exactly the price is enough. Nothing is taken here: the oil goes down only when the
  // grant event arrives.
  if (PlayerData::Instance()->BasicData.Oil() < currentMissPirce) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel(1004516);
    return;
  }
  if (net) net->SignMissingReq(static_cast<uint8_t>(d));
}

void UI_Sign::OnClickClose(Object*) {
  // Dropped before leaving, so a grant that arrives later does not redraw a closed screen.
  sb_FreshSign.Reset();
  RetrunMain();
}
