#pragma once
// Labels with colour mark-up, and the typewriter effect.
//
// Mark-up (when supportEncoding is on): "[RRGGBB]" or "[RRGGBBAA]" starts a
// colour, "[-]" returns to the previous one; "[b]", "[i]", "[u]", "[s]" and
// their closing forms are accepted and dropped. Anything else in brackets is
// plain text.
//
// Metrics without a bitmap font (no font file is read): a character below
// U+0100 advances half the font size, any other a full font size, plus
// spacingX; a line is fontSize + spacingY high. With a bitmap font each glyph
// advances its own width and a line is the font's line height, both scaled by
// fontSize / the font's size; a character the font lacks takes no room (and
// is warned once per font). Lines break at "\n" and, when the width is fixed,
// before the word (or character) that would pass it.
//
// A bitmap font is a data file <assets>/Resources/<path>.json:
//   { "size": 32, "lineHeight": 36, "texture": "UI/Font/Damage",
//     "glyphs": [ {"id": 48, "x": 0, "y": 0, "width": 20, "height": 30, "advance": 22}, ... ] }
// "id" is the character's code point, x and y its place in the font picture
// (y from the top), "advance" the step to the next character (default: the
// width). "texture" defaults to the font's own path.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/core.h"

namespace eng::ui {

// UTF-8 helpers.
std::vector<char32_t> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t cp);
size_t Utf8Length(std::string_view text);

// A run of text in one colour.
struct TextSegment {
  std::string text;
  Color color;
  friend bool operator==(const TextSegment&, const TextSegment&) = default;
};

// Length in bytes of the mark-up tag at text[pos] ('[' ... ']'), 0 if none.
size_t MarkupTagLength(std::string_view text, size_t pos);
// The text without mark-up.
std::string StripMarkup(std::string_view text);
// The text cut into colour runs; text outside any colour tag gets `base`.
std::vector<TextSegment> ParseMarkup(std::string_view text, Color base);

enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
enum class TextAlignment { Automatic, Left, Center, Right, Justified };
// Copies of the text drawn behind it in effectColor: one shadow, four
// outline copies on the diagonals, or eight all round.
enum class LabelEffect { None, Shadow, Outline, Outline8 };

struct BitmapGlyph {
  char32_t id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int advance = 0;
};

struct BitmapFontData {
  std::string path;
  std::string texture;  // resource path of the font picture
  int size = 0;         // the size the glyphs were drawn at
  int lineHeight = 0;
  std::map<char32_t, BitmapGlyph> glyphs;
  // Null when the font has no such character.
  const BitmapGlyph* Glyph(char32_t c) const;
};

namespace Fonts {
// The bitmap font at `path`, loaded once; null (warned once) when missing or malformed.
std::shared_ptr<const BitmapFontData> Load(const std::string& path);
void ClearCache();
}  // namespace Fonts

class UILabel : public UIWidget {
 public:
  int fontSize = 20;
  Overflow overflowMethod = Overflow::ShrinkContent;
  TextAlignment alignment = TextAlignment::Automatic;
  bool supportEncoding = true;
  int maxLineCount = 0;  // 0: no limit
  int spacingX = 0;
  int spacingY = 0;
  // The game's text id: > 0 means the label is localised from the language table.
  int TextID = 0;
  // Resource path of a bitmap font; empty: the built-in metrics.
  std::string bitmapFont;
  // A vertical gradient over each line, multiplied into the text's colours.
  bool applyGradient = false;
  Color gradientTop = Color::White();
  Color gradientBottom = Color{0.7f, 0.7f, 0.7f, 1};
  LabelEffect effectStyle = LabelEffect::None;
  Color effectColor = Color::Black();
  Vec2 effectDistance{1, 1};  // virtual pixels

  void Configure(const nlohmann::json& fields) override;
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // The text as shown, without mark-up.
  std::string PlainText() const;
  std::vector<TextSegment> Segments() const;
  // Lines after wrapping (plain text).
  std::vector<std::string> Lines() const;
  // Extent of the printed text in virtual pixels.
  Vec2 PrintedSize() const;
  // The loaded bitmap font; null without one (or when it cannot be read).
  std::shared_ptr<const BitmapFontData> Font() const;
  // The colour a run of text in `run` shows at a height within its line
  // (0 bottom, 1 top): run x the gradient there when applyGradient is on,
  // else run unchanged.
  Color ShadeAt(Color run, float height) const;
  // Where the effect copies are drawn, relative to the text, in virtual
  // pixels (y up); empty without an effect.
  std::vector<Vec2> EffectOffsets() const;
  // Fits the size to the text (as ResizeFreely does).
  void MakePixelPerfect() override;
  void SetOverflow(Overflow o);
  const char* Kind() const override { return "Label"; }
  std::string Describe() const override;

 protected:
  void OnDimensionsChanged() override;

 private:
  void ProcessText();
  std::vector<std::string> Wrap(float maxWidth) const;
  // Step of one character; `font` is the label's bitmap font or null.
  float Advance(char32_t c, const BitmapFontData* font) const;
  float LineHeight() const;
  std::string text_;
  bool processing_ = false;
};

// Types a label's text out character by character (mark-up tags at once).
// Enabling it, or ResetToBeginning, takes the label's current text as the
// text to type; the label then shows a growing prefix of it.
class TypewriterEffect final : public Component {
 public:
  int charsPerSecond = 20;
  float delayOnPeriod = 0;   // extra pause after . ! ?
  float delayOnNewLine = 0;  // extra pause after a line break
  bool ignoreTimeScale = true;
  Event<> onFinished;

  void Configure(const nlohmann::json& fields) override;
  void OnEnable() override { reset_ = true; }
  void Update() override;
  // Starts again from an empty label with the label's current full text.
  void ResetToBeginning();
  // Shows the whole text at once and reports the end.
  void Finish();
  // Still typing.
  bool IsActive() const { return active_; }
  const std::string& FullText() const { return full_; }

 private:
  void Begin();
  UILabel* Label() const;
  std::string full_;
  size_t offset_ = 0;
  double nextTime_ = 0;
  bool reset_ = true;
  bool active_ = false;
};

}  // namespace eng::ui
