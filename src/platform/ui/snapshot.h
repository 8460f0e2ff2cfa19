#pragma once
// A picture of the screen: what the current engine would show, drawn into an
// image of the screen's pixel size (eng::Screen), and PNG files.
//
// What is drawn, bottom to top:
//   the main camera's view (eng::Camera::Main): its background colour, and
//     each enabled renderer on an active object, lowest sorting order first:
//     the rectangle the camera sees of its world bounds, outlined and faintly
//     filled in its material colour, the object's name above it; a renderer
//     without bounds as a cross at its object with the name; without a main
//     camera, the same default background;
//   each active interface camera, lowest depth first, draws the visible
//     widgets on the layers it takes events for, in draw order (panel depth,
//     then widget depth, then tree order), each clipped by every clipping
//     panel above it:
//       sprites, textures and other widgets: the rectangle filled with the
//         widget's colour at kFillShare of its final alpha (the part a
//         progress bar or fill amount leaves), outlined, the sprite or
//         texture name written small inside; a plain widget (a container or
//         click blocker) only as a faint dotted outline;
//       labels: the wrapped lines in their mark-up colours, the font size
//         scaled like the widget, aligned as the label (or its pivot) says;
//       a widget whose object takes touches: its touch box outlined with
//         dashes (grey for a button that is switched off).
// Geometry comes from the widgets' own transforms and the camera's mapping,
// so the picture shows where things are on screen. Sprite images are not
// loaded (atlases hold names and sizes only); text uses the DejaVu Sans face
// with hinting off, so pictures differ little between machines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
}

namespace eng::ui {

// Share of a widget's alpha its fill is drawn with. Sprite images are not
// loaded, so a fill shows only the tint and the place; kept see-through, a
// full-screen mask or a white backdrop (the tint of most sprites) does not
// hide what lies under it.
inline constexpr double kFillShare = 0.35;

// An image in memory: rows top to bottom, one 0xAARRGGBB value per pixel
// (colour channels premultiplied by alpha).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  static int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
  static int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
  static int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }
  static int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }
};

// True when something is on screen to draw: an active interface camera or a
// main camera.
bool ScreenHasView();

// Draws the current engine's screen, without the trees under `leftOut`.
Picture DrawScreen(const std::vector<const Object*>& leftOut = {});

class UILabel;
// Where a label's text lands in the picture, in screen pixels (y down): the
// box of its lines as drawn (advance across, the font's line height down),
// whole and as left by the clipping panels above it and its own clamp (the
// edge of the screen cuts nothing here: a text past it is shown past it).
// A box with x0 >= x1 is empty: nothing of the text shows.
struct DrawnText {
  const UILabel* label = nullptr;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;                      // the whole text
  double shownX0 = 0, shownY0 = 0, shownX1 = 0, shownY1 = 0;  // what the clips leave
  bool Shown() const { return shownX0 < shownX1 && shownY0 < shownY1; }
};
// Every label that draws text in the current screen, in draw order.
std::vector<DrawnText> DrawnTexts();

// Writes a PNG file through a temporary file beside it, so a failed write
// leaves no partial picture. Empty on success, else the reason.
std::string WritePng(const Picture& picture, const std::string& file);
// Reads a PNG file; none (with the reason in `why`) when it cannot.
std::optional<Picture> ReadPng(const std::string& file, std::string* why = nullptr);

// Draws the screen (without the trees under `leftOut`) and writes it to
// `file`. On failure logs one error line naming the file and the reason, and
// returns false.
bool WriteSnapshot(const std::string& file, const std::vector<const Object*>& leftOut = {});

}  // namespace eng::ui
