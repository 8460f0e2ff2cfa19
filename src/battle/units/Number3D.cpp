/*
 * Shows hit results as short-lived text objects over a unit. Creat3DLabel records the call, makes
 * the object and starts Fade, which waits, fades the text and destroys the object. Until its wait
 * ends a number is held in waiting_; after that it is in allObj, with its tween in allTweener.
 * OnDisable destroys what is in waiting_, while OnDestroy goes through Clear and empties the three
 * lists. Start has to find the root before a number can show.
 */
#include "battle/units/Number3D.h"

#include <algorithm>

#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/text.h"

MF_COMPONENT(Number3D);

namespace {

constexpr size_t kKeptLabels = 32;
constexpr const char* kNumberTemplate = "Effects/UGUI";
constexpr const char* kTextPath = "Number/Text";
constexpr const char* kMissMark = "#";

}  // namespace

void Number3D::Start() { rootParent = GetObject()->Find("DamageNumber"); }

std::string Number3D::LabelText(int32_t num, int32_t type) {
  if (num == 0 || type == 0) return kMissMark;
  const std::string digits = std::to_string(num);
  if (type != 2 && type != 3) return digits;
  // Type 2 adds 100 and type 3 adds 200. With type 2, -12 turns from code points 45, 49, 50 into
  // 145, 149, 150; these lie above ASCII, so each must be encoded as UTF-8 rather than appended as
  // a char.
  const char32_t raise = static_cast<char32_t>(type * 100 - 100);
  std::string out;
  for (char c : digits) out += eng::ui::EncodeUtf8(static_cast<char32_t>(c) + raise);
  return out;
}

void Number3D::Creat3DLabel(int32_t num, int32_t type, bool mirror) {
  // Dropping the oldest entry first keeps the list at 32. The call is recorded before the root is
  // checked, so labels() also holds calls that showed nothing.
  if (labels_.size() == kKeptLabels) labels_.erase(labels_.begin());
  labels_.push_back({num, type, mirror});

  eng::Object* root = rootParent.Get();
  if (!root || !root->ActiveInHierarchy()) return;
  _mirror = mirror;
  const bool miss = num == 0 || type == 0;
  const bool strong = !miss && (type == 2 || type == 3);
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools) return;
  eng::Object* number = pools->CreatObjectAtLocal(kNumberTemplate, root, {}, {});
  if (!number) return;  // the manager has said the template is missing

  eng::Object* textObj = number->Find(kTextPath);
  eng::ui::UILabel* text = textObj ? textObj->GetComponent<eng::ui::UILabel>() : nullptr;
  if (text) {
    text->SetText(LabelText(num, type));
    textObj->transform().localScale = {mirror ? -1.0f : 1.0f, 1, 1};
    text->color = eng::Color::White();
  } else if (!reportedNoLabel_) {
    reportedNoLabel_ = true;
    eng::Log::Error(std::string("Number3D: \"") + kNumberTemplate + "\" has no label at \"" + kTextPath + "\"");
  }

  std::erase_if(waiting_, [](const eng::Weak<eng::Object>& o) { return !o; });
  waiting_.push_back(number);
  // Started even when no label was found: Fade then destroys the number after the wait instead of
  // fading it.
  StartRoutine(Fade(number, text, strong));
  if (auto* anim = number->GetComponent<eng::Animation>()) anim->Play(strong ? "headShut" : "normalAttack");
}

eng::Routine Number3D::Fade(eng::Weak<eng::Object> number, eng::Weak<eng::ui::UILabel> text, bool strong) {
  co_await eng::WaitSeconds{strong ? kStrongWait : kNormalWait};
  // From here the tween, not the routine, looks after the number. It leaves waiting_ so that
  // OnDisable does not cut a running fade short.
  std::erase_if(waiting_, [&](const eng::Weak<eng::Object>& o) { return !o || o.Get() == number.Get(); });
  eng::ui::UILabel* label = text.Get();
  if (!label) {  // nothing to fade: the number goes now
    if (eng::Object* o = number.Get()) eng::DestroyImmediate(o);
    co_return;
  }
  if (strong) label->color = eng::Color::White();
  // The callbacks hold weak handles by value, because the routine ends before the tween does and
  // the label may be destroyed meanwhile.
  eng::TweenPtr fade = eng::Tweens::To(
      [text] {
        eng::ui::UILabel* l = text.Get();
        return l ? l->color.a : 0.0f;
      },
      [text](float a) {
        if (eng::ui::UILabel* l = text.Get()) l->color.a = a;
      },
      0.0f, strong ? kStrongFade : kNormalFade);
  fade->SetTarget(label->GetObject()).OnComplete([number] {
    if (eng::Object* o = number.Get()) eng::DestroyImmediate(o);
  });
  // Hits keep coming for a whole battle: drop what has ended before adding.
  std::erase_if(allTweener, [](const eng::TweenPtr& t) { return !t->IsActive(); });
  std::erase_if(allObj, [](const eng::Weak<eng::Object>& o) { return !o; });
  allTweener.push_back(std::move(fade));
  allObj.push_back(number);
}

void Number3D::Clear() {
  // Fades are stopped before their objects are destroyed below. Numbers that have already gone
  // resolve to null there and are skipped.
  for (auto it = allTweener.rbegin(); it != allTweener.rend(); ++it) (*it)->Kill();
  allTweener.clear();
  for (auto* list : {&allObj, &waiting_}) {
    for (const eng::Weak<eng::Object>& o : *list)
      if (eng::Object* obj = o.Get()) eng::DestroyImmediate(obj);
    list->clear();
  }
}

void Number3D::OnDisable() {
  // Waits stop with the object; a number left behind would show again when
  // the unit comes back (a pooled zombie). Fades in progress finish alone.
  for (const eng::Weak<eng::Object>& o : waiting_)
    if (eng::Object* obj = o.Get()) eng::DestroyImmediate(obj);
  waiting_.clear();
}

void Number3D::OnDestroy() { Clear(); }
