#pragma once
// Reusable components that sit on widgets inside screen templates. Object
// references set in the template are child paths relative to the
// component's own object, bound when it wakes (the screen kit's lookup,
// ScreenPart.h: a path that names nothing is logged).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "ui/framework/ScreenPart.h"

namespace eng::ui {
class UILabel;
class UITexture;
class UIWidget;
}  // namespace eng::ui
class PolyPlane;

// A row of level pips: each child is a pip whose child "OK" is lit below the level.
class SPUI_LevelPoint : public ScreenPart {
 public:
  void Configure(const nlohmann::json& fields) override;  // "lightPfb": path
  void Awake() override;
  // The level property: setting it lights the pips below it (SetLevel).
  int Level() const { return level_; }
  void Level(int level) { SetLevel(level); }
  // Stores the level and lights exactly the pips whose index is below it.
  void SetLevel(int level);
  // Lights the pips again for the stored level.
  void SetLevel();
  // A flash of `size` over pip index-1, gone 1 s later.
  void HighLight(int index, int size);
  // The "OK" widget of pip index-1, the index capped at the pip count.
  eng::ui::UIWidget* GetLightWidget(int index);
  void OnDestory();

  eng::Weak<eng::Object> _lightPfb;

 private:
  std::string lightPath_;
  // The "OK" light of each pip, in pip order.
  std::vector<eng::Object*> lights_;
  int level_ = 0;
  bool levelSet_ = false;
};

// Scrolls its texture sideways by 0.2 UV units per second.
class SPUI_MoveUV : public ScreenPart {
 public:
  void Awake() override;
  void Update() override;
  float offset_x = 0;

 private:
  eng::ui::UITexture* texture_ = nullptr;
};

// A radar chart over a PolyPlane mesh.
class SPUI_Poly : public ScreenPart {
 public:
  void Configure(const nlohmann::json& fields) override;  // "foreground": path
  void Awake() override;
  const std::vector<float>& value() const { return value_; }
  void value(std::vector<float> v) {
    value_ = std::move(v);
    SetVal();
  }
  void Init();
  void SetVal();

  int count = 8;
  float radius = 1.9f;
  eng::Weak<PolyPlane> foreground;
  eng::Weak<PolyPlane> pHandle;

 private:
  std::string foregroundPath_;
  std::vector<float> value_;
};

struct PopListItem {
  int32_t id = 0;
  int32_t rank = 0;
  std::string name;
};

// A drop-down list: a head button and a pop-up of entries sorted by rank.
class SPUI_PopList : public ScreenPart {
 public:
  void Configure(const nlohmann::json& fields) override;  // "MainBT", "Item": paths
  void Awake() override;
  // Lists the entries by rank and selects the lowest rank at once.
  void SetBts(std::vector<PopListItem> entries);
  void SetDefault();
  void ClickMainBT(eng::Object* go);
  void HidePop(eng::Object* go);

  eng::Weak<eng::Object> MainBT;
  eng::Weak<eng::Object> _Item;  // NOLINT(bugprone-reserved-identifier): the name screens and templates use
  std::vector<PopListItem> BTS;
  bool Show = false;
  std::function<void(eng::Object*)> onClick;

 private:
  eng::Object* PopRoot() const;
  void SetHeadText(const std::string& text);
  std::string mainPath_, itemPath_;
};

// A picker item that grows as it nears the centre object.
class SPUI_Zoom : public ScreenPart {
 public:
  void Configure(const nlohmann::json& fields) override;  // "center", "NumberLabel": paths
  void Awake() override;
  void FixedUpdate() override;
  eng::Weak<eng::Object> center;
  eng::Weak<eng::ui::UILabel> NumberLabel;
  int Count = 0;

 private:
  std::string centerPath_, labelPath_;
};

// Colour mark-up for labels.
class SPUI_Color {
 public:
  class MColor {
   public:
    MColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : c{r, g, b, a} {}
    // "[RRGGBBAA]" + text + "[-]".
    std::string ColorStr(const std::string& text) const;
    uint8_t c[4];
  };
  static const MColor YellowNum;
};

// Steps its children sideways every 0.5 s: x becomes int(x + 16) mod 64.
class SPUI_Ani_Waite : public eng::Component {
 public:
  void Start() override;

 private:
  eng::Routine Step();
};

// An arrow marker; it reads a key each frame and does nothing with it.
class SPUI_ArrowShow : public eng::Component {
 public:
  void Update() override;
  eng::Weak<eng::Object> view;
  int count = 0;
};
