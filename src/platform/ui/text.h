#pragma once
// Labels with colour mark-up, and the typewriter effect.
//
// Mark-up (when supportEncoding is on): "[RRGGBB]" or "[RRGGBBAA]" starts a
// colour, "[-]" returns to the previous one; "[b]", "[i]", "[u]", "[s]" and
// their closing forms are accepted and dropped. Anything else in brackets is
// plain text.
//
// Metrics (no font is loaded): a character below U+0100 advances half the
// font size, any other a full font size, plus spacingX; a line is fontSize +
// spacingY high. Lines break at "\n" and, when the width is fixed, before the
// word (or character) that would pass it.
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
  float Advance(char32_t c) const;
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
