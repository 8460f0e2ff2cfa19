/*
 * Draws the story scene by switching child nodes on and off and filling their labels, sprites and
 * tweens. ShowText, ShowInputName and ShowHero call CloseFR, which hides the node lastTR names,
 * and then record their own node there; AddOption and SetItems skip that close while the option
 * list is up. InitializeSPUI has to run first, since the rest works on the node pointers it looks
 * up. The name card, the hero card and the drop list finish in routines, after timed waits.
 */
#include "world/SPUI_Drama.h"

#include <string>
#include <utility>

#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"

using eng::Object;
using eng::Vec3;
using namespace eng::ui;

MF_COMPONENT(SPUI_Drama);

namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

// A null object gives a null component, so callers need one check for a missing node and a missing
// component alike.
template <class T>
T* On(Object* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

void PlayBGM2(const char* name) {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlayBGM2(name);
}

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEPT", "OCT", "NOV", "DEC"};
constexpr float kNameCardWait = 2.5f;
constexpr float kHeroShown = 2.0f;
constexpr float kHeroFade = 0.8f;
constexpr float kSpringStrength = 13;

}  // namespace

void SPUI_Drama::InitializeSPUI() {
  TR_Text = Node("Anchor_Center/Text");
  LB_Text = Widget<UILabel>("LB_Text", TR_Text);
  typewriter = Widget<TypewriterEffect>("LB_Text", TR_Text);
  TR_Name = Node("Anchor_Center/Name");
  TR_Options = Node("Anchor_Center/Option");
  BT_OptionsPFB = Node("Anchor_Center/Option/BT");
  TR_Hero = Node("Anchor_Center/Hero");
  IP_Name = Widget<UIInput>("Anchor_Center/Name/Show/Input");
  BT_Name = Node("Anchor_Center/Name/Show/BT_OK");
  BT_NameMask = Node("Anchor_Center/Name/Tween");
  FR_Drop = Node("Anchor_Center/Drop");
  ItemPfb = Node("Panel/GD/Item", FR_Drop);
  BT_Up = Node("BT_Up", FR_Drop);
  BT_Down = Node("BT_Down", FR_Drop);
  FR_ItemClose = Node("PL_Close", FR_Drop);
  BT_ItemClose = Node("PL_Close/BT_Close", FR_Drop);
  textureSp = Widget<UITexture>("Anchor_Center/TextureDrama");

  if (IP_Name) OnClick(IP_Name->GetObject(), &SPUI_Drama::MoveInputName);
  OnClick(TR_Name, &SPUI_Drama::HideInput);
}

void SPUI_Drama::StopTypingSound() {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->StopBGM2();
}

// lastTR keeps its value, so a second call just hides the same node again. Callers that open
// another element must set it afterwards.
void SPUI_Drama::CloseFR() {
  StopTypingSound();
  SetActive(textureSp ? textureSp->GetObject() : nullptr, false);
  SetActive(lastTR, false);
  SetActive(TR_Text, false);
  // The buttons are copies of BT_OptionsPFB under the same parent. They are removed here so that
  // the next list starts empty, while the template stays for AddOption to copy.
  if (lastTR && lastTR == TR_Options && BT_OptionsPFB) DeleteBrothers(BT_OptionsPFB);
}

void SPUI_Drama::SetPicture(const std::string& texture) {
  if (!textureSp) return;
  if (texture.empty()) {
    textureSp->GetObject()->SetActive(false);
    return;
  }
  // A name without a picture shows an empty one.
  textureSp->mainTexture = kTexturePath + texture;
  textureSp->GetObject()->SetActive(true);
}

// CloseFR comes first because it also stops the sound and hides the text node and the picture, all
// of which are set up again below.
void SPUI_Drama::ShowText(const std::string& str, const std::string& texture) {
  CloseFR();
  SetActive(TR_Text, true);
  if (LB_Text) LB_Text->SetText(str);
  if (typewriter) {
    typewriter->SetEnabled(true);
    typewriter->ResetToBeginning();
    PlayBGM2("SoundTriggeringEvent");
    // Keyed, so the hook is there once however many texts are typed.
    typewriter->onFinished.Remove({this, "StopTypingSound"});
    typewriter->onFinished.Add({this, "StopTypingSound"}, eng::WeakBind(this, &SPUI_Drama::StopTypingSound));
  }
  if (texture.empty()) {
    SetPicture(texture);
  } else if (textureSp) {
    Object* pic = textureSp->GetObject();
    auto* fade = pic->GetComponent<TweenColor>();
    auto* slide = pic->GetComponent<TweenPosition>();
    // Both tweens are rewound before SetPicture makes the picture active, so it does not appear in
    // the end state of the last run.
    if (fade) fade->ResetToBeginning();
    if (slide) slide->ResetToBeginning();
    SetPicture(texture);
    if (fade) {
      // A new picture fades in; the same one stays as it is shown.
      if (texture != lastTexture)
        fade->PlayForward();
      else
        fade->Sample(1, true);
    }
    if (slide) slide->PlayForward();
  }
  // An empty name is remembered too: after picture A, then none, then A again, the second A fades
  // in like a new one.
  lastTexture = texture;
  lastTR = TR_Text;
}

void SPUI_Drama::ShowAllText(const std::string& str) {
  StopTypingSound();
  // The typewriter shares the label's node, so it is disabled before the full text is set; left
  // running, it could go on writing into the label. This also makes Typing return false.
  if (typewriter) typewriter->SetEnabled(false);
  if (LB_Text) LB_Text->SetText(str);
}

bool SPUI_Drama::Typing() const { return typewriter && typewriter->Enabled() && typewriter->IsActive(); }

void SPUI_Drama::ShowInputName() {
  CloseFR();
  SetActive(TR_Name, true);
  lastTR = TR_Name;
}

void SPUI_Drama::MoveInputName() {
  if (auto* tw = On<TweenPosition>(TR_Name)) tw->PlayForward();
}

void SPUI_Drama::HideInput() {
  if (auto* tw = On<TweenPosition>(TR_Name)) tw->PlayReverse();
}

// A month outside 1 to 12 reads as January, which keeps the index inside kMonths. Month 9 gives
// index 8, "SEPT"; month 0 gives "JAN".
std::string SPUI_Drama::BirthText(eng::WallClock::DateTime d) {
  const int m = d.month >= 1 && d.month <= 12 ? d.month : 1;
  return std::to_string(d.day) + " " + kMonths[m - 1] + " " + std::to_string(d.year);
}

// Turns the name element from input into card: the "Show" part with the input and OK button is
// hidden, and the labels under "Tween" are filled. It relies on ShowInputName having put TR_Name
// on show, as it does not activate that node itself.
void SPUI_Drama::ShowFullName(const std::string& name, const std::string& code, eng::WallClock::DateTime birth) {
  if (!TR_Name) return;
  SetActive(Node("Show", TR_Name), false);
  SetLabelText(Node("Tween/LB_Name", TR_Name), name);
  SetLabelText(Node("Tween/LB_ID", TR_Name), code);
  SetLabelText(Node("Tween/LB_Birth", TR_Name), BirthText(birth));
  SetActive(BT_NameMask, true);
  nameCard_ = StartRoutine(ShowName());
}

eng::Routine SPUI_Drama::ShowName() {
  co_await eng::WaitSeconds{kNameCardWait};
  // The card's click is hooked to the next step in UI_Drama, so its collider is turned on only
  // once the wait is over.
  if (auto* box = On<BoxCollider>(BT_NameMask)) box->SetEnabled(true);
}

Object* SPUI_Drama::AddOption(const std::string& str, const std::string& id, const std::string& texture) {
  // Only the first option of a list closes what was there. Later calls find lastTR already at
  // TR_Options and append to the list.
  if (lastTR != TR_Options) CloseFR();
  // Has to follow CloseFR, which hides the picture. Each option sets it again, so the texture of
  // the last one added is what remains, and an empty one hides it.
  SetPicture(texture);
  if (!BT_OptionsPFB) return nullptr;
  Object* parent = BT_OptionsPFB->Parent();
  Object* option = eng::Instantiate(BT_OptionsPFB, parent);
  if (!option) return nullptr;
  option->SetName(id);
  option->SetActive(true);
  SetLabelText(Node("LB_Text", option), str);
  option->transform().localScale = parent->transform().localScale;
  // The grid is laid out after the copy is active and named, so that the new button gets its place
  // among the others.
  if (auto* grid = On<UIGrid>(TR_Options)) grid->Reposition();
  SetActive(TR_Options, true);
  lastTR = TR_Options;
  return option;
}

void SPUI_Drama::ShowHero(const std::string& icon, const std::string& name) {
  CloseFR();
  if (!TR_Hero) return;
  auto* fade = TR_Hero->GetComponent<TweenAlpha>();
  // The fade is rewound while the card is still to be activated, so no leftover state of an
  // earlier card is seen.
  if (fade) fade->ResetToBeginning();
  TR_Hero->SetActive(true);
  SetSprite(Node("SP_Icon", TR_Hero), icon);
  SetLabelText(Node("LB_Name", TR_Hero), name);
  lastTR = TR_Hero;
  heroCard_ = StartRoutine(HeroRoutine());
}

// Playing the tween forward is the fade-out. The card stands for 2 s, fades for 0.8 s, and
// showHeroOver is raised about 2.8 s after the start.
eng::Routine SPUI_Drama::HeroRoutine() {
  if (auto* fade = On<TweenAlpha>(TR_Hero)) fade->PlayReverse();
  co_await eng::WaitSeconds{kHeroShown};
  if (auto* fade = On<TweenAlpha>(TR_Hero)) fade->PlayForward();
  co_await eng::WaitSeconds{kHeroFade};
  if (showHeroOver) showHeroOver();
}

void SPUI_Drama::SetItems(std::vector<Item> items) {
  if (lastTR != TR_Options) CloseFR();
  lastTR = FR_Drop;
  SetActive(FR_Drop, true);
  SetActive(BT_Up, false);
  SetActive(BT_Down, false);
  SetActive(FR_ItemClose, false);
  if (ItemPfb) DeleteBrothers(ItemPfb);
  itemCount = static_cast<int32_t>(items.size());
  // SetItems runs for every drop list but the scroll buttons persist, so their clicks are hooked
  // once only.
  if (!scrollWired_) {
    OnClick(BT_Up, &SPUI_Drama::ClickUpItem);
    OnClick(BT_Down, &SPUI_Drama::ClickDownItem);
    scrollWired_ = true;
  }
  if (Object* gridObj = ItemPfb ? ItemPfb->Parent() : nullptr) {
    auto* grid = gridObj->GetComponent<UIGrid>();
    // Up to four items are centred in the frame. From five on, the grid hangs from its bottom edge
    // at y -155 and the panel is scrolled instead.
    if (items.size() > 4) {
      gridObj->transform().localPosition = {0, -155, 0};
      if (grid) grid->pivot = Pivot::Bottom;
    } else {
      gridObj->transform().localPosition = {0, 0, 0};
      if (grid) grid->pivot = Pivot::Center;
    }
  }
  // A list still being filled is stopped first, or its remaining items would be added among the
  // new ones.
  if (items_) StopRoutine(items_);
  items_ = StartRoutine(ItemsRoutine(std::move(items)));
}

// The items are taken by value so that they live in the coroutine's own frame; a reference to the
// caller's vector could dangle after the first wait.
eng::Routine SPUI_Drama::ItemsRoutine(std::vector<Item> items) {
  Object* gridObj = ItemPfb ? ItemPfb->Parent() : nullptr;
  // Each delay counts from the start, so frame lengths do not add up.
  const double start = eng::Time::Now();
  // Waits until `delay` seconds after the start, with a microsecond of slack for rounding. A delay
  // already past lets the routine go on.
  auto at = [start](double delay) { return eng::WaitUntil([start, delay] { return eng::Time::Now() - start >= delay - 1e-6; }); };
  for (size_t k = 0; k < items.size(); ++k) {
    time = static_cast<float>(k) * eachTime;
    if (k > 0) co_await at(time);
    // Without a grid nothing is built, but the waits still run and the close button still comes at
    // its time.
    if (!gridObj) continue;
    const Item& it = items[k];
    Object* entry = eng::Instantiate(ItemPfb, gridObj);
    if (!entry) continue;
    entry->SetName(std::to_string(it.id));
    entry->SetActive(true);
    entry->transform().localScale = {1, 1, 1};
    if (Object* count = Node("Count", entry)) {
      SetLabelText(count, std::to_string(it.count));
      if (auto* label = count->GetComponent<UILabel>())
        label->color = it.count <= 0 ? eng::Color{1, 0, 0, 1} : eng::Color::White();
    }
    SetLabelText(Node("Name", entry), it.name);
    SetSprite(Node("Icon", entry), it.icon);
    if (auto* grid = gridObj->GetComponent<UIGrid>()) {
      grid->animateSmoothly = true;
      grid->Reposition();
    }
    // The fifth item brings the list past what the frame shows.
    if (k == 4) {
      SetActive(BT_Up, true);
      SetActive(BT_Down, true);
    }
  }
  const size_t n = items.size();
  // The close button follows one interval after the last item: with three items at 0, 0.8 and 1.6
  // s it comes at 2.4 s. An empty list gets it without a delay.
  co_await at(static_cast<double>(n) * eachTime);
  if (FR_ItemClose) {
    // The button sits above the list: one item gives y 51, three give 151, and four or more share
    // the fixed 209.
    FR_ItemClose->transform().localPosition =
        n > 3 ? Vec3{147, 209, 0} : Vec3{147, static_cast<float>(n) * 50 + 1, 0};
    FR_ItemClose->SetActive(true);
  }
}

// Springs the panel to a y that depends on the length of the list: five items give -98, eight give
// -398. ClickDownItem returns to the fixed y 8.
void SPUI_Drama::ClickUpItem() {
  Object* grid = ItemPfb ? ItemPfb->Parent() : nullptr;
  if (Object* panel = grid ? grid->Parent() : nullptr)
    SpringPanel::Begin(panel, {0, 402.0f - 100.0f * static_cast<float>(itemCount), 0}, kSpringStrength);
}

void SPUI_Drama::ClickDownItem() {
  Object* grid = ItemPfb ? ItemPfb->Parent() : nullptr;
  if (Object* panel = grid ? grid->Parent() : nullptr) SpringPanel::Begin(panel, {0, 8, 0}, kSpringStrength);
}
