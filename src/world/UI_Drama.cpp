/*
 * Drives the story scene: it passes texts, options, hero and item data to SPUI_Drama and turns
 * finished elements into GuidanceManager::NextGuidance calls. InitializeUI hooks the view's taps
 * and its showHeroOver callback to the handlers here. Choosing a name takes a round trip:
 * CheckName trims and checks the input, sends it and subscribes, and SetNameOK then stores the
 * name and shows the card. Hero and item ids are looked up in the config tables before the view
 * sees them.
 */
#include "world/UI_Drama.h"

#include <string>
#include <string_view>
#include <vector>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "core/ScreenManager.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "world/GuidanceManager.h"
#include "world/SPUI_Drama.h"

MF_SCREEN(UI_Drama);
MF_SCREEN(UI_Moive);

namespace {

// One character of UTF-8 text and its length in bytes; a broken sequence
// reads as U+FFFD, one byte long.
struct Char {
  char32_t cp;
  size_t bytes;
};
// The byte lengths in the result add up to the size of the input, broken bytes included; Trim
// relies on this to get back to byte offsets.
std::vector<Char> Decode(std::string_view s) {
  std::vector<Char> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte give the length; 0 marks a byte that cannot start a
    // character. C3 A9 has length 2 and decodes to 0xE9.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = n != 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back({0xFFFD, 1});
      // Only one byte is skipped, so a valid character right after the broken byte is still found.
      ++i;
      continue;
    }
    out.push_back({cp, n});
    i += n;
  }
  return out;
}

bool IsWhite(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Works on whole characters because some blanks take several bytes, such as U+3000 with three.
// Text of blanks only gives an empty string.
std::string Trim(std::string_view s) {
  const auto chars = Decode(s);
  size_t first = 0, last = chars.size();
  while (first < last && IsWhite(chars[first].cp)) ++first;
  while (last > first && IsWhite(chars[last - 1].cp)) --last;
  // Character counts are turned back into byte offsets, which is what substr takes.
  size_t begin = 0;
  for (size_t i = 0; i < first; ++i) begin += chars[i].bytes;
  size_t length = 0;
  for (size_t i = first; i < last; ++i) length += chars[i].bytes;
  return std::string(s.substr(begin, length));
}

// Tabs and line breaks are refused, but a plain space within a name passes.
bool Refused(char32_t c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\r': case '"': case '\'': case '(': case ')': case '*': case '+':
    case '-': case '.': case '/': case '[': case '\\': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

GuidanceManager* Guide() { return Globals::MGuidanceManager.Get(); }

}  // namespace

void UI_Drama::InitializeUI() {
  spui = View<SPUI_Drama>();
  if (!spui) return;
  OnClick(spui->TR_Text, &UI_Drama::ShowAll);
  OnClick(spui->BT_Name, &UI_Drama::CheckName);
  if (spui->IP_Name) spui->IP_Name->onSubmit.Add(eng::WeakBind(this, &UI_Drama::CheckName2));
  // NextStep is overloaded, so the cast picks the version that takes the tapped object; the hero
  // callback below needs the one without arguments.
  OnClick(spui->BT_NameMask, static_cast<void (UI_Drama::*)(eng::Object*)>(&UI_Drama::NextStep));
  OnClick(spui->BT_OptionsPFB, static_cast<void (UI_Drama::*)(eng::Object*)>(&UI_Drama::NextStep));
  OnClick(spui->BT_ItemClose, static_cast<void (UI_Drama::*)(eng::Object*)>(&UI_Drama::NextStep));
  spui->showHeroOver = eng::WeakBind(this, static_cast<void (UI_Drama::*)()>(&UI_Drama::NextStep));
}

void UI_Drama::ShowText(const std::string& str, const std::string& texture) {
  // Kept so that ShowAll can compare it with the label and complete the text.
  tempStr = str;
  if (spui) spui->ShowText(str, texture);
}

void UI_Drama::ShowAll() {
  if (!spui || !spui->LB_Text) return;
  // Sizes in bytes are compared: a label shorter than the full text is still being typed, so the
  // first tap completes it and the next one advances. An empty text advances at the first tap.
  if (spui->LB_Text->text().size() == tempStr.size()) {
    NextStep();
    return;
  }
  spui->ShowAllText(tempStr);
}

void UI_Drama::ShowInputName() {
  if (spui) spui->ShowInputName();
}

// Refused characters are reported before length. Characters below 0x100 weigh 1 and all others 2,
// and a weight of 2 to 14 passes: one Latin letter is too short, one Chinese character is enough,
// seven weigh 14 and fit, eight weigh 16 and do not.
int32_t UI_Drama::RegexName(const std::string& name) {
  const auto chars = Decode(name);
  for (const Char& c : chars)
    if (Refused(c.cp)) return kNameBadChar;
  int weight = 0;
  for (const Char& c : chars) weight += c.cp < 0x100 ? 1 : 2;
  if (weight < 2) return kNameTooShort;
  if (weight >= 15) return kNameTooLong;
  return 0;
}

void UI_Drama::CheckName() {
  if (!spui || !spui->IP_Name) return;
  // Weighed as it is sent: blanks around a name neither count nor go out.
  const std::string name = Trim(spui->IP_Name->value());
  // RegexName returns 0 for a good name, so any other value is the text id to show, and the input
  // stays open.
  if (const int32_t refusal = RegexName(name)) {
    if (IScreenManager* screens = IScreenManager::Get()) screens->CreatMessageLabel(refusal);
    return;
  }
  // Brings the name frame back down after MoveInputName has raised it.
  if (auto* tw = spui->TR_Name ? spui->TR_Name->GetComponent<eng::ui::TweenPosition>() : nullptr) tw->PlayReverse();
  // Held in a member because SetNameOK needs it again when the answer arrives.
  PlayerName = name;
  NetSender::Instance()->OnSetName(PlayerName);
  ISetNameOK = EventManager::Subscribe(EventNames::LoginGame::CompelteSetName, this, &UI_Drama::SetNameOK);
}

void UI_Drama::CheckName2() { CheckName(); }

void UI_Drama::SetNameOK() {
  // Dropping the subscription makes this answer count once; CheckName subscribes anew for each
  // name sent.
  ISetNameOK = {};
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.Name = PlayerName;
  const auto birth = TimeManager::ServerTimeToLocalTime(static_cast<uint64_t>(basic.StartGameDate));
  if (spui) spui->ShowFullName(PlayerName, basic.Code(), birth);
}

eng::Object* UI_Drama::AddOption(const std::string& str, const std::string& id, const std::string& texture) {
  return spui ? spui->AddOption(str, id, texture) : nullptr;
}

void UI_Drama::ShowHero(int32_t id) {
  if (!spui) return;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* heroes = tables ? tables->GetConfig<MercenaryConfig>() : nullptr;
  const auto* hero = heroes ? heroes->GetConfigElementByID(id) : nullptr;
  if (!hero) {
    eng::Log::Error("UI_Drama: no hero " + std::to_string(id) + " to show");
    return;
  }
  // The hero was found through `tables`, so it cannot be null here.
  auto* effects = tables->GetConfig<MercenaryEffectConfig>();
  const auto* effect = effects ? effects->GetConfigElementByID(hero->MercenaryRes) : nullptr;
  if (!effect) eng::Log::Error("UI_Drama: hero " + std::to_string(id) + " has no look " + std::to_string(hero->MercenaryRes));
  // A hero without a look still gets its card, with the name and an empty icon.
  const std::string icon = effect && effect->ResName ? effect->ResName->str() : std::string();
  spui->ShowHero(icon, hero->Name.str());
}

void UI_Drama::ShowDrop(const EventNames::ItemCounts& itemList) {
  if (!spui) return;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* itemTable = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  std::vector<SPUI_Drama::Item> items;
  for (const auto& [id, count] : itemList) {
    const auto* row = itemTable ? itemTable->GetConfigElementByID(id) : nullptr;
    if (!row) continue;
    // The icon may be missing from a row and is then passed as an empty name; the item still
    // appears.
    items.push_back({id, row->Name.str(), row->Icon ? row->Icon->str() : std::string(), count});
  }
  spui->SetItems(std::move(items));
}

void UI_Drama::NextStep(eng::Object*) { NextStep(); }

void UI_Drama::NextStep() {
  if (GuidanceManager* guide = Guide()) guide->NextGuidance();
}

void UI_Moive::Play(const std::string&, bool) {}
