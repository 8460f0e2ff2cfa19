#include "platform/ui/snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <typeinfo>
#include <unordered_set>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/sprite.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"

namespace eng::ui {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kFace = "DejaVu Sans";
constexpr double kNamePixels = 10;  // size of the names written inside widgets

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

void SetColor(cairo_t* cr, Color c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(alpha, 0.0, 1.0));
}

// Dark text on light fills, light text on dark ones.
Color Contrast(Color fill) {
  const float luma = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
  return luma > 0.55f ? Color::Black() : Color::White();
}

// The object's local space seen through `cam`, as a cairo matrix whose user
// space is (local x, -local y): cairo's y runs down the screen, ours up.
// None when the object is collapsed to nothing (a closed pop-up has scale 0),
// which cairo could not invert.
std::optional<cairo_matrix_t> LocalToDevice(const Transform& t, const UICamera& cam, int screenHeight) {
  const Vec3 o = cam.WorldToScreenPoint(t.TransformPoint({0, 0, 0}));
  const Vec3 ex = cam.WorldToScreenPoint(t.TransformPoint({1, 0, 0})) - o;
  const Vec3 ey = cam.WorldToScreenPoint(t.TransformPoint({0, 1, 0})) - o;
  const double det = static_cast<double>(ex.x) * ey.y - static_cast<double>(ex.y) * ey.x;
  if (!(std::abs(det) > 1e-9) || !std::isfinite(det)) return std::nullopt;
  cairo_matrix_t m;
  cairo_matrix_init(&m, ex.x, -ex.y, -ey.x, ey.y, o.x, static_cast<double>(screenHeight) - o.y);
  return m;
}

// Device pixels per local unit (the mean of the two axes).
double PixelsPerUnit(const cairo_matrix_t& m) { return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)); }

// A rectangle in local units, y up.
struct LocalRect {
  double x0, y0, x1, y1;
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
};

void PathRect(cairo_t* cr, const LocalRect& r) { cairo_rectangle(cr, r.x0, -r.y1, r.Width(), r.Height()); }

LocalRect RectOf(const UIWidget& w) {
  const auto c = w.LocalCorners();  // bottom left, top left, top right, bottom right
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Strokes the current path one device pixel wide (or `width`), whatever the
// widget's scale.
void StrokeInDevicePixels(cairo_t* cr, double width) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

class Painter {
 public:
  Painter(cairo_t* cr, int width, int height) : cr_(cr), width_(width), height_(height) {
    cairo_font_options_t* fo = cairo_font_options_create();
    // No hinting: glyph shapes and advances then depend on the font alone.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_select_font_face(cr_, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }

  void MainView() {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
    Camera* cam = Camera::Main();
    // Without a main camera the screen shows what a camera shows by default.
    SetColor(cr_, cam ? cam->backgroundColor : Color::FromBytes(49, 77, 121), cam ? cam->backgroundColor.a : 1);
    cairo_paint(cr_);
    if (!cam) return;
    std::vector<Renderer*> renderers;
    for (Object* root : Engine::Current().RootObjects()) CollectRenderers(root, renderers);
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (Renderer* r : renderers) RendererMark(*cam, *r);
  }

  void InterfaceCamera(const UICamera& cam) {
    struct Item {
      UIWidget* widget;
      int panelDepth;
      int depth;
    };
    std::vector<Item> items;
    for (Object* root : Engine::Current().RootObjects()) CollectWidgets(root, cam, items);
    // Panel depth first, then widget depth; ties keep tree order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.panelDepth != b.panelDepth ? a.panelDepth < b.panelDepth : a.depth < b.depth;
    });
    marked_.clear();
    for (const Item& it : items) Widget(cam, *it.widget);
  }

 private:
  template <class Item>
  void CollectWidgets(Object* o, const UICamera& cam, std::vector<Item>& out) const {
    if (!o->Alive() || !o->ActiveInHierarchy() || leftOut.count(o)) return;
    if (cam.SeesLayer(o->Layer()))
      for (UIWidget* w : o->GetComponents<UIWidget>())
        if (w->IsVisible()) {
          const UIPanel* p = w->Panel();
          out.push_back({w, p ? p->depth : 0, w->depth});
        }
    for (Object* child : o->Children()) CollectWidgets(child, cam, out);
  }

  void CollectRenderers(Object* o, std::vector<Renderer*>& out) const {
    if (!o->Alive() || !o->ActiveInHierarchy() || leftOut.count(o)) return;
    for (Renderer* r : o->GetComponents<Renderer>())
      if (r->Enabled()) out.push_back(r);
    for (Object* child : o->Children()) CollectRenderers(child, out);
  }

  // Where the camera puts a world point, in device pixels (y down), inside
  // its view or not; none behind it or outside its depth range.
  std::optional<std::pair<double, double>> Place(const Camera& cam, Vec3 world) const {
    const Vec3 p = cam.transform().InverseTransformPoint(world);
    if (p.z < cam.nearClipPlane || p.z > cam.farClipPlane || (!cam.orthographic && !(p.z > 0))) return std::nullopt;
    const double aspect = static_cast<double>(width_) / std::max(1, height_);
    double nx = 0, ny = 0;
    if (cam.orthographic) {
      nx = p.x / (cam.orthographicSize * aspect);
      ny = p.y / cam.orthographicSize;
    } else {
      const double t = std::tan(cam.fieldOfView * kPi / 360.0);
      nx = p.x / (p.z * t * aspect);
      ny = p.y / (p.z * t);
    }
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    return std::pair{(nx + 1) * 0.5 * width_, (1 - ny) * 0.5 * height_};
  }

  // The same, none outside its view.
  std::optional<std::pair<double, double>> Project(const Camera& cam, Vec3 world) const {
    const auto at = Place(cam, world);
    if (!at || at->first < 0 || at->first > width_ || at->second < 0 || at->second > height_) return std::nullopt;
    return at;
  }

  // A renderer with a box: the outline of what the camera sees of the box,
  // with the object's name; one without: a cross at its object.
  void RendererMark(const Camera& cam, Renderer& r) {
    const Material& m = r.material();
    const Color c = m.HasProperty("_Color") ? m.GetColor("_Color") : m.GetColor("_TintColor");
    const std::string& name = r.GetObject()->Name();
    if (const Bounds b = r.WorldBounds(); b.valid) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      for (int i = 0; i < 8; ++i) {
        const auto at =
            Place(cam, {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z});
        if (!at) return;  // partly behind the camera: no sound outline
        x0 = i ? std::min(x0, at->first) : at->first;
        x1 = i ? std::max(x1, at->first) : at->first;
        y0 = i ? std::min(y0, at->second) : at->second;
        y1 = i ? std::max(y1, at->second) : at->second;
      }
      if (x1 < 0 || x0 > width_ || y1 < 0 || y0 > height_) return;
      // A flat or tiny box still shows as a few pixels.
      if (x1 - x0 < 3) {
        x0 = (x0 + x1) * 0.5 - 1.5;
        x1 = x0 + 3;
      }
      if (y1 - y0 < 3) {
        y0 = (y0 + y1) * 0.5 - 1.5;
        y1 = y0 + 3;
      }
      cairo_save(cr_);
      cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
      SetColor(cr_, c, 0.2 * c.a);
      cairo_fill_preserve(cr_);
      SetColor(cr_, c, 1);
      cairo_set_line_width(cr_, 1.5);
      cairo_stroke(cr_);
      cairo_set_font_size(cr_, kNamePixels);
      // The name just above the box, or inside it at the top of the screen.
      const double baseline = y0 - 3 >= kNamePixels ? y0 - 3 : y0 + kNamePixels + 1;
      cairo_move_to(cr_, std::max(0.0, x0), baseline);
      cairo_show_text(cr_, name.c_str());
      cairo_restore(cr_);
      return;
    }
    const auto at = Project(cam, r.transform().Position());
    if (!at) return;
    const auto [x, y] = *at;
    cairo_save(cr_);
    SetColor(cr_, c, 1);
    cairo_move_to(cr_, x - 6, y);
    cairo_line_to(cr_, x + 6, y);
    cairo_move_to(cr_, x, y - 6);
    cairo_line_to(cr_, x, y + 6);
    cairo_set_line_width(cr_, 2);
    cairo_stroke(cr_);
    cairo_set_font_size(cr_, kNamePixels);
    cairo_move_to(cr_, x + 8, y - 3);
    cairo_show_text(cr_, name.c_str());
    cairo_restore(cr_);
  }

  // Intersects the clip with every clipping panel at or above `obj`. False
  // when one of them is collapsed, so nothing under it shows.
  bool ClipToPanels(const UICamera& cam, const Object* obj) {
    for (const Object* o = obj; o; o = o->Parent()) {
      const UIPanel* p = o->GetComponent<UIPanel>();
      if (!p || p->clipping != Clipping::SoftClip) continue;
      const auto m = LocalToDevice(p->transform(), cam, height_);
      if (!m) return false;
      float r[4];
      p->FinalClipRegion(r);
      cairo_set_matrix(cr_, &*m);
      PathRect(cr_, {r[0] - r[2] * 0.5, r[1] - r[3] * 0.5, r[0] + r[2] * 0.5, r[1] + r[3] * 0.5});
      cairo_identity_matrix(cr_);
      cairo_clip(cr_);
    }
    return true;
  }

  void Widget(const UICamera& cam, UIWidget& w) {
    const auto m = LocalToDevice(w.transform(), cam, height_);
    if (!m) return;
    cairo_save(cr_);
    if (ClipToPanels(cam, w.GetObject())) {
      cairo_set_matrix(cr_, &*m);
      const double alpha = w.FinalAlpha();
      if (auto* label = dynamic_cast<UILabel*>(&w)) {
        Label(*label, *m, alpha);
      } else if (auto* sprite = dynamic_cast<UISprite*>(&w)) {
        Box(w, *m, alpha, sprite->spriteName().empty() ? std::string("Sprite") : sprite->spriteName(), sprite);
      } else if (auto* texture = dynamic_cast<UITexture*>(&w)) {
        const std::string& path = texture->mainTexture;
        Box(w, *m, alpha, path.empty() ? std::string("Texture") : path.substr(path.find_last_of('/') + 1), nullptr);
      } else if (typeid(w) == typeid(UIWidget)) {
        // A plain widget draws nothing; a faint outline shows its area.
        cairo_set_matrix(cr_, &*m);
        PathRect(cr_, RectOf(w));
        SetColor(cr_, Color::White(), 0.35 * alpha);
        const double dots[] = {1, 3};
        cairo_set_dash(cr_, dots, 2, 0);
        StrokeInDevicePixels(cr_, 1);
        cairo_set_dash(cr_, nullptr, 0, 0);
      } else {
        Box(w, *m, alpha, w.Kind(), nullptr);
      }
      TouchBox(cam, *w.GetObject());
    }
    cairo_restore(cr_);
  }

  // Sprites, textures and widget kinds without a drawing of their own.
  void Box(const UIWidget& w, const cairo_matrix_t& m, double alpha, const std::string& name, const UISprite* sprite) {
    const LocalRect full = RectOf(w);
    LocalRect shown{full.x0 + full.Width() * w.drawRegion[0], full.y0 + full.Height() * w.drawRegion[1],
                    full.x0 + full.Width() * w.drawRegion[2], full.y0 + full.Height() * w.drawRegion[3]};
    cairo_set_matrix(cr_, &m);
    SetColor(cr_, w.color, alpha * kFillShare);
    if (sprite && sprite->type == SpriteType::Filled) {
      FilledPart(*sprite, shown);
    } else {
      PathRect(cr_, shown);
      cairo_fill(cr_);
    }
    PathRect(cr_, full);
    const Color edge{w.color.r * 0.55f, w.color.g * 0.55f, w.color.b * 0.55f, 1};
    SetColor(cr_, edge, alpha);
    StrokeInDevicePixels(cr_, 1);

    // The name, small, in the top left corner, kept inside the rectangle.
    const double ppu = PixelsPerUnit(m);
    if (full.Height() * ppu < kNamePixels + 2 || full.Width() * ppu < 2 * kNamePixels) return;
    cairo_save(cr_);
    PathRect(cr_, full);
    cairo_clip(cr_);
    cairo_set_font_size(cr_, kNamePixels / ppu);
    cairo_move_to(cr_, full.x0 + 2 / ppu, -full.y1 + (kNamePixels + 1) / ppu);
    SetColor(cr_, Contrast(w.color), alpha);
    cairo_show_text(cr_, name.c_str());
    cairo_restore(cr_);
  }

  // The part of a filled sprite its fill amount leaves.
  void FilledPart(const UISprite& s, LocalRect r) {
    const double f = s.fillAmount();
    switch (s.fillDirection) {
      case FillDirection::Horizontal:
        if (s.invert)
          r.x0 = r.x1 - r.Width() * f;
        else
          r.x1 = r.x0 + r.Width() * f;
        PathRect(cr_, r);
        cairo_fill(cr_);
        return;
      case FillDirection::Vertical:
        if (s.invert)
          r.y0 = r.y1 - r.Height() * f;
        else
          r.y1 = r.y0 + r.Height() * f;
        PathRect(cr_, r);
        cairo_fill(cr_);
        return;
      default:
        break;
    }
    // Radial fills: a wedge around the pivot of the sweep, clockwise from
    // its start (counter-clockwise when inverted), cut to the rectangle. In
    // user space y runs down, so angles grow clockwise on screen.
    double cx = (r.x0 + r.x1) * 0.5, cy = -(r.y0 + r.y1) * 0.5, start = -kPi / 2, sweep = 2 * kPi;
    if (s.fillDirection == FillDirection::Radial180) {
      cy = -r.y0;
      start = kPi;
      sweep = kPi;
    } else if (s.fillDirection == FillDirection::Radial90) {
      cx = r.x0;
      cy = -r.y0;
      start = -kPi / 2;
      sweep = kPi / 2;
    }
    const double radius = std::hypot(r.Width(), r.Height()) * 2 + 1;
    cairo_save(cr_);
    PathRect(cr_, r);
    cairo_clip(cr_);
    cairo_move_to(cr_, cx, cy);
    if (s.invert)
      cairo_arc_negative(cr_, cx, cy, radius, start + sweep, start + sweep - sweep * f);
    else
      cairo_arc(cr_, cx, cy, radius, start, start + sweep * f);
    cairo_close_path(cr_);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  void Label(const UILabel& label, const cairo_matrix_t& m, double alpha) {
    const auto lines = label.Lines();
    if (lines.empty() || label.fontSize <= 0) return;
    const LocalRect r = RectOf(label);
    double scale = 1;
    if (label.overflowMethod == Overflow::ShrinkContent) {
      const Vec2 printed = label.PrintedSize();
      if (printed.x > r.Width() && printed.x > 0) scale = std::min(scale, r.Width() / printed.x);
      if (printed.y > r.Height() && printed.y > 0) scale = std::min(scale, r.Height() / printed.y);
    }
    const double size = label.fontSize * scale;
    if (size <= 0) return;
    const double lineHeight = (label.fontSize + label.spacingY) * scale;
    const double block = static_cast<double>(lines.size()) * lineHeight - label.spacingY * scale;
    const Vec2 pivot = PivotOffset(label.pivot);
    double across = pivot.x;  // 0 left, 0.5 centre, 1 right
    switch (label.alignment) {
      case TextAlignment::Left:
      case TextAlignment::Justified:
        across = 0;
        break;
      case TextAlignment::Center:
        across = 0.5;
        break;
      case TextAlignment::Right:
        across = 1;
        break;
      case TextAlignment::Automatic:
        break;
    }
    // The block of lines sits against the side of the rectangle its pivot names.
    const double top = r.y1 - (1 - pivot.y) * (r.Height() - block);

    // The colour of each character of the plain text, in order. Wrapping only
    // drops blanks and line breaks, so the lines can be matched against it.
    std::vector<std::pair<char32_t, Color>> colours;
    for (const TextSegment& seg : label.Segments())
      for (char32_t c : DecodeUtf8(seg.text)) colours.emplace_back(c, seg.color);
    // Mark-up colours carry their own alpha; the label's alpha and every
    // alpha above it fade them all alike.
    const double fade = label.color.a > 0 ? alpha / label.color.a : 0;

    cairo_set_matrix(cr_, &m);
    if (label.overflowMethod == Overflow::ClampContent) {
      PathRect(cr_, r);
      cairo_clip(cr_);
    }
    cairo_set_font_size(cr_, size);
    const double shadow = 1 / PixelsPerUnit(m);
    size_t next = 0;
    Bounds drawn;  // in device pixels
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      cairo_text_extents_t ext;
      cairo_text_extents(cr_, line.c_str(), &ext);
      const double x = r.x0 + across * (r.Width() - ext.x_advance);
      const double baseline = -top + static_cast<double>(i) * lineHeight + size * 0.8;
      if (ext.x_advance > 0)
        for (const auto& [cx, cy] :
             {std::pair{x, baseline - size * 0.8}, std::pair{x + ext.x_advance, baseline + size * 0.2}}) {
          double dx = cx, dy = cy;
          cairo_user_to_device(cr_, &dx, &dy);
          drawn.Encapsulate({static_cast<float>(dx), static_cast<float>(dy), 0});
        }
      cairo_move_to(cr_, x, baseline);
      std::string run;
      Color runColour = label.color;
      // Each run over a shadow one pixel down and right, so the text reads on any fill.
      auto flush = [&] {
        if (run.empty()) return;
        double px = 0, py = 0;
        cairo_get_current_point(cr_, &px, &py);
        cairo_move_to(cr_, px + shadow, py + shadow);
        SetColor(cr_, Contrast(runColour), 0.6 * runColour.a * fade);
        cairo_show_text(cr_, run.c_str());
        cairo_move_to(cr_, px, py);
        SetColor(cr_, runColour, runColour.a * fade);
        cairo_show_text(cr_, run.c_str());
        run.clear();
      };
      for (char32_t c : DecodeUtf8(line)) {
        size_t at = next;
        while (at < colours.size() && colours[at].first != c) ++at;
        const Color colour = at < colours.size() ? colours[at].second : label.color;
        if (at < colours.size()) next = at + 1;
        if (colour != runColour) {
          flush();
          runColour = colour;
        }
        run += EncodeUtf8(c);
      }
      flush();
    }
    if (texts && drawn.valid) Record(label, drawn);
  }

  // The text's box, and what the current clip (its panels and clamp) leaves of it.
  void Record(const UILabel& label, const Bounds& drawn) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr_);
    // The surface bounds every clip; the screen's own edge cuts nothing here,
    // so a text past it shows as past it.
    constexpr double kOpen = 1e9;
    if (cx0 <= 0) cx0 = -kOpen;
    if (cy0 <= 0) cy0 = -kOpen;
    if (cx1 >= width_) cx1 = kOpen;
    if (cy1 >= height_) cy1 = kOpen;
    DrawnText t;
    t.label = &label;
    t.x0 = drawn.min.x;
    t.y0 = drawn.min.y;
    t.x1 = drawn.max.x;
    t.y1 = drawn.max.y;
    t.shownX0 = std::max(t.x0, cx0);
    t.shownY0 = std::max(t.y0, cy0);
    t.shownX1 = std::min(t.x1, cx1);
    t.shownY1 = std::min(t.y1, cy1);
    texts->push_back(t);
  }

  // Where the object takes touches: dashes around its collider, once per object.
  void TouchBox(const UICamera& cam, const Object& obj) {
    const auto* box = obj.GetComponent<BoxCollider>();
    if (!box || !marked_.insert(&obj).second) return;
    const auto* button = obj.GetComponent<UIButton>();
    if (!box->Enabled() && !button) return;
    const auto m = LocalToDevice(obj.transform(), cam, height_);
    if (!m) return;
    cairo_save(cr_);
    cairo_set_matrix(cr_, &*m);
    PathRect(cr_, {box->center.x - box->size.x * 0.5, box->center.y - box->size.y * 0.5,
                   box->center.x + box->size.x * 0.5, box->center.y + box->size.y * 0.5});
    const double dashes[] = {6, 3};
    cairo_set_dash(cr_, dashes, 2, 0);
    // Orange takes touches; grey is a button switched off.
    SetColor(cr_, box->Enabled() ? Color::FromBytes(255, 153, 0) : Color::FromBytes(150, 150, 150), 0.9);
    StrokeInDevicePixels(cr_, 2);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  int width_, height_;
  std::unordered_set<const Object*> marked_;

 public:
  std::vector<DrawnText>* texts = nullptr;    // where drawn labels are recorded; none: not recorded
  std::unordered_set<const Object*> leftOut;  // trees not drawn
};

Surface SurfaceOf(const Picture& p) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < p.height; ++y)
    std::memcpy(data + static_cast<ptrdiff_t>(y) * stride, p.pixels.data() + static_cast<size_t>(y) * p.width,
                static_cast<size_t>(p.width) * 4);
  cairo_surface_mark_dirty(s.get());
  return s;
}

Picture PictureOf(cairo_surface_t* s) {
  cairo_surface_flush(s);
  Picture p;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(s)) return p;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.pixels.data() + static_cast<size_t>(y) * p.width, data + static_cast<ptrdiff_t>(y) * stride,
                static_cast<size_t>(p.width) * 4);
  return p;
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo and fontconfig keep fonts for the life of the process; they are let
// go at exit, so a leak checker sees only what the program itself kept.
void ReleaseFontsAtExit() {
  static const bool registered = [] {
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}

Picture Draw(std::vector<DrawnText>* texts, const std::vector<const Object*>& leftOut);

}  // namespace

bool ScreenHasView() {
  if (!Engine::HasCurrent()) return false;
  if (EventSystem* events = EventSystem::Find(); events && !events->CamerasByDepth().empty()) return true;
  return Camera::Main() != nullptr;
}

Picture DrawScreen(const std::vector<const Object*>& leftOut) { return Draw(nullptr, leftOut); }

std::vector<DrawnText> DrawnTexts() {
  std::vector<DrawnText> texts;
  Draw(&texts, {});
  return texts;
}

namespace {

Picture Draw(std::vector<DrawnText>* texts, const std::vector<const Object*>& leftOut) {
  const int w = std::max(1, Screen::Width());
  const int h = std::max(1, Screen::Height());
  ReleaseFontsAtExit();
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (const cairo_status_t st = cairo_surface_status(surface.get()); st != CAIRO_STATUS_SUCCESS) {
    Log::Warning("snapshot: no picture of " + std::to_string(w) + " x " + std::to_string(h) +
                 " pixels: " + cairo_status_to_string(st));
    return {};
  }
  Context cr(cairo_create(surface.get()));
  Painter painter(cr.get(), w, h);
  painter.texts = texts;
  painter.leftOut.insert(leftOut.begin(), leftOut.end());
  painter.MainView();
  if (EventSystem* events = EventSystem::Find()) {
    std::vector<UICamera*> cameras = events->CamerasByDepth();  // highest depth first
    // The lowest depth draws first; equal depths keep the order they were enabled in.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const UICamera* a, const UICamera* b) { return a->depth < b->depth; });
    for (UICamera* cam : cameras) painter.InterfaceCamera(*cam);
  }
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    Log::Warning(std::string("snapshot: drawing stopped early: ") + cairo_status_to_string(cairo_status(cr.get())));
  return PictureOf(surface.get());
}

}  // namespace

std::string WritePng(const Picture& picture, const std::string& file) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    return "the picture is empty or its size does not match its pixels";
  Surface s = SurfaceOf(picture);
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    return cairo_status_to_string(cairo_surface_status(s.get()));
  std::string bytes;
  if (const cairo_status_t st = cairo_surface_write_to_png_stream(s.get(), AppendToString, &bytes);
      st != CAIRO_STATUS_SUCCESS)
    return cairo_status_to_string(st);

  namespace fs = std::filesystem;
  const fs::path target(file);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  const std::string part = file + ".part" + std::to_string(::getpid());
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const int writeErrno = errno;
  if (std::fclose(out) != 0 || !written) {
    const std::string why = std::strerror(written ? errno : writeErrno);
    fs::remove(part, ec);
    return why;
  }
  if (std::rename(part.c_str(), file.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    fs::remove(part, ec);
    return why;
  }
  return {};
}

std::optional<Picture> ReadPng(const std::string& file, std::string* why) {
  auto fail = [why](std::string reason) -> std::optional<Picture> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // The signature first: cairo reports a file that is no PNG as a lack of memory.
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
  unsigned char head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, in);
  std::fclose(in);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got != sizeof head || std::memcmp(head, kSignature, sizeof head) != 0) return fail("not a PNG file");
  Surface loaded(cairo_image_surface_create_from_png(file.c_str()));
  if (const cairo_status_t st = cairo_surface_status(loaded.get()); st != CAIRO_STATUS_SUCCESS)
    return fail(std::string("a damaged PNG file (") + cairo_status_to_string(st) + ")");
  // Whatever the file's colour type, the picture is 32-bit with alpha.
  const int w = cairo_image_surface_get_width(loaded.get());
  const int h = cairo_image_surface_get_height(loaded.get());
  Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  Context cr(cairo_create(argb.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr.get(), loaded.get(), 0, 0);
  cairo_paint(cr.get());
  return PictureOf(argb.get());
}

bool WriteSnapshot(const std::string& file, const std::vector<const Object*>& leftOut) {
  const Picture picture = DrawScreen(leftOut);
  if (std::string why = WritePng(picture, file); !why.empty()) {
    Log::Error("snapshot: cannot write the picture of the screen to " + file + ": " + why);
    return false;
  }
  Log::Info("snapshot: the screen (" + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            " pixels) written to " + file);
  return true;
}

}  // namespace eng::ui
