#pragma once
// Rising texts and sprites under a label anchor of a screen (the fight
// display's bullet counter shows the bullets spent with it).
//
// Each entry moves from where its widget was first made along the curves of
// its style, on real time (a paused battle does not freeze them): x and y
// offsets, alpha and a uniform scale. Styles: 1 critical, 2 head shot (its x
// is never mirrored), anything else normal. A style's life is the latest
// last-key time of its x-offset, alpha and scale curves. An entry past its
// life is hidden and kept as a spare for the next text or sprite; widgets
// are never destroyed.
//
// Template fields: "atlas", "bitmapFont", "fontSize"; each curve by its name
// ("offsetCurveX", "alphaCurve_baoJi", ...; AnimationCurve data); each colour
// by its name ("normalText", "cirtTextTop", ...; ReadColor forms).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/curve.h"
#include "platform/object.h"

namespace eng::ui {
class UIWidget;
class UILabel;
}  // namespace eng::ui

class FloatText : public eng::Component {
 public:
  static constexpr const char* ClassName = "FloatText";
  static constexpr int kDepth = 10;
  static constexpr float kSpriteShare = 0.6f;  // of the sprite's size

  struct Entry {
    double startTime = 0;  // real time
    eng::Weak<eng::ui::UIWidget> widget;
    eng::Vec3 startPos{};  // the widget's local position when it was made
    bool right = false;    // mirror the x offset
    int16_t attackType = 0;
    bool isLabel = true;  // which spare list it goes back to
  };
  using EntryPtr = std::shared_ptr<Entry>;

  FloatText();
  void Configure(const nlohmann::json& fields) override;
  void Start() override;
  void Update() override;

  // A rising text in colour type `colType` (0 plain white, 1 normal, 2
  // critical, 3 head shot; another value keeps a reused label's colours),
  // style `type`, mirrored when `right`.
  void AddString(const std::string& str, int colType, int16_t type, bool right);
  // A rising sprite of `atlas`.
  void AddSprite(const std::string& name, bool right);

  std::string atlas;
  std::string bitmapFont;
  int fontSize = 16;

  std::vector<EntryPtr> mList;  // every live entry, oldest first
  std::vector<EntryPtr> mLabelList;
  std::vector<EntryPtr> mSpirteList;
  std::vector<EntryPtr> mUnusedLabel;
  std::vector<EntryPtr> mUnusedSprite;

  eng::AnimationCurve offsetCurveX, offsetCurveY, alphaCurve, scaleCurve;
  eng::AnimationCurve offsetCurveX_baoJi, offsetCurveY_baoJi, alphaCurve_baoJi, scaleCurve_baoJi;
  eng::AnimationCurve offsetCurveX_baoTou, offsetCurveY_baoTou, alphaCurve_baoTou, scaleCurve_baoTou;
  float totalEnd = 0;
  float totalEndBaoJi = 0;
  float totalEndBaoTou = 0;

  eng::Color headShotText, headShotTextTop, headShotTextBottom;
  eng::Color cirtText, cirtTextTop, cirtTextBottom;
  eng::Color normalText, normalTextTop, normalTextBottom;

 private:
  struct Style {
    const eng::AnimationCurve& x;
    const eng::AnimationCurve& y;
    const eng::AnimationCurve& alpha;
    const eng::AnimationCurve& scale;
    float life;
  };
  Style StyleOf(int16_t attackType) const;
  void ApplyColors(eng::ui::UILabel& label, int colType) const;
  // Moves a finished entry to its spare list and hides its widget.
  void Retire(size_t index);
};
