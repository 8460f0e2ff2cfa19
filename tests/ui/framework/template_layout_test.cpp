// Every shipped screen template, opened as it ships with the shipped texts,
// reads on the screen (1280 x 720 pixels, the interface root's 640 virtual
// units high, as the client runs). The rules, each over what the picture of
// the screen draws (eng::ui::DrawnTexts):
//
//  1. Inside the screen: no label's text is cut by an edge of the screen
//     (partly on it, partly past it), and a clamped label's text is not cut
//     by its own box. A text wholly off the screen is out of view, as on the
//     map, which is dragged to what lies beyond the screen.
//  2. Apart: no two labels' texts overlap (by more than a pixel each way).
//  3. Captioned: a button the game names by its caption (kCaptions) carries
//     a label showing that caption, drawn inside the button.
//  4. Reachable: a button (a shown widget whose object takes touches through
//     an enabled collider) lies inside the screen, so all of it can be seen
//     and tapped; one that covers the whole screen is a click blocker behind
//     a pop-up and may reach past every edge.
//  5. Clear of buttons: no label's text runs partly over a button it is not
//     part of (a count printed across the "add" button beside it); a text
//     lying wholly on a touch area (a window's backdrop) is on it, not over it.
//
// What counts: labels drawn with some text and some alpha, on objects active
// as the template ships, seen by the interface camera; what a clipping panel
// hides (a list scrolled out of its view) is not drawn and not counted.
// A part shown only in some states, or a list item, is left inactive in the
// template, so states that never show together are not checked against each
// other; parts code shows together are shown for the check (kShownTogether).
// A label that code fills is checked with the longest text the code writes
// there (kSamples); a label with a text id shows its shipped text. In both
// tables a "*" step of a path stands for every child.
// Logic components are left out: only the widgets are built.
//
// A new template is checked as soon as it lies under assets/Resources/; add
// its captioned buttons to kCaptions, its code-filled labels to kSamples and
// the parts its code shows at once to kShownTogether.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Language.h"
#include "platform/components.h"
#include "platform/template.h"
#include "platform/ui/snapshot.h"
#include "support/UIFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(MF_ASSETS_DIR) / "Resources";

// Buttons the game names by their caption, and the caption.
struct Caption {
  const char* screen;  // template path below Resources/, without ".json"
  const char* button;  // object path below the template's root
  const char* text;
};
const Caption kCaptions[] = {
    {"UI/UIPerfab/UI_Start", "Anchor_Center/Start/BT_Start", "Start"},
    {"UI/UIPerfab/UI_Unlimited", "Anchor_Center/BT_Fight", "Fight"},
    {"UI/UIPerfab/UI_Gamble", "Anchor_Center/BT_Fight", "Fight"},
    {"UI/UIPerfab/UI_Exchange", "Anchor_Center/BT_Sure", "Redeem"},
    {"UI/UIPerfab/UI_PrivateStore", "Anchor_Center/BT_Sale", "Buy"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/BT_Push", "Notifications"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/BT_Delete", "Give up"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/BT_Switch", "Switch account"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/BT_Link", "Link account"},
    {"UI/UIPerfab/UI_Collection", "FR/BT_Zombies", "Handbook"},
    // The refuge's people, the helicopter upgrade and the trade.
    {"UI/UIPerfab/UI_People", "Anchor_Center/BT_ShowDrive", "Drive away"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/BT_Remould", "Upgrade"},
    {"UI/UIPerfab/UI_Trade", "Anchor_Center/BT_Trade", "Trade"},
    {"UI/UIPerfab/UI_Trade", "Anchor_Center/BT_Reset", "Reset"},
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp/BT_OK", "Reform"},
    {"UI/UIPerfab/UI_MilitaryAction", "Anchor_Center/FR_ApplyInfo/BT_Apply", "Sign up"},
};

// Labels code fills, with the longest text it writes there.
struct Sample {
  const char* screen;
  const char* label;
  const char* text;
};
// Parts the template leaves hidden that code shows together.
struct Shown {
  const char* screen;
  const char* part;
};
const Shown kShownTogether[] = {
    // A district's safe-time countdown over it and its warning mark beside
    // it, on every district at once.
    {"UI/UIPerfab/UI_Main", "Anchor_Center/MapPanel/ResPoint/*/SL"},
    {"UI/UIPerfab/UI_Main", "Anchor_Center/MapPanel/ResPoint/*/Warn"},
    // The endless fight's kill count and score (white until a new record).
    {"UI/UIPerfab/UI_Fight", "Anchor_Center/LB_Kill"},
    {"UI/UIPerfab/UI_Fight", "Anchor_Center/LB_Record_W"},
    // The backpack's gift pop-up over the bag; the picker's sale frame.
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/GiftUseInfo"},
    {"UI/UIPerfab/UI_AmountSet", "Anchor_Center/FR_Sale"},
    // A reform card and one of its comparison rows.
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp"},
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp/GD_SL/SL"},
    // A chat row with its head, name, code, time and bubble; a radio row's new mark.
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Center/SV_Chat/GD/ChatItem"},
    {"UI/UIPerfab/UI_Radio", "Anchor/FT_Text/FR_OverView/SV/Grid/*/NEW"},
};

const Sample kSamples[] = {
    {"UI/UIPerfab/UI_Main", "Anchor_Center/MapPanel/ResPoint/*/SL/Label", "23:59:59"},
    {"UI/UIPerfab/UI_Fight", "Anchor_Center/LB_Kill", "99999"},
    {"UI/UIPerfab/UI_Fight", "Anchor_Center/LB_Record_W", "9999999"},
    {"UI/UIPerfab/UI_Fight", "Anchor_Center/GD/*/LB_Num", "2,147,483,647"},
    {"UI/UIPerfab/UI_Start", "Anchor_Center/Start/LB_Version", "V 10.10.10"},
    // The stock counts, at their widest.
    {"UI/UIPerfab/UI_Main", "Anchor_Center/GD/TA_Money/LB_Num", "5,000,000,000"},
    {"UI/UIPerfab/UI_Main", "Anchor_Center/GD/TA_Oil/LB_Num", "2,147,483,647"},
    {"UI/UIPerfab/UI_Main", "Anchor_Center/GD/TA_Bullets/LB_Num", "2,147,483,647"},
    {"UI/UIPerfab/UI_Main", "Anchor_Center/GD/TA_Food/LB_Num", "2,147,483,647"},
    {"UI/UIPerfab/UI_Main", "Anchor_Center/Time/Date", "99999"},
    {"UI/UIPerfab/UI_Main", "Anchor_Center/Time/Time", "23:59:59"},
    // The pre-battle screen: the area and difficulty, the four amount words,
    // the instructions (text 1000470, its "\n" a line break) and the yield word.
    {"UI/UIPerfab/UI_Unlimited", "Anchor_Center/Normal/Title/LB_Name", "Central square · Deadly"},
    {"UI/UIPerfab/UI_Unlimited", "Anchor_Center/Normal/ResourseAmount/LB_Val",
     "countless\ncountless\ncountless\ncountless"},
    {"UI/UIPerfab/UI_Unlimited", "Anchor_Center/Normal/ResourseAmount/LB_Name",
     "Choose up to five mercenaries and the people to send.\nMore strength gathers faster."},
    {"UI/UIPerfab/UI_Unlimited", "Anchor_Center/Normal/ResourseAmount/LB_Va_T", "Abundant"},
    // The settings: the account and the store caption.
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/Name/LB_Name", "WWWWWWWWWWWWWWWW"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/Name/LB_Code", "9999999999"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/Name/LB_Birth", "30 SEPT 2026"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/BT_AGREEMENT/Label", "Gift code"},
    {"UI/UIPerfab/UI_Setting", "Anchor_Center/BT_FBLinked/Label", "Linked"},
    {"UI/UIPerfab/UI_PrivateStore", "Anchor_Center/LB_Name", "Map piece (old town)"},
    {"UI/UIPerfab/UI_PrivateStore", "Anchor_Center/LB_Val", "2147483647"},
    {"UI/UIPerfab/UI_Notice", "Anchor_Center/BG/LB_Date", "30 Sep 2026"},
    // The collection's score (64-bit), counts and pages, and the handbook's page and description.
    {"UI/UIPerfab/UI_Collection", "FR/LB_Val", "9223372036854775807"},
    {"UI/UIPerfab/UI_Collection", "FR/LB_Num", "999/999"},
    {"UI/UIPerfab/UI_Collection", "FR/LB_Page", "99/99"},
    {"UI/UIPerfab/UI_Collection", "FR/LB_GlodNum", "4294967295"},
    {"UI/UIPerfab/UI_Collection", "FR/LB_GlodDEs", "Gold bars"},
    {"UI/UIPerfab/UI_HandBook", "FR/LB_Page", "[DCA200]99[-]/99"},
    {"UI/UIPerfab/UI_HandBook", "FR/LB_Des", "The runner never stops."},
    // The people screen's figures and countdown.
    {"UI/UIPerfab/UI_People", "Anchor_Center/People/Val", "2147483647"},
    {"UI/UIPerfab/UI_People", "Anchor_Center/Hero/Val", "999"},
    {"UI/UIPerfab/UI_People", "Anchor_Center/Cost/Val", "Daily food: 2147483647"},
    {"UI/UIPerfab/UI_People", "Anchor_Center/LB_Time", "23:59:59"},
    // The helicopter's level panel, tank and depot and parts.
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/LB_Level", "Lv.99"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/LB_Attack", "999999"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/LB_Oil", "999999"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/LB_PlanTime", "999"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/LB_AmmoExpend", "999"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/UpObj/*", "999999"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Right/LB_Num", "[DCA200]999[-]/1"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Left/LB_FuelTank", "2147483647"},
    {"UI/UIPerfab/UI_AirportRemould", "Anchor_Center/FR_Left/LB_ReserveDepot", "2147483647"},
    // The trade's rate, amount and yield.
    {"UI/UIPerfab/UI_Trade", "Anchor_Center/LB_Up", "99999"},
    {"UI/UIPerfab/UI_Trade", "Anchor_Center/Input/Label", "2147483647"},
    {"UI/UIPerfab/UI_Trade", "Anchor_Center/LB/Label", "-10737418230"},
    // The backpack: the stock counts, the selected item and the gift pop-up.
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/Info/LB_Oil", "2147483647"},
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/Info/LB_Money", "5000000000"},
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/Info/LB_Food", "2147483647"},
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/Info/LB_Bullets", "2147483647"},
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/Info/LB_Val", "$ 2147483647"},
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/GiftUseInfo/Root/LB_Name", "Building material"},
    {"UI/UIPerfab/UI_Backpack", "Anchor_Center/GiftUseInfo/Root/LB_itemsInfo",
     "A crate found in the wilds of the central square."},
    // The picker's sale frame at its widest.
    {"UI/UIPerfab/UI_AmountSet", "Anchor_Center/FR_Sale/LB_Price", "2147483647"},
    {"UI/UIPerfab/UI_AmountSet", "Anchor_Center/FR_Sale/LB_Count", "[DEA202FF]65535[-]/65535"},
    {"UI/UIPerfab/UI_AmountSet", "Anchor_Center/FR_Sale/LB_Money", "2147483647"},
    {"UI/UIPerfab/UI_AmountSet", "Anchor_Center/FR_Sale/LB_Des", "A tin of beans, a little dented."},
    // The mercenary screen's upgrade pages (each shown on its own below) and the reform dialog.
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/LB_Name", "Body: sturdy"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/GD/*/Name1", "Shooting bonus"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/GD/*/Name2", "Shooting bonus"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/GD/*/Val1", "9999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/GD/*/Val2", "9999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/MAX/GD/*/Name1", "Shooting bonus"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/MAX/GD/*/Val1", "9999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Physique/NotMAX/Count406", "99"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/SV_Weapon/GD/*/LB_Parts", "99/1"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/Weapon/LB_Name", "Heavy assault rifle"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/Weapon/LB_DMG", "999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/Weapon/LB_Parts", "99/1"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/Weapon/LB_Tip", "Success chance 100%"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/GD/*/Name", "Ammo per shot"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_Weapon/GD/*/Val", "99.99"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/NotMAX/GD/*/Name1", "Critical rate"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/NotMAX/GD/*/Val1", "999.99%"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/NotMAX/GD/*/Name2", "Critical rate"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/NotMAX/GD/*/Val2", "999.99%"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/MAX/GD/*/Name1", "Critical rate"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/MAX/GD/*/Val1", "999.99%"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/NotMAX/SL_EXP/Label", "9999/9999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_WeaponTrain/NotMAX/PackItem/LB_Count", "99"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Start/Data/Val1", "999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Start/Data/Val2", "999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Start/LB_Info",
     "Training takes 99 h 59 min 59 s"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Start/Item/LB_Count", "[FF0000]99[-]/99"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Runing/Val", "999"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Runing/LB_Time", "Ready in 99:59:59 "},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Runing/LB_Oil", "2147483647"},
    {"UI/UIPerfab/UI_Mercenary", "Anchor_Center/FR_Other/FR_HeadShot/FR_Max/Val", "999"},
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp/LB_Name", "Heavy assault rifle"},
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp/GD_SL/SL/Name", "Ammo per shot"},
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp/GD_SL/SL/Add", "12.50"},
    {"UI/UIPerfab/UI_ReformWeapon", "Anchor_Center/Cwp/GD/FR_Cwp/GD_SL/SL/Val", "150.00"},
    // The chat window: the private caption, a row's name, code, time and one-line text.
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Center/LB_Des", "Talking with WWWWWWWWWWWWWWWW"},
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Center/SV_Chat/GD/ChatItem/LB_Name", "WWWWWWWWWWWWWWWW"},
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Center/SV_Chat/GD/ChatItem/LB_ID", "[DCA200][-](0000000077[-])"},
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Center/SV_Chat/GD/ChatItem/LB_Time", "29 d ago"},
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Center/SV_Chat/GD/ChatItem/BG/LB_Text", "WWWWWWWWWWWWWWW"},
    {"UI/UIPerfab/UI_Chat", "Anchor_Center/FR_Up/Input/Label", "Tap here to write"},
    // The radio: a row's title and time since the start.
    {"UI/UIPerfab/UI_Radio", "Anchor/FT_Text/FR_OverView/SV/Grid/*/LB",
     "Military action 99 begins in 99 minutes.  (Day999 23:59:59)"},
    // The sign-up page's text and countdown; a point's ranking title.
    {"UI/UIPerfab/UI_MilitaryAction", "Anchor_Center/FR_ApplyInfo/LB_Content",
     "Signing is open: join the next military action."},
    {"UI/UIPerfab/UI_MilitaryAction", "Anchor_Center/FR_ApplyInfo/LB_Time", "999:59:59"},
    {"UI/UIPerfab/UI_Rank", "Anchor/FR_Bottom/BT_ShowArrange/Label", "From the top"},
    {"UI/UIPerfab/UI_ResPointRank", "Anchor_Center/FR_Up/LB_ResPointName", "Central square \u2022 Top players"},
    {"UI/UIPerfab/UI_Sign", "Anchor_Center/FR_Book/Tips/LB_Tips", "The dead tide returns on a cycle: be ready."},
};

// The objects at `path` below `top`, a "*" step standing for every child.
std::vector<eng::Object*> FindAll(eng::Object* top, const std::string& path) {
  std::vector<eng::Object*> at{top};
  size_t from = 0;
  while (from <= path.size() && !at.empty()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string step = path.substr(from, slash - from);
    std::vector<eng::Object*> next;
    for (eng::Object* o : at)
      for (eng::Object* child : o->Children())
        if (step == "*" || child->Name() == step) next.push_back(child);
    at = std::move(next);
    from = slash + 1;
  }
  return at;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HoldsWidgets(const nlohmann::json& node) {
  for (const auto& c : node.value("components", nlohmann::json::array())) {
    const std::string type = c.value("type", "");
    if (type == "UILabel" || type == "UISprite" || type == "UITexture" || type == "UIWidget") return true;
  }
  for (const auto& child : node.value("children", nlohmann::json::array()))
    if (HoldsWidgets(child)) return true;
  return false;
}

// Every template under Resources/ that holds a widget, as "UI/UIPerfab/UI_Start".
std::vector<std::string> ShippedScreens() {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(kResources)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const auto doc = nlohmann::json::parse(ReadFile(e.path()), nullptr, false);
    if (doc.is_object() && doc.contains("name") && HoldsWidgets(doc))
      out.push_back(fs::relative(e.path(), kResources).replace_extension().generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Keeps the components the engine layer knows (the widgets); drops the logic.
void KeepWidgetsOnly(nlohmann::json& node) {
  if (auto it = node.find("components"); it != node.end()) {
    nlohmann::json kept = nlohmann::json::array();
    for (auto& c : *it)
      if (eng::ComponentRegistry::Has(c.value("type", ""))) kept.push_back(c);
    *it = kept;
  }
  if (auto it = node.find("children"); it != node.end())
    for (auto& child : *it) KeepWidgetsOnly(child);
}

void Localise(eng::Object* o) {
  if (auto* label = o->GetComponent<eng::ui::UILabel>(); label && label->TextID > 0)
    label->SetText(Language::Instance.GetWord(label->TextID));
  for (eng::Object* child : o->Children()) Localise(child);
}

std::string PathOf(const eng::Object* o, const eng::Object* top) {
  std::string path;
  for (; o && o != top; o = o->Parent()) path = path.empty() ? o->Name() : o->Name() + "/" + path;
  return path;
}

std::string Box(double x0, double y0, double x1, double y1) {
  std::ostringstream s;
  s << "[" << static_cast<int>(x0) << "," << static_cast<int>(y0) << " .. " << static_cast<int>(x1) << ","
    << static_cast<int>(y1) << "]";
  return s.str();
}

constexpr double kSlack = 1.0;  // pixels of anti-aliasing forgiven

// The breaks of rules 1 and 2, one line each.
std::vector<std::string> LayoutFaults(const std::vector<eng::ui::DrawnText>& texts, const eng::Object* top, int width,
                                      int height) {
  std::vector<std::string> faults;
  auto name = [&](const eng::ui::DrawnText& t) {
    return "'" + PathOf(t.label->GetObject(), top) + "' (\"" + t.label->text() + "\")";
  };
  for (const auto& t : texts) {
    if (!t.Shown()) continue;
    const bool onScreen = t.shownX1 > 0 && t.shownX0 < width && t.shownY1 > 0 && t.shownY0 < height;
    if (onScreen &&
        (t.shownX0 < -kSlack || t.shownY0 < -kSlack || t.shownX1 > width + kSlack || t.shownY1 > height + kSlack))
      faults.push_back(name(t) + " runs past the screen: " + Box(t.shownX0, t.shownY0, t.shownX1, t.shownY1));
    if (t.label->overflowMethod == eng::ui::Overflow::ClampContent &&
        (t.shownX0 > t.x0 + kSlack || t.shownX1 < t.x1 - kSlack || t.shownY0 > t.y0 + kSlack ||
         t.shownY1 < t.y1 - kSlack))
      faults.push_back(name(t) + " is cut by its box: " + Box(t.x0, t.y0, t.x1, t.y1) + " shows " +
                       Box(t.shownX0, t.shownY0, t.shownX1, t.shownY1));
  }
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const auto &a = texts[i], &b = texts[j];
      if (!a.Shown() || !b.Shown()) continue;
      const double across = std::min(a.shownX1, b.shownX1) - std::max(a.shownX0, b.shownX0);
      const double down = std::min(a.shownY1, b.shownY1) - std::max(a.shownY0, b.shownY0);
      if (across > kSlack && down > kSlack)
        faults.push_back(name(a) + " and " + name(b) + " overlap: " + Box(a.shownX0, a.shownY0, a.shownX1, a.shownY1) +
                         " and " + Box(b.shownX0, b.shownY0, b.shownX1, b.shownY1));
    }
  return faults;
}

// Where a widget lies on screen, in pixels (y down).
struct ScreenBox {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};
ScreenBox BoxOnScreen(const eng::ui::UIWidget& w, const eng::ui::UICamera& camera) {
  ScreenBox b;
  for (const eng::Vec3& corner : w.WorldCorners()) {
    const eng::Vec3 p = camera.WorldToScreenPoint(corner);
    b.x0 = std::min<double>(b.x0, p.x);
    b.x1 = std::max<double>(b.x1, p.x);
    b.y0 = std::min<double>(b.y0, eng::Screen::Height() - p.y);
    b.y1 = std::max<double>(b.y1, eng::Screen::Height() - p.y);
  }
  return b;
}

struct Button {
  const eng::Object* object;
  ScreenBox box;
};

// The breaks of rule 4 below `o`; collects the buttons that are not blockers.
void ButtonFaults(const eng::Object* o, const eng::Object* top, const eng::ui::UICamera& camera,
                  std::vector<std::string>& faults, std::vector<Button>& buttons) {
  if (!o->ActiveInHierarchy()) return;
  const auto* box = o->GetComponent<eng::ui::BoxCollider>();
  const auto* widget = o->GetComponent<eng::ui::UIWidget>();
  if (box && box->Enabled() && widget && widget->IsVisible() && widget->FinalAlpha() > 0 &&
      camera.SeesLayer(o->Layer())) {
    const ScreenBox b = BoxOnScreen(*widget, camera);
    const bool blocker = b.x0 <= 0 && b.y0 <= 0 && b.x1 >= eng::Screen::Width() && b.y1 >= eng::Screen::Height();
    if (!blocker && (b.x0 < -kSlack || b.y0 < -kSlack || b.x1 > eng::Screen::Width() + kSlack ||
                     b.y1 > eng::Screen::Height() + kSlack))
      faults.push_back("the button '" + PathOf(o, top) + "' runs past the screen: " + Box(b.x0, b.y0, b.x1, b.y1));
    if (!blocker) buttons.push_back({o, b});
  }
  for (const eng::Object* child : o->Children()) ButtonFaults(child, top, camera, faults, buttons);
}

bool IsBelow(const eng::Object* o, const eng::Object* above) {
  for (; o; o = o->Parent())
    if (o == above) return true;
  return false;
}

// The breaks of rule 5.
void TextOverButtonFaults(const std::vector<eng::ui::DrawnText>& texts, const std::vector<Button>& buttons,
                          const eng::Object* top, std::vector<std::string>& faults) {
  for (const auto& t : texts) {
    if (!t.Shown()) continue;
    for (const Button& b : buttons) {
      if (IsBelow(t.label->GetObject(), b.object)) continue;
      if (t.shownX0 >= b.box.x0 && t.shownX1 <= b.box.x1 && t.shownY0 >= b.box.y0 && t.shownY1 <= b.box.y1) continue;
      const double across = std::min(t.shownX1, b.box.x1) - std::max(t.shownX0, b.box.x0);
      const double down = std::min(t.shownY1, b.box.y1) - std::max(t.shownY0, b.box.y0);
      if (across > kSlack && down > kSlack)
        faults.push_back("'" + PathOf(t.label->GetObject(), top) + "' (\"" + t.label->text() +
                         "\") runs over the button '" + PathOf(b.object, top) + "'");
    }
  }
}

class TemplateLayout : public mftest::UITest {
 protected:
  TemplateLayout() {
    // Views look up engine components (an animation, a particle system) on their
    // widgets: registered here, whichever test ran first.
    eng::RegisterPlatformComponents();
    Language::Clear();
    Language::MergeText(ReadFile(fs::path(MF_ASSETS_DIR) / "Config/Lan/TextLanEN.txt"));
  }
  ~TemplateLayout() override { Language::Clear(); }

  // Builds the template's widgets as it ships, its code-filled labels set to
  // their samples; the screen's root.
  eng::Object* Open(const std::string& screen) { return OpenText(screen, ReadFile(kResources / (screen + ".json"))); }
  eng::Object* OpenText(const std::string& screen, const std::string& json) {
    auto doc = nlohmann::json::parse(json);
    KeepWidgetsOnly(doc);
    eng::Object* top = eng::Instantiate(*eng::Resources::ParseTemplate(screen, doc.dump()), root);
    Localise(top);
    for (const Shown& part : kShownTogether) {
      if (screen != part.screen) continue;
      const auto parts = FindAll(top, part.part);
      EXPECT_FALSE(parts.empty()) << screen << " has no part '" << part.part << "' to show";
      for (eng::Object* o : parts) o->SetActive(true);
    }
    for (const Sample& s : kSamples) {
      if (screen != s.screen) continue;
      const auto labels = FindAll(top, s.label);
      EXPECT_FALSE(labels.empty()) << screen << " has no label '" << s.label << "' to show a sample in";
      for (eng::Object* o : labels) {
        auto* label = o->GetComponent<eng::ui::UILabel>();
        EXPECT_NE(label, nullptr) << screen << ": '" << o->Name() << "' is no label";
        if (label) label->SetText(s.text);
      }
    }
    Frames(2);  // anchors and layout settle
    return top;
  }

  // Every break of the rules on the open screen `top`, one line each.
  std::vector<std::string> Faults(const std::string& screen, const eng::Object* top,
                                  const std::vector<Caption>& captions) const {
    const auto texts = eng::ui::DrawnTexts();
    std::vector<std::string> faults = LayoutFaults(texts, top, eng::Screen::Width(), eng::Screen::Height());
    for (std::string& f : CaptionFaults(screen, top, texts, captions)) faults.push_back(std::move(f));
    std::vector<Button> buttons;
    ButtonFaults(top, top, *camera, faults, buttons);
    TextOverButtonFaults(texts, buttons, top, faults);
    return faults;
  }

  // The breaks of rule 3 on the open screen `top`.
  std::vector<std::string> CaptionFaults(const std::string& screen, const eng::Object* top,
                                         const std::vector<eng::ui::DrawnText>& texts,
                                         const std::vector<Caption>& captions) const {
    std::vector<std::string> faults;
    for (const Caption& c : captions) {
      if (screen != c.screen) continue;
      const eng::Object* button = top->Find(c.button);
      if (!button) {
        faults.push_back("no button '" + std::string(c.button) + "'");
        continue;
      }
      const auto* widget = button->GetComponent<eng::ui::UIWidget>();
      const ScreenBox b = widget ? BoxOnScreen(*widget, *camera) : ScreenBox{};
      bool found = false;
      for (const auto& t : texts) {
        if (!IsBelow(t.label->GetObject(), button) || !t.Shown() || t.label->text() != c.text) continue;
        found = t.shownX0 >= b.x0 - kSlack && t.shownX1 <= b.x1 + kSlack && t.shownY0 >= b.y0 - kSlack &&
                t.shownY1 <= b.y1 + kSlack;
        if (found) break;
      }
      if (!found)
        faults.push_back("the button '" + std::string(c.button) + "' shows no caption \"" + c.text + "\" inside it");
    }
    return faults;
  }
};

class EveryShippedTemplate : public TemplateLayout, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryShippedTemplate, ReadsOnTheScreen) {
  eng::Object* top = Open(GetParam());
  const std::vector<Caption> captions(std::begin(kCaptions), std::end(kCaptions));
  EXPECT_THAT(Faults(GetParam(), top, captions), ::testing::IsEmpty()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryShippedTemplate, ::testing::ValuesIn(ShippedScreens()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// The tables name what ships: a caption or a sample on a template or path that
// is gone would check nothing.
TEST_F(TemplateLayout, TheTablesNameShippedTemplates) {
  const auto screens = ShippedScreens();
  auto ships = [&](const char* s) { return std::find(screens.begin(), screens.end(), s) != screens.end(); };
  for (const Caption& c : kCaptions) EXPECT_TRUE(ships(c.screen)) << c.screen;
  for (const Sample& s : kSamples) EXPECT_TRUE(ships(s.screen)) << s.screen;
  for (const Shown& part : kShownTogether) EXPECT_TRUE(ships(part.screen)) << part.screen;
  // What the check shows is shown when it looks.
  eng::Object* map = Open("UI/UIPerfab/UI_Main");
  for (const char* part : {"Anchor_Center/MapPanel/ResPoint/BT_GongLu/Warn", "Anchor_Center/MapPanel/ResPoint/BT_C/SL"})
    EXPECT_TRUE(map->Find(part)->ActiveInHierarchy()) << part;
  EXPECT_EQ(map->Find("Anchor_Center/MapPanel/ResPoint/BT_GongLu/SL/Label")->GetComponent<eng::ui::UILabel>()->text(),
            "23:59:59");
  EXPECT_GT(screens.size(), 30u);
}

// The mercenary screen's upgrade pages and their states, which never show
// together: each page frame in each state shown alone over the screen's frame
// (the view hides every page when it wakes).
TEST_F(TemplateLayout, EachUpgradePageOfTheMercenaryScreenReadsOnTheScreen) {
  struct State {
    const char* page;
    std::vector<std::string> show, hide;  // paths below the page
  };
  const State states[] = {
      {"FR_Physique", {}, {}},
      {"FR_Physique", {"MAX"}, {"GD", "NotMAX"}},
      {"FR_Weapon", {"LB_AttackAdd"}, {}},
      {"FR_WeaponTrain", {}, {}},
      {"FR_WeaponTrain", {"MAX"}, {"NotMAX"}},
      {"FR_HeadShot", {}, {}},
      {"FR_HeadShot", {"FR_Runing"}, {"FR_Start"}},
      {"FR_HeadShot", {"FR_Max"}, {"FR_Start"}},
  };
  const std::string screen = "UI/UIPerfab/UI_Mercenary";
  const std::vector<Caption> captions(std::begin(kCaptions), std::end(kCaptions));
  for (const State& state : states) {
    SCOPED_TRACE(std::string(state.page) + (state.show.empty() ? "" : " " + state.show[0]));
    eng::Object* top = Open(screen);
    eng::Object* page = top->Find(std::string("Anchor_Center/FR_Other/") + state.page);
    ASSERT_NE(page, nullptr);
    page->SetActive(true);
    for (const auto& [paths, active] : {std::pair{&state.show, true}, std::pair{&state.hide, false}})
      for (const std::string& path : *paths) {
        eng::Object* part = page->Find(path);
        ASSERT_NE(part, nullptr) << path;
        part->SetActive(active);
      }
    Frames(2);
    EXPECT_THAT(Faults(screen, top, captions), ::testing::IsEmpty());
    eng::DestroyImmediate(top);
  }
}

}  // namespace

namespace {

// Each rule on a small screen of its own: what breaks it is reported, what
// the rules leave out is not. The root is 1280 x 720 pixels for 640 units, so
// the screen runs about 569 units either side of the middle and 320 up and down.
struct RuleCase {
  const char* name;        // also picks the screen's children (ChildrenOf)
  const char* fault;       // a fragment of the one fault reported; "": none
  bool captioned = false;  // "BT_Go" is named by its caption "Go"
};

const Caption kTestCaption{"Test", "BT_Go", "Go"};

std::string LabelAt(const char* name, const char* text, int x, int y, const char* extra = "") {
  return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(, 0], "components": [{"type": "UILabel", "fields": {"text": ")" + text + R"(", "fontSize": 20)" + extra +
         "}}]}";
}

// A sprite taking touches, w x h units.
std::string Touchable(int w, int h) {
  const std::string size = std::to_string(w) + ", " + std::to_string(h);
  return R"({"type": "UISprite", "fields": {"width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) +
         R"(}}, {"type": "BoxCollider", "fields": {"size": [)" + size + ", 0]}}";
}

const RuleCase kRuleCases[] = {
    {"past_the_left_edge", "'V' (\"V 0.3.0\") runs past the screen"},
    {"past_the_bottom", "'V' (\"V 0.3.0\") runs past the screen"},
    {"wholly_out_of_view", ""},
    {"a_clamped_label_cut_by_its_box", "'C' (\"A long text\") is cut by its box"},
    {"two_labels_overlap", "'A' (\"Alpha\") and 'B' (\"Beta\") overlap"},
    {"two_labels_apart", ""},
    {"an_inactive_label_does_not_count", ""},
    {"a_transparent_label_does_not_count", ""},
    {"a_label_clipped_out_of_its_list", ""},
    {"a_button_past_the_edge", "the button 'BT_Side' runs past the screen"},
    {"a_full_screen_blocker", ""},
    {"a_button_without_its_caption", "the button 'BT_Go' shows no caption \"Go\"", true},
    {"a_button_with_another_caption", "the button 'BT_Go' shows no caption \"Go\"", true},
    {"a_caption_outside_its_button", "the button 'BT_Go' shows no caption \"Go\"", true},
    {"a_captioned_button", "", true},
    {"a_label_over_a_button", "'N' (\"5,000,000,000\") runs over the button 'BT_Add'"},
    {"a_label_on_a_backdrop", ""},
};

std::string ChildrenOf(const std::string& name) {
  const std::string alpha = LabelAt("A", "Alpha", 0, 0);
  auto go = [](const std::string& label) {
    return R"({"name": "BT_Go", "position": [0, -100, 0], "components": [)" + Touchable(200, 60) +
           R"(], "children": [)" + label + "]}";
  };
  if (name == "past_the_left_edge") return LabelAt("V", "V 0.3.0", -560, 0);
  if (name == "past_the_bottom") return LabelAt("V", "V 0.3.0", 0, -318);
  if (name == "wholly_out_of_view") return LabelAt("V", "V 0.3.0", 900, 0);
  if (name == "a_clamped_label_cut_by_its_box")
    return LabelAt("C", "A long text", 0, 0, R"(, "overflowMethod": "ClampContent", "width": 30, "height": 24)");
  if (name == "two_labels_overlap") return alpha + ", " + LabelAt("B", "Beta", 30, 5);
  if (name == "two_labels_apart") return alpha + ", " + LabelAt("B", "Beta", 0, 40);
  if (name == "an_inactive_label_does_not_count") {
    std::string b = LabelAt("B", "Beta", 30, 5);
    return alpha + ", " + b.insert(1, R"("active": false, )");
  }
  if (name == "a_transparent_label_does_not_count")
    return alpha + ", " + LabelAt("B", "Beta", 30, 5, R"(, "color": "FFFFFF00")");
  if (name == "a_label_clipped_out_of_its_list")
    return R"({"name": "List", "components": [{"type": "UIPanel", "fields": {"clipping": "SoftClip",
        "baseClipRegion": [0, 0, 200, 100]}}], "children": [)" +
           LabelAt("Item", "Far down the list", 0, -500) + "]}";
  if (name == "a_button_past_the_edge")
    return R"({"name": "BT_Side", "position": [560, 0, 0], "components": [)" + Touchable(96, 96) + "]}";
  if (name == "a_full_screen_blocker")
    return R"({"name": "Mask", "components": [)" + Touchable(1400, 800) + "]}, " + alpha;
  if (name == "a_button_without_its_caption") return go("");
  if (name == "a_button_with_another_caption") return go(LabelAt("L", "Stop", 0, 0));
  if (name == "a_caption_outside_its_button") return go(LabelAt("L", "Go", 0, 100));
  if (name == "a_captioned_button") return go(LabelAt("L", "Go", 0, 0));
  if (name == "a_label_over_a_button")
    return LabelAt("N", "5,000,000,000", 0, 0) + R"(, {"name": "BT_Add", "position": [60, 0, 0], "components": [)" +
           Touchable(32, 32) + "]}";
  if (name == "a_label_on_a_backdrop")
    return R"({"name": "BG", "components": [)" + Touchable(400, 300) + "]}, " + alpha;
  ADD_FAILURE() << "no screen for the case " << name;
  return "";
}

void OnInterfaceLayer(nlohmann::json& node) {
  node["layer"] = 5;
  if (node.contains("children"))
    for (auto& child : node["children"]) OnInterfaceLayer(child);
}

class TemplateLayoutRule : public TemplateLayout, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TemplateLayoutRule, ReportsWhatBreaksARuleAndNothingElse) {
  const RuleCase& c = GetParam();
  nlohmann::json doc = nlohmann::json::parse(R"({"name": "Test", "children": [)" + ChildrenOf(c.name) + "]}");
  OnInterfaceLayer(doc);
  eng::Object* top = OpenText("Test", doc.dump());
  const auto faults = Faults("Test", top, c.captioned ? std::vector<Caption>{kTestCaption} : std::vector<Caption>{});
  if (std::string(c.fault).empty()) {
    EXPECT_THAT(faults, ::testing::IsEmpty());
  } else {
    EXPECT_THAT(faults, ::testing::ElementsAre(::testing::HasSubstr(c.fault)));
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, TemplateLayoutRule, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
