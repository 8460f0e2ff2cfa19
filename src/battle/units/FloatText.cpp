/*
 * Animates short-lived labels and sprites along curves and recycles their widgets. AddString and
 * AddSprite take a spare entry or build a new one, then put it both in the list of all live
 * entries and in the list of its kind. Update places each live entry by its age and hands finished
 * ones to Retire, which moves them to the spare list of their kind. Start has to run once the
 * curves are set, because it derives the lives that Update compares ages with.
 */
#include "battle/units/FloatText.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/ui/config.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

MF_COMPONENT(FloatText);

namespace {

eng::AnimationCurve DefaultOffset() { return eng::AnimationCurve::EaseInOut(0, 0, 3, 40); }
eng::AnimationCurve DefaultAlpha() { return eng::AnimationCurve::EaseInOut(1, 1, 3, 0); }
eng::AnimationCurve DefaultScale() { return eng::AnimationCurve::EaseInOut(0, 0, 0.25f, 1); }

// With the default curves this is the largest of 3, 3 and 0.25, so an entry lives 3 seconds.
float LifeOf(const eng::AnimationCurve& x, const eng::AnimationCurve& alpha, const eng::AnimationCurve& scale) {
  return std::max({x.Length(), alpha.Length(), scale.Length()});
}

double Now() { return eng::Time::RealtimeSinceStartup(); }

// Compares pointers and does nothing when the entry is absent. `e` must not refer to an element of
// `list` itself, since the removal shifts elements while still comparing with it.
void Remove(std::vector<FloatText::EntryPtr>& list, const FloatText::EntryPtr& e) {
  list.erase(std::remove(list.begin(), list.end(), e), list.end());
}

}  // namespace

// All three styles start with the same curves and differ only once the template sets them; the
// colours differ from the outset.
FloatText::FloatText()
    : offsetCurveX(DefaultOffset()),
      offsetCurveY(DefaultOffset()),
      alphaCurve(DefaultAlpha()),
      scaleCurve(DefaultScale()),
      offsetCurveX_baoJi(DefaultOffset()),
      offsetCurveY_baoJi(DefaultOffset()),
      alphaCurve_baoJi(DefaultAlpha()),
      scaleCurve_baoJi(DefaultScale()),
      offsetCurveX_baoTou(DefaultOffset()),
      offsetCurveY_baoTou(DefaultOffset()),
      alphaCurve_baoTou(DefaultAlpha()),
      scaleCurve_baoTou(DefaultScale()),
      headShotText(eng::Color::White()),
      headShotTextTop(eng::Color::FromBytes(255, 64, 64)),
      headShotTextBottom(eng::Color::FromBytes(210, 0, 0)),
      cirtText(eng::Color::FromBytes(255, 210, 23)),
      cirtTextTop(eng::Color::White()),
      cirtTextBottom(eng::Color::FromBytes(255, 121, 0)),
      normalText(eng::Color::White()),
      normalTextTop(eng::Color::White()),
      normalTextBottom(eng::Color::FromBytes(201, 201, 201)) {}

void FloatText::Configure(const nlohmann::json& fields) {
  namespace cfg = eng::ui::cfg;
  cfg::Read(fields, "atlas", atlas);
  cfg::Read(fields, "bitmapFont", bitmapFont);
  cfg::Read(fields, "fontSize", fontSize);
  // Pairs each template name with its member. A new curve has to be added here as well, or it
  // keeps its constructor default.
  const std::pair<const char*, eng::AnimationCurve*> curves[] = {
      {"offsetCurveX", &offsetCurveX},
      {"offsetCurveY", &offsetCurveY},
      {"alphaCurve", &alphaCurve},
      {"scaleCurve", &scaleCurve},
      {"offsetCurveX_baoJi", &offsetCurveX_baoJi},
      {"offsetCurveY_baoJi", &offsetCurveY_baoJi},
      {"alphaCurve_baoJi", &alphaCurve_baoJi},
      {"scaleCurve_baoJi", &scaleCurve_baoJi},
      {"offsetCurveX_baoTou", &offsetCurveX_baoTou},
      {"offsetCurveY_baoTou", &offsetCurveY_baoTou},
      {"alphaCurve_baoTou", &alphaCurve_baoTou},
      {"scaleCurve_baoTou", &scaleCurve_baoTou},
  };
  for (const auto& [key, curve] : curves) cfg::ReadCurve(fields, key, *curve);
  const std::pair<const char*, eng::Color*> colors[] = {
      {"headShotText", &headShotText},
      {"headShotTextTop", &headShotTextTop},
      {"headShotTextBottom", &headShotTextBottom},
      {"cirtText", &cirtText},
      {"cirtTextTop", &cirtTextTop},
      {"cirtTextBottom", &cirtTextBottom},
      {"normalText", &normalText},
      {"normalTextTop", &normalTextTop},
      {"normalTextBottom", &normalTextBottom},
  };
  for (const auto& [key, color] : colors) cfg::ReadColor(fields, key, *color);
}

// The lives are taken once: a curve changed later would still end at the old time. Before this
// runs they are 0, which would retire an entry on its first update with any age.
void FloatText::Start() {
  // The y offset does not count: an entry ends with its x, alpha and scale.
  totalEnd = LifeOf(offsetCurveX, alphaCurve, scaleCurve);
  totalEndBaoJi = LifeOf(offsetCurveX_baoJi, alphaCurve_baoJi, scaleCurve_baoJi);
  totalEndBaoTou = LifeOf(offsetCurveX_baoTou, alphaCurve_baoTou, scaleCurve_baoTou);
}

// The result refers to this component's own curves, so it is meant for immediate use and not for
// keeping. Sprite entries keep attack type 0 and so take the normal style.
FloatText::Style FloatText::StyleOf(int16_t attackType) const {
  switch (attackType) {
    case 1:
      return {offsetCurveX_baoJi, offsetCurveY_baoJi, alphaCurve_baoJi, scaleCurve_baoJi, totalEndBaoJi};
    case 2:
      return {offsetCurveX_baoTou, offsetCurveY_baoTou, alphaCurve_baoTou, scaleCurve_baoTou, totalEndBaoTou};
    default:
      return {offsetCurveX, offsetCurveY, alphaCurve, scaleCurve, totalEnd};
  }
}

void FloatText::ApplyColors(eng::ui::UILabel& label, int colType) const {
  auto set = [&label](eng::Color text, eng::Color top, eng::Color bottom) {
    label.color = text;
    label.gradientTop = top;
    label.gradientBottom = bottom;
  };
  switch (colType) {
    case 0:
      set(eng::Color::White(), eng::Color::White(), eng::Color::White());
      break;
    case 1:
      set(normalText, normalTextTop, normalTextBottom);
      break;
    case 2:
      set(cirtText, cirtTextTop, cirtTextBottom);
      break;
    case 3:
      set(headShotText, headShotTextTop, headShotTextBottom);
      break;
    default:
      break;
  }
}

void FloatText::AddString(const std::string& str, int colType, int16_t type, bool right) {
  // Takes spares from the back until one still has its widget. Those without one are dropped for
  // good, and an empty list falls through to building a new label.
  while (!mUnusedLabel.empty()) {
    EntryPtr e = mUnusedLabel.back();
    mUnusedLabel.pop_back();
    auto* label = dynamic_cast<eng::ui::UILabel*>(e->widget.Get());
    // The entry holds its widget weakly, so a destroyed widget gives null here.
    if (!label) continue;  // its widget went with the screen
    // startPos stays where the label was first made.
    e->startTime = Now();
    label->SetText(str);
    ApplyColors(*label, colType);
    // A spare carries the style and direction of its last use, so both are set again.
    e->attackType = type;
    e->right = right;
    mLabelList.push_back(e);
    mList.push_back(e);
    return;
  }
  eng::Object* obj = eng::CreateObject("Label", GetObject());
  // The new object takes the layer of its parent, so it is drawn with the rest of that layer.
  obj->SetLayer(GetObject()->Layer());
  auto* label = obj->AddComponent<eng::ui::UILabel>();
  label->alignment = eng::ui::TextAlignment::Center;
  label->pivot = eng::ui::Pivot::Center;
  label->bitmapFont = bitmapFont;
  label->fontSize = fontSize;
  label->applyGradient = true;
  ApplyColors(*label, colType);
  label->depth = kDepth;
  label->SetText(str);
  auto e = std::make_shared<Entry>();
  e->startTime = Now();
  e->widget = label;
  // Read before any offset is applied. Offsets are added to this fixed point, so a reused widget
  // does not drift further with each use.
  e->startPos = obj->transform().localPosition;
  e->right = right;
  e->attackType = type;
  e->isLabel = true;
  mList.push_back(e);
  mLabelList.push_back(e);
}

void FloatText::AddSprite(const std::string& name, bool right) {
  while (!mUnusedSprite.empty()) {
    EntryPtr e = mUnusedSprite.back();
    mUnusedSprite.pop_back();
    auto* sprite = dynamic_cast<eng::ui::UISprite*>(e->widget.Get());
    if (!sprite) continue;
    sprite->SetSpriteName(name);
    e->startTime = Now();
    e->right = right;  // a reused sprite goes the way this call asks
    mSpirteList.push_back(e);
    mList.push_back(e);
    return;
  }
  eng::Object* obj = eng::CreateObject("Sprite", GetObject());
  obj->SetLayer(GetObject()->Layer());
  auto* sprite = obj->AddComponent<eng::ui::UISprite>();
  sprite->atlas = atlas;
  sprite->SetSpriteName(name);
  // A sprite of 100 by 50 gets 60 by 30 here; fractions are cut off. This is done only for a newly
  // made widget.
  if (auto size = sprite->SpriteSize())
    sprite->SetDimensions(static_cast<int>(static_cast<float>(size->first) * kSpriteShare),
                          static_cast<int>(static_cast<float>(size->second) * kSpriteShare));
  sprite->MakePixelPerfect();
  sprite->depth = kDepth;
  auto e = std::make_shared<Entry>();
  e->startTime = Now();
  e->widget = sprite;
  e->startPos = obj->transform().localPosition;
  e->right = right;
  e->isLabel = false;
  mList.push_back(e);
  mSpirteList.push_back(e);
}

void FloatText::Update() {
  const double now = Now();
  // Runs backwards because entries are erased on the way: only indexes already visited shift, so
  // none is skipped.
  for (size_t i = mList.size(); i-- > 0;) {
    // This refers into mList and is no longer valid after the erase or Retire below.
    const EntryPtr& e = mList[i];
    eng::ui::UIWidget* w = e->widget.Get();
    if (!w) {
      // Comes before the erase, which would destroy what `e` refers to. With its widget gone, the
      // entry is not kept as a spare.
      Remove(e->isLabel ? mLabelList : mSpirteList, e);
      mList.erase(mList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float t = static_cast<float>(now - e->startTime);
    const Style s = StyleOf(e->attackType);
    w->SetAlpha(s.alpha.Evaluate(t));
    float x = s.x.Evaluate(t);
    if (e->right && e->attackType != 2) x = -x;
    eng::Transform& tr = w->GetObject()->transform();
    // Position follows from age alone and not from the last frame, so the frame rate does not
    // change the path.
    tr.localPosition = e->startPos + eng::Vec3{x, s.y.Evaluate(t), 0};
    const float scale = s.scale.Evaluate(t);
    tr.localScale = {scale, scale, scale};
    // A reused widget is shown only after its alpha, position and scale are set, so it does not
    // flash up where it last ended.
    if (!w->GetObject()->ActiveSelf()) w->GetObject()->SetActive(true);
    // Must stay last in the loop, since it takes the entry out of mList.
    if (t > s.life) Retire(i);
  }
}

void FloatText::Retire(size_t index) {
  // A copy, not a reference: it keeps the entry alive between leaving the live lists and joining
  // the spares.
  EntryPtr e = mList[index];
  mList.erase(mList.begin() + static_cast<std::ptrdiff_t>(index));
  Remove(e->isLabel ? mLabelList : mSpirteList, e);
  (e->isLabel ? mUnusedLabel : mUnusedSprite).push_back(e);
  // The widget may already be gone; the entry then still becomes a spare, and the next add
  // discards it.
  if (eng::ui::UIWidget* w = e->widget.Get()) w->GetObject()->SetActive(false);
}
