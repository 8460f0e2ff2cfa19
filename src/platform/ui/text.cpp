/*
 * Measures, wraps and colours label text, and types it out over time. A label keeps its raw text;
 * mark-up is stripped for measuring and wrapping, or cut into colour runs for display. Wrapping
 * and size both rest on a per-character advance, taken from a cached bitmap font or from built-in
 * metrics, and a change of text or dimensions runs ProcessText, which refits the label in the
 * resizing modes. The typewriter stores the full text and feeds the label a growing prefix through
 * SetText, so a resizing label grows as it types.
 */
#include "platform/ui/text.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/config.h"

namespace eng::ui {

// ---- UTF-8 ----

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 1;
    char32_t cp = c;
    // The lead byte gives the sequence length and the top bits of the code point; each
    // continuation byte then adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 is
    // U+00E9.
    if (c >= 0xF0 && c < 0xF8) {
      len = 4;
      cp = c & 0x07;
    } else if (c >= 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0x80) {
      out.push_back(0xFFFD);  // stray continuation byte
      ++i;
      continue;
    }
    if (len > 1) {
      // A sequence cut off by the end of the text becomes a single U+FFFD and ends the decoding.
      if (i + static_cast<size_t>(len) > s.size()) {
        out.push_back(0xFFFD);
        break;
      }
      bool ok = true;
      for (int k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (cc & 0x3F);
      }
      // Only the lead byte is skipped, so the bytes after it are read afresh: C3 41 gives U+FFFD
      // and then 'A'.
      if (!ok) {
        out.push_back(0xFFFD);
        ++i;
        continue;
      }
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// The range of cp picks one to four bytes, with six bits in each byte after the first. U+20AC
// takes the three-byte form and becomes E2 82 AC.
std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Counts the bytes that are not continuation bytes, which equals the number of characters in
// well-formed text. Malformed text can differ from DecodeUtf8: a stray continuation byte counts 0
// here but decodes to one U+FFFD.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// ---- Mark-up ----

namespace {
bool IsStyleTag(std::string_view t) {
  static const char* tags[] = {"b", "/b", "i", "/i", "u", "/u", "s", "/s"};
  for (const char* x : tags)
    if (t == x) return true;
  return false;
}
}  // namespace

// The tag runs to the first ']' and must match as a whole. In "[a[b]" the text from position 0 is
// \"a[b\", no tag, so that bracket is plain text, while position 2 holds a tag of length 3. The
// length includes both brackets, which is why ParseMarkup cuts n - 2 bytes for the inside.
size_t MarkupTagLength(std::string_view text, size_t pos) {
  if (pos >= text.size() || text[pos] != '[') return 0;
  const size_t close = text.find(']', pos + 1);
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(pos + 1, close - pos - 1);
  if (inner == "-" || IsStyleTag(inner) || Color::FromHex(inner)) return close - pos + 1;
  return 0;
}

std::string StripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = MarkupTagLength(text, i)) {
      i += n;
      continue;
    }
    // Copying byte by byte keeps UTF-8 intact, because '[' and ']' never occur inside a multi-byte
    // sequence.
    out += text[i++];
  }
  return out;
}

// Keeps a stack of colours with base at the bottom. "A[FF0000]B[-]C" gives A in base, B in red and
// C in base again. The base is not popped, so a surplus "[-]" changes nothing, and style tags
// vanish without splitting the run.
std::vector<TextSegment> ParseMarkup(std::string_view text, Color base) {
  std::vector<TextSegment> out;
  std::vector<Color> stack{base};
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    // Neighbouring runs of one colour are joined: "[FF0000]A[-][FF0000]B" ends as a single segment
    // AB. The run takes the colour on top of the stack, so flush must be called before a push or
    // pop.
    if (!out.empty() && out.back().color == stack.back()) out.back().text += run;
    else out.push_back({run, stack.back()});
    run.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = MarkupTagLength(text, i)) {
      const std::string_view inner = text.substr(i + 1, n - 2);
      if (inner == "-") {
        flush();
        if (stack.size() > 1) stack.pop_back();
      } else if (auto c = Color::FromHex(inner)) {
        flush();
        stack.push_back(*c);
      }
      i += n;
      continue;
    }
    run += text[i++];
  }
  flush();
  return out;
}

// ---- Bitmap fonts ----

const BitmapGlyph* BitmapFontData::Glyph(char32_t c) const {
  auto it = glyphs.find(c);
  return it == glyphs.end() ? nullptr : &it->second;
}

namespace {

// A null entry in fonts records a failed load. Clearing the cache also forgets which missing
// glyphs were warned about, so those warnings can appear again.
struct FontCache {
  std::unordered_map<std::string, std::shared_ptr<const BitmapFontData>> fonts;
  std::unordered_map<std::string, std::set<char32_t>> warnedMissing;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

std::shared_ptr<const BitmapFontData> ReadFont(const std::string& path) {
  std::ifstream in(Application::AssetsPath() + "/Resources/" + path + ".json", std::ios::binary);
  if (!in) {
    Log::Warning("Bitmap font not found: " + path);
    return nullptr;
  }
  try {
    std::stringstream buf;
    buf << in.rdbuf();
    const auto doc = nlohmann::json::parse(buf.str());
    auto font = std::make_shared<BitmapFontData>();
    font->path = path;
    font->texture = doc.value("texture", path);
    font->size = doc.at("size").get<int>();
    font->lineHeight = doc.value("lineHeight", font->size);
    // Advance and LineHeight divide by the size, so zero must not get through.
    if (font->size <= 0) throw std::runtime_error("'size' must be above 0");
    // A glyph without id, width or height throws, which rejects the whole font rather than that
    // glyph. When an id repeats, the last entry wins.
    for (const auto& g : doc.at("glyphs")) {
      BitmapGlyph glyph;
      glyph.id = static_cast<char32_t>(g.at("id").get<uint32_t>());
      glyph.x = g.value("x", 0);
      glyph.y = g.value("y", 0);
      glyph.width = g.at("width").get<int>();
      glyph.height = g.at("height").get<int>();
      glyph.advance = g.value("advance", glyph.width);
      font->glyphs[glyph.id] = glyph;
    }
    return font;
  } catch (const std::exception& e) {
    Log::Warning("Bitmap font '" + path + "' is malformed: " + e.what());
    return nullptr;
  }
}

std::string CodePoint(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

namespace Fonts {

std::shared_ptr<const BitmapFontData> Load(const std::string& path) {
  // An empty path means the built-in metrics and is no error, so nothing is logged.
  if (path.empty()) return nullptr;
  auto& fonts = Cache().fonts;
  if (auto it = fonts.find(path); it != fonts.end()) return it->second;
  auto font = ReadFont(path);
  fonts[path] = font;  // a missing font is reported once
  return font;
}

void ClearCache() { Cache() = FontCache{}; }

}  // namespace Fonts

// ---- Label ----

void UILabel::Configure(const nlohmann::json& fields) {
  UIWidget::Configure(fields);
  cfg::Read(fields, "fontSize", fontSize);
  cfg::ReadEnum(fields, "overflowMethod", overflowMethod,
                {{"ShrinkContent", Overflow::ShrinkContent},
                 {"ClampContent", Overflow::ClampContent},
                 {"ResizeFreely", Overflow::ResizeFreely},
                 {"ResizeHeight", Overflow::ResizeHeight}});
  cfg::ReadEnum(fields, "alignment", alignment,
                {{"Automatic", TextAlignment::Automatic},
                 {"Left", TextAlignment::Left},
                 {"Center", TextAlignment::Center},
                 {"Right", TextAlignment::Right},
                 {"Justified", TextAlignment::Justified}});
  cfg::Read(fields, "supportEncoding", supportEncoding);
  cfg::Read(fields, "maxLineCount", maxLineCount);
  cfg::Read(fields, "spacingX", spacingX);
  cfg::Read(fields, "spacingY", spacingY);
  cfg::Read(fields, "TextID", TextID);
  cfg::Read(fields, "bitmapFont", bitmapFont);
  cfg::Read(fields, "applyGradient", applyGradient);
  cfg::ReadColor(fields, "gradientTop", gradientTop);
  cfg::ReadColor(fields, "gradientBottom", gradientBottom);
  cfg::ReadEnum(fields, "effectStyle", effectStyle,
                {{"None", LabelEffect::None},
                 {"Shadow", LabelEffect::Shadow},
                 {"Outline", LabelEffect::Outline},
                 {"Outline8", LabelEffect::Outline8}});
  cfg::ReadColor(fields, "effectColor", effectColor);
  cfg::ReadVec2(fields, "effectDistance", effectDistance);
  // Assigned directly rather than through SetText, so the fit below still runs when the text is
  // unchanged but the font size or overflow mode is not.
  if (const auto* t = cfg::Find(fields, "text")) text_ = t->get<std::string>();
  ProcessText();
}

void UILabel::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ProcessText();
}

void UILabel::SetOverflow(Overflow o) {
  overflowMethod = o;
  ProcessText();
}

std::string UILabel::PlainText() const { return supportEncoding ? StripMarkup(text_) : text_; }

std::vector<TextSegment> UILabel::Segments() const {
  if (!supportEncoding) return text_.empty() ? std::vector<TextSegment>{} : std::vector<TextSegment>{{text_, color}};
  return ParseMarkup(text_, color);
}

std::shared_ptr<const BitmapFontData> UILabel::Font() const { return Fonts::Load(bitmapFont); }

// Without a font, size 20 gives 'A' a step of 10 and a character from U+0100 up a step of 20, plus
// spacingX. With a font of size 32, a glyph advance of 22 at fontSize 16 gives 22 * 16 / 32 = 11,
// plus spacingX. A missing glyph returns 0 without the spacing.
float UILabel::Advance(char32_t c, const BitmapFontData* font) const {
  const float size = static_cast<float>(fontSize);
  if (!font) return (c < 0x100 ? size * 0.5f : size) + static_cast<float>(spacingX);
  const BitmapGlyph* g = font->Glyph(c);
  if (!g) {
    if (Cache().warnedMissing[font->path].insert(c).second)
      Log::Warning("Bitmap font '" + font->path + "' has no glyph for " + CodePoint(c));
    return 0;
  }
  return static_cast<float>(g->advance) * size / static_cast<float>(font->size) + static_cast<float>(spacingX);
}

float UILabel::LineHeight() const {
  const auto font = Font();
  const float h =
      font ? static_cast<float>(font->lineHeight) * static_cast<float>(fontSize) / static_cast<float>(font->size)
           : static_cast<float>(fontSize);
  return h + static_cast<float>(spacingY);
}

// Heights outside 0 to 1 take the colour of the nearer end.
Color UILabel::ShadeAt(Color run, float height) const {
  if (!applyGradient) return run;
  return run * Color::Lerp(gradientBottom, gradientTop, std::clamp(height, 0.0f, 1.0f));
}

std::vector<Vec2> UILabel::EffectOffsets() const {
  const float x = effectDistance.x, y = effectDistance.y;
  switch (effectStyle) {
    case LabelEffect::None:
      return {};
    case LabelEffect::Shadow:
      return {{x, -y}};
    case LabelEffect::Outline:
      return {{x, -y}, {-x, y}, {x, y}, {-x, -y}};
    case LabelEffect::Outline8:
      return {{x, -y}, {-x, y}, {x, y}, {-x, -y}, {-x, 0}, {x, 0}, {0, y}, {0, -y}};
  }
  return {};
}

// Splits at line breaks first, then fills lines greedily; a maxWidth of 0 or less turns wrapping
// off but keeps the line breaks. At 10 per character and a width of 50, "aa bbb" overflows on the
// last b: the line is cut at the blank to "aa", and "bb" moves down to be joined by that b. A
// trailing line break yields a final empty line.
std::vector<std::string> UILabel::Wrap(float maxWidth) const {
  std::vector<std::string> lines;
  const auto font = Font();
  const std::string plain = PlainText();
  size_t start = 0;
  for (;;) {
    const size_t nl = plain.find('\n', start);
    const std::string_view para =
        std::string_view(plain).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    const auto cps = DecodeUtf8(para);
    std::vector<char32_t> line;
    float width = 0;
    size_t lastSpace = std::string::npos;  // index in `line`
    for (char32_t c : cps) {
      const float adv = Advance(c, font.get());
      // The 0.01 absorbs float rounding, so a line that fits exactly is not broken. Requiring a
      // non-empty line puts at least one character on each, even when the width is narrower than a
      // character.
      if (maxWidth > 0 && width + adv > maxWidth + 0.01f && !line.empty()) {
        std::vector<char32_t> rest;
        // Without an earlier blank, or when c is itself the blank, the line is kept whole and the
        // break falls right before c.
        if (c != U' ' && lastSpace != std::string::npos) {
          rest.assign(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
          line.resize(lastSpace);
        }
        std::string out;
        for (char32_t x : line) out += EncodeUtf8(x);
        lines.push_back(out);
        line = rest;
        width = 0;
        // The characters carried down already take up room, so the width is measured again from
        // them.
        for (char32_t x : line) width += Advance(x, font.get());
        lastSpace = std::string::npos;
        if (c == U' ') continue;  // a break swallows the blank
      }
      if (c == U' ') lastSpace = line.size();
      line.push_back(c);
      width += adv;
    }
    std::string out;
    for (char32_t x : line) out += EncodeUtf8(x);
    lines.push_back(out);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (maxLineCount > 0 && static_cast<int>(lines.size()) > maxLineCount) lines.resize(static_cast<size_t>(maxLineCount));
  return lines;
}

std::vector<std::string> UILabel::Lines() const {
  // Wrap would return one empty line for empty text, giving it a height.
  if (text_.empty()) return {};
  const bool fixedWidth = overflowMethod != Overflow::ResizeFreely;
  return Wrap(fixedWidth ? static_cast<float>(width_) : 0);
}

Vec2 UILabel::PrintedSize() const {
  const auto lines = Lines();
  const auto font = Font();
  float w = 0;
  for (const auto& l : lines) {
    float lw = 0;
    for (char32_t c : DecodeUtf8(l)) lw += Advance(c, font.get());
    // Advance adds spacingX after each character, including the last, where it is not visible. Two
    // characters of 10 with a spacing of 2 measure 22, not 24; line spacing is handled likewise in
    // the height below.
    if (!l.empty()) lw -= static_cast<float>(spacingX);
    w = std::max(w, lw);
  }
  const float lineHeight = LineHeight();
  const float h = lines.empty() ? 0 : static_cast<float>(lines.size()) * lineHeight - static_cast<float>(spacingY);
  return {w, h};
}

void UILabel::ProcessText() {
  // SetDimensions can lead back here through OnDimensionsChanged; the flag ends that recursion.
  if (processing_) return;
  processing_ = true;
  if (overflowMethod == Overflow::ResizeFreely) {
    const Vec2 s = PrintedSize();
    // Rounded up so the text is not cut short, and at least fontSize high so an empty label keeps
    // a line's height.
    SetDimensions(static_cast<int>(std::ceil(s.x)), std::max(static_cast<int>(std::ceil(s.y)), fontSize));
  } else if (overflowMethod == Overflow::ResizeHeight) {
    const Vec2 s = PrintedSize();
    SetDimensions(width_, std::max(static_cast<int>(std::ceil(s.y)), fontSize));
  }
  processing_ = false;
}

// In ResizeHeight a new width wraps the text differently, so the height has to be found again.
void UILabel::OnDimensionsChanged() { ProcessText(); }

void UILabel::MakePixelPerfect() {
  const Overflow keep = overflowMethod;
  overflowMethod = Overflow::ResizeFreely;
  const Vec2 free = PrintedSize();
  // The mode is switched only so that Lines measures without wrapping. It is restored before
  // SetDimensions, so a resulting ProcessText call sees the label's real mode.
  overflowMethod = keep;
  SetDimensions(static_cast<int>(std::ceil(free.x)), std::max(static_cast<int>(std::ceil(free.y)), fontSize));
}

std::string UILabel::Describe() const {
  std::string out = "\"" + PlainText() + "\"";
  if (TextID > 0) out += " id=" + std::to_string(TextID);
  return out;
}

// ---- Typewriter ----

void TypewriterEffect::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::Read(fields, "charsPerSecond", charsPerSecond);
  cfg::Read(fields, "delayOnPeriod", delayOnPeriod);
  cfg::Read(fields, "delayOnNewLine", delayOnNewLine);
  cfg::Read(fields, "ignoreTimeScale", ignoreTimeScale);
}

UILabel* TypewriterEffect::Label() const { return GetObject()->GetComponent<UILabel>(); }

void TypewriterEffect::ResetToBeginning() {
  reset_ = true;
  // Without an object yet, reset_ stays set and the next Update starts the typing.
  if (GetObject()) Begin();
}

void TypewriterEffect::Begin() {
  reset_ = false;
  UILabel* label = Label();
  if (!label) return;
  full_ = label->text();
  offset_ = 0;
  active_ = true;
  // The first character is due at once, with no initial wait.
  nextTime_ = ignoreTimeScale ? Time::UnscaledTime() : Time::Now();
  label->SetText("");
}

// Does nothing unless typing is under way, so a second call does not raise onFinished again.
void TypewriterEffect::Finish() {
  if (!active_) return;
  active_ = false;
  offset_ = full_.size();
  if (UILabel* label = Label()) label->SetText(full_);
  onFinished();
}

void TypewriterEffect::Update() {
  if (reset_) Begin();
  if (!active_) return;
  UILabel* label = Label();
  if (!label) return;
  const double now = ignoreTimeScale ? Time::UnscaledTime() : Time::Now();
  // A rate of 0 or less removes the per-character wait; only the punctuation and line-break pauses
  // remain.
  const double perChar = charsPerSecond > 0 ? 1.0 / charsPerSecond : 0;
  bool changed = false;
  // Due times advance from the previous due time, not from now, so a slow frame catches up. At 20
  // characters per second, after one at time 0, an update at 0.2 types four: those due at 0.05,
  // 0.10, 0.15 and 0.20. The small tolerance covers rounding in the repeated additions.
  while (offset_ < full_.size() && now + 1e-9 >= nextTime_) {
    // Mark-up goes in whole, with no delay of its own.
    while (const size_t tag = label->supportEncoding ? MarkupTagLength(full_, offset_) : 0) offset_ += tag;
    if (offset_ >= full_.size()) break;
    const unsigned char lead = static_cast<unsigned char>(full_[offset_]);
    size_t len = 1;
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    const char c = full_[offset_];
    // Steps over the whole character, clamped to the end if its bytes are cut short. Tags that
    // follow are taken too, so a closing tag at the end does not cost another wait.
    offset_ = std::min(full_.size(), offset_ + len);
    while (const size_t tag = label->supportEncoding ? MarkupTagLength(full_, offset_) : 0) offset_ += tag;
    double delay = perChar;
    if (c == '.' || c == '!' || c == '?') delay += delayOnPeriod;
    if (c == '\n') delay += delayOnNewLine;
    nextTime_ += delay;
    changed = true;
  }
  if (changed) label->SetText(full_.substr(0, offset_));
  if (offset_ >= full_.size()) {
    // Cleared before onFinished, so a handler may call ResetToBeginning and the new run stays
    // active. Empty text gets here on its first update.
    active_ = false;
    label->SetText(full_);
    onFinished();
  }
}

}  // namespace eng::ui
