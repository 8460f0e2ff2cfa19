#include "ui/social/UI_Sign.h"

#include <algorithm>
#include <charconv>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/SignUpConfig.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

using namespace eng::ui;
using eng::Object;
using eng::Vec3;

MF_COMPONENT(SPUI_Sign);
MF_SCREEN(UI_Sign);

namespace {
constexpr int32_t kMissPricePara = 2501;
constexpr int32_t kBonusId = 100;

void ShowButton(UILabel* label, UISprite* sprite, eng::ui::BoxCollider* box, int32_t textId, bool can) {
  if (label) label->SetText(Language::Instance.GetWord(textId));
  if (sprite) sprite->color = can ? eng::Color::White() : eng::Color{0, 0, 0, 1};
  if (box) box->SetEnabled(can);
}
}  // namespace

// ---- View ----

void SPUI_Sign::InitializeSPUI() {
  FR_Book = Node("Anchor_Center/FR_Book");
  FR_Sign = Node("Anchor_Center/FR_Sign");
  TA_Oil = Node("T/TA_Oil", FR_Sign);
  TIME = Node("T/LB_Tm", FR_Sign);
  BT_USE = Node("T/BT_Use", FR_Sign);
  BT_Close = Node("T/BT_Close", FR_Sign);
  Grid = Node("Anchor_Center/FR_Sign/T/Grid");
}

void SPUI_Sign::ShowSign() {
  if (FR_Book) {
    FR_Book->SetActive(true);
    if (auto* tw = FR_Book->GetComponent<TweenPosition>()) {
      FR_Book->transform().localPosition = tw->to;
      tw->SetEnabled(false);
    }
  }
  if (!FR_Sign) return;
  FR_Sign->SetActive(true);
  if (auto* tw = FR_Sign->GetComponent<TweenAlpha>()) tw->SetEnabled(false);
  if (auto* tw = FR_Sign->GetComponent<TweenScale>()) tw->SetEnabled(false);
  if (auto* sprite = FR_Sign->GetComponent<UISprite>()) sprite->SetAlpha(1);
  FR_Sign->transform().localScale = Vec3{1, 1, 1};
  if (Object* first = FR_Sign->Child(0)) first->SetActive(true);
}

void SPUI_Sign::ShowSignData(std::vector<SignItem> list, int64_t restTime, int32_t currentDay) {
  if (tws) {
    tws->GetObject()->transform().localScale = Vec3{1, 1, 1};
    eng::Destroy(tws);
    tws = nullptr;
  }
  StopRoutine(CountTime);
  CountTime = StartRoutine(SetTimeLB(restTime));
  Today = currentDay;
  AllSingItem = std::move(list);
  if (!Grid) return;
  Object* todayIcon = nullptr;
  for (size_t i = 0; i < Grid->ChildCount() && i < AllSingItem.size(); ++i) {
    Object* cell = Grid->Child(i);
    const SignItem& item = AllSingItem[i];
    cell->SetName(std::to_string(item.itemId));
    auto* icon = Widget<UISprite>("Icon", cell);
    if (icon) icon->SetSpriteName(item.itemIcon);
    if (auto* lb = Widget<UILabel>("LB", cell))
      lb->SetText(item.itemId < 8 ? FormatText(Language::Instance.GetWord(1004509), {std::to_string(item.itemId)})
                                  : Language::Instance.GetWord(1004510));
    if (auto* count = Widget<UILabel>("LB_Count", cell)) count->SetText(std::to_string(item.itemCount));
    if (icon) {
      auto& click = UIEventListener::Get(icon->GetObject())->onClick;
      click.Clear();
      click.Add(eng::WeakBind(this, &SPUI_Sign::OnClickItemCanGet));
    }
    auto* mark = Widget<UISprite>("Sign", cell);
    auto showMark = [mark](const char* sprite) {
      if (!mark) return;
      mark->GetObject()->SetActive(true);
      mark->SetSpriteName(sprite);
      mark->MakePixelPerfect();
    };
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
  if (todayIcon) OnClickItemCanGet(todayIcon);
}

void SPUI_Sign::SetOilSignPrice(int32_t price) {
  if (auto* lb = TA_Oil ? Widget<UILabel>("LB_Num", TA_Oil) : nullptr) lb->SetText(std::to_string(price));
}

void SPUI_Sign::OnClickItemCanGet(Object* iconObj) {
  Object* cell = iconObj ? iconObj->Parent() : nullptr;
  if (!cell) return;
  const std::string& name = cell->Name();
  int32_t id = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (ec != std::errc() || end != name.data() + name.size()) return;
  const size_t at = id == kBonusId ? 7 : static_cast<size_t>(id - 1);
  if (at >= AllSingItem.size()) return;
  const SignItem& item = AllSingItem[at];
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
  const bool missed = !item.signed_ && item.itemId != Today;
  if (item.itemId == Today && !item.signed_)
    ShowButton(label, sprite, box, 1004502, true);
  else if (item.signed_)
    ShowButton(label, sprite, box, 1004505, false);
  else
    ShowButton(label, sprite, box, 1004506, true);
  if (TA_Oil) TA_Oil->SetActive(missed);
}

void SPUI_Sign::SelectDay(Object* cell, int32_t id) {
  selectedDay = id;
  if (lastHighLight) lastHighLight->GetObject()->SetActive(false);
  lastHighLight = Widget<UIWidget>("HL", cell);
  if (lastHighLight) lastHighLight->GetObject()->SetActive(true);
}

eng::Routine SPUI_Sign::SetTimeLB(int64_t restTime) {
  auto* label = TIME ? Widget<UILabel>("LB_Time", TIME) : nullptr;
  for (int64_t r = restTime; r >= 0; --r) {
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
  return list[std::min<size_t>(static_cast<size_t>(std::max(done, 0)), list.size() - 1)];
}

void UI_Sign::InitializeUI() {
  spui = View<SPUI_Sign>();
  if (spui) OnClick(spui->BT_Close, &UI_Sign::OnClickClose);
  FreshSignData();
}

void UI_Sign::ShowSign() {
  if (spui) spui->ShowSign();
}

void UI_Sign::FreshSignData() {
  PlayerData* pd = PlayerData::Instance();
  TimeManager* clock = Globals::MTimeManager.Get();
  const int64_t s = clock ? clock->PassTime(static_cast<uint64_t>(pd->BasicData.StartGameDate)) : 0;
  SignUpData& sign = pd->SignUp;
  sign.currentDay = DayOf(s);
  sign.restTime = RestOf(s);
  const auto signedCount = std::count_if(sign.Signed.begin(), sign.Signed.end(), [](uint8_t v) { return v != 0; });
  const auto madeUp = std::count_if(sign.Signed.begin(), sign.Signed.end(), [](uint8_t v) { return v > 1; });
  DataTableManager* tables = Globals::MDataTableManager.Get();
  std::vector<SPUI_Sign::SignItem> cells;
  if (auto* prizes = tables ? tables->GetConfig<SignUpConfig>() : nullptr) {
    size_t k = 0;
    for (const auto& [id, row] : prizes->_dictSignUpObject) {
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

void UI_Sign::OnClickClose() { RetrunMain(); }
