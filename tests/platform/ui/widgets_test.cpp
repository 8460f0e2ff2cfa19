// Widget state: label mark-up and sizes, sprites and atlases, progress bars,
// sliders, toggles and text inputs, as templates and code set them.
#include <fstream>

#include <gmock/gmock.h>

#include "support/UIFixture.h"

using ::testing::ElementsAre;
using namespace eng::ui;

namespace {

// ---- Mark-up ----

struct MarkupCase {
  // The label text as it is written, tags included.
  const char* text;
  // What must be left once the tags are taken out.
  const char* plain;
  // The number of runs of text that ParseMarkup returns. A run without characters is not counted.
  size_t segments;
};

// These cases need no engine or widget tree, since the mark-up functions work on plain strings.
class MarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTest, StripsColourTagsOnly) {
  const auto& c = GetParam();
  // Both functions get the same text, so that they agree on what is a tag: stripped text and runs
  // would otherwise drift apart.
  EXPECT_EQ(StripMarkup(c.text), c.plain);
  EXPECT_EQ(ParseMarkup(c.text, eng::Color::White()).size(), c.segments);
}

// A colour tag has exactly 6 or 8 hex digits; "[12345]" and "[GGGGGG]" stay as text, and so does a
// bracket that is never closed. "[DEA202FF]5[-]" is one run, because nothing follows the closing
// tag. "[b]" is removed without starting a new run, a surplus "[-]" does no harm, and an empty
// text has no runs at all.
INSTANTIATE_TEST_SUITE_P(
    Labels, MarkupTest,
    ::testing::Values(MarkupCase{"plain", "plain", 1}, MarkupCase{"[DCA200]12[-]/300", "12/300", 2},
                      MarkupCase{"[DEA202FF]5[-]", "5", 1}, MarkupCase{"a[ff0000]b[00ff00]c[-]d[-]e", "abcde", 5},
                      MarkupCase{"[b]bold[/b]", "bold", 1}, MarkupCase{"[not a tag] [12345] [GGGGGG]", "[not a tag] [12345] [GGGGGG]", 1},
                      MarkupCase{"[-][-]x", "x", 1}, MarkupCase{"open [ff0000", "open [ff0000", 1}, MarkupCase{"", "", 0}));

TEST(Markup, ColoursNestAndReturnToTheOuterOne) {
  const auto segs = ParseMarkup("a[ff0000]b[00ff00]c[-]d[-]e", eng::Color::White());
  // The runs are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(segs.size(), 5u);
  EXPECT_EQ(segs[1].text, "b");
  EXPECT_TRUE(segs[1].color.SameBytes(eng::Color::FromBytes(255, 0, 0)));
  EXPECT_TRUE(segs[2].color.SameBytes(eng::Color::FromBytes(0, 255, 0)));
  // Closing the green tag goes back to the red one around it, not to the base colour. The colours
  // work as a stack, and the last closing tag uncovers the white passed in.
  EXPECT_TRUE(segs[3].color.SameBytes(eng::Color::FromBytes(255, 0, 0)));
  EXPECT_TRUE(segs[4].color.SameBytes(eng::Color::White()));
  const auto alpha = ParseMarkup("[DEA20280]x", eng::Color::White());
  // The last pair of an 8 digit tag is the alpha: hex 80 is 128.
  EXPECT_EQ(alpha[0].color.A8(), 128);
  EXPECT_EQ(eng::Color::FromBytes(222, 162, 2, 255).ToHex(true), "DEA202FF");
}

class WidgetsTest : public mftest::UITest {
 protected:
  // Assets of this test live in the temporary folder.
  void UseTempAssets() {
    // From here on, resource paths are looked up in the test's own folder, so this must come
    // before the first Build or Load that needs a file.
    engine->app().assetsPath = data.Str();
    // Atlases and fonts are cached. Without clearing them, one that was loaded earlier could be
    // served in place of the file the test writes.
    Atlases::ClearCache();
    Fonts::ClearCache();
  }
  // Clears the caches a second time, so that nothing read from this test's folder is left for the
  // tests that follow.
  ~WidgetsTest() override {
    Atlases::ClearCache();
    Fonts::ClearCache();
  }
  // The first 24 bytes of a PNG file: signature, header chunk, width, height.
  static std::string Png(uint32_t w, uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is passed because the text begins with zero bytes; taken as a plain C string it
    // would be empty. 0x0d is the length of the header data, 13 bytes.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores its numbers with the highest byte first: 300 is written as 00 00 01 2C.
    for (uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
    return png;
  }
};

// ---- Labels ----

TEST_F(WidgetsTest, LabelFromTemplateKeepsTextIdAndSizesFreely) {
  Build(R"({"name": "LB", "components": [{"type": "UILabel", "fields": {
      "text": "[ff0000]Hi[-] there", "fontSize": 20, "overflowMethod": "ResizeFreely", "TextID": 1000001,
      "color": "00FF00"}}]})");
  // The pointer is checked before use, because a label that failed to load would otherwise crash
  // the test.
  auto* label = Get<UILabel>("LB");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->TextID, 1000001);
  EXPECT_EQ(label->PlainText(), "Hi there");
  EXPECT_EQ(label->Width(), 80);   // 8 characters of half the font size
  EXPECT_EQ(label->Height(), 20);
  const auto segs = label->Segments();
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_TRUE(segs[1].color.SameBytes(eng::Color::FromBytes(0, 255, 0)));  // outside the tag: the label's colour
  // A wide character takes the full font size, so the first line is 2 x 20 = 40 and "ab" only 20.
  // The width follows the longest line, and the height is two lines of 20.
  label->SetText("\xE4\xBD\xA0\xE5\xA5\xBD\nab");  // two wide characters, then a second line
  EXPECT_EQ(label->Width(), 40);
  EXPECT_EQ(label->Height(), 40);
  EXPECT_THAT(label->Lines(), ElementsAre("\xE4\xBD\xA0\xE5\xA5\xBD", "ab"));
}

TEST_F(WidgetsTest, ResizeHeightWrapsAtWordsWithinTheWidth) {
  Build(R"({"name": "LB", "components": [{"type": "UILabel", "fields": {
      "width": 100, "fontSize": 20, "overflowMethod": "ResizeHeight"}}]})");
  auto* label = Get<UILabel>("LB");
  // At 10 units a character "one two" takes 70, and with "three" it would be 130. "three fours" is
  // 110, just over the limit, so it breaks as well.
  label->SetText("one two three fours");  // "three four" would just fit in 100
  EXPECT_THAT(label->Lines(), ElementsAre("one two", "three", "fours"));
  EXPECT_EQ(label->Width(), 100);
  // Three lines of 20. The width stays as set, since this mode only lets the height grow.
  EXPECT_EQ(label->Height(), 60);
  label->SetText("");
  EXPECT_EQ(label->Height(), 20);  // at least one line
}

TEST_F(WidgetsTest, EncodingOffShowsBracketsAsText) {
  // The tag is well formed on purpose: only the switched off encoding keeps it from being removed.
  Build(R"({"name": "LB", "components": [{"type": "UILabel", "fields": {"text": "[ff0000]x", "supportEncoding": false}}]})");
  EXPECT_EQ(Get<UILabel>("LB")->PlainText(), "[ff0000]x");
}

TEST_F(WidgetsTest, BitmapFontGlyphsSizeTheTextAtTheLabelsFontSize) {
  UseTempAssets();
  // Drawn at 32: '-', '1' and the critical '1' 100 code points above it.
  data.Write("Resources/UI/Font/Damage.json", R"({"size": 32, "lineHeight": 40, "glyphs": [
      {"id": 45, "x": 0, "y": 0, "width": 12, "height": 30},
      {"id": 49, "x": 12, "y": 0, "width": 20, "height": 30, "advance": 22},
      {"id": 149, "x": 32, "y": 0, "width": 30, "height": 30, "advance": 32}]})");
  // The font is drawn at 32 and the label asks for 16, so the measures in the font file are
  // halved.
  Build(R"({"name": "LB", "components": [{"type": "UILabel", "fields": {
      "bitmapFont": "UI/Font/Damage", "fontSize": 16, "overflowMethod": "ResizeFreely", "text": "-1"}}]})");
  auto* label = Get<UILabel>("LB");
  const auto font = label->Font();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->glyphs.size(), 3u);
  // Looked up by code point: 49 in the file is '1'.
  ASSERT_NE(font->Glyph(U'1'), nullptr);
  EXPECT_EQ(font->Glyph(U'1')->width, 20);
  EXPECT_EQ(font->Glyph(U'1')->x, 12);
  EXPECT_EQ(font->Glyph(U'-')->advance, 12);  // defaults to the width
  // A character the font lacks gives null, so callers have to check before they use a glyph.
  EXPECT_EQ(font->Glyph(U'x'), nullptr);
  EXPECT_EQ(label->Width(), 17);   // (12 + 22) at half size
  EXPECT_EQ(label->Height(), 20);  // the line height at half size
  label->SetText("-\xC2\x95");     // '-' and the critical '1'
  // C2 95 is the UTF-8 form of code point 149, whose advance is 32: (12 + 32) / 2 = 22.
  EXPECT_EQ(label->Width(), 22);
  label->SetText("x1x");  // no glyph: no room, warned once
  // Only the '1' counts, with 22 / 2 = 11. The 'x' stands in the text twice and is still warned
  // about once.
  EXPECT_EQ(label->Width(), 11);
  EXPECT_EQ(log->Count("Bitmap font 'UI/Font/Damage' has no glyph for U+0078"), 1);
}

TEST_F(WidgetsTest, GradientColoursAreStoredAndShadeEachRunFromBottomToTop) {
  // The critical damage text: gold, from white at the top to orange at the bottom.
  Build(R"({"name": "LB", "components": [{"type": "UILabel", "fields": {"text": "x[ff0000]y[-]",
      "color": "FFD217", "applyGradient": true, "gradientTop": "FFFFFF", "gradientBottom": "FF7900"}}]})");
  auto* label = Get<UILabel>("LB");
  // The gradient is a setting of the label and does not go into the runs, which keep their flat
  // colours. ShadeAt joins the two for a given height, with 0 at the bottom and 1 at the top.
  EXPECT_TRUE(label->applyGradient);
  EXPECT_TRUE(label->gradientBottom.SameBytes(eng::Color::FromBytes(255, 121, 0)));
  const auto segs = label->Segments();
  ASSERT_EQ(segs.size(), 2u);
  // The shade is the run's colour times the gradient. White at the top leaves the gold as it is.
  EXPECT_TRUE(label->ShadeAt(segs[0].color, 1).SameBytes(eng::Color::FromBytes(255, 210, 23)));
  EXPECT_TRUE(label->ShadeAt(segs[0].color, 0).SameBytes(eng::Color::FromBytes(255, 100, 0)));  // 210 x 121 / 255
  // Half way up the gradient still has full red, and the tag has neither green nor blue, so the
  // run stays pure red.
  EXPECT_TRUE(label->ShadeAt(segs[1].color, 0.5f).SameBytes(eng::Color::FromBytes(255, 0, 0)));
  // The gradient colours stay stored, but with the switch off the height no longer matters.
  label->applyGradient = false;
  EXPECT_TRUE(label->ShadeAt(segs[0].color, 0).SameBytes(eng::Color::FromBytes(255, 210, 23)));
}

TEST_F(WidgetsTest, OutlineAndShadowEffectsPlaceTheirCopies) {
  // Positive distances are used, 2 across and 1 down. In the offsets y points up, so down appears
  // as -1.
  Build(R"({"name": "LB", "components": [{"type": "UILabel", "fields": {
      "effectStyle": "Outline", "effectColor": "5EB2ED", "effectDistance": [2, 1]}}]})");
  auto* label = Get<UILabel>("LB");
  EXPECT_TRUE(label->effectColor.SameBytes(eng::Color::FromBytes(94, 178, 237)));
  // An outline is four copies, one for each pair of signs. Their order is left open.
  EXPECT_THAT(label->EffectOffsets(),
              ::testing::UnorderedElementsAre(eng::Vec2{2, -1}, eng::Vec2{-2, 1}, eng::Vec2{2, 1}, eng::Vec2{-2, -1}));
  // The style is read on each call, so a change made in code takes effect at once.
  label->effectStyle = LabelEffect::Outline8;
  EXPECT_EQ(label->EffectOffsets().size(), 8u);
  label->effectStyle = LabelEffect::Shadow;
  EXPECT_THAT(label->EffectOffsets(), ElementsAre(eng::Vec2{2, -1}));  // down and to the right
  label->effectStyle = LabelEffect::None;
  EXPECT_TRUE(label->EffectOffsets().empty());
}

// ---- Sprites and textures ----

TEST_F(WidgetsTest, SpritesTakeTheirPixelSizeFromTheAtlas) {
  UseTempAssets();
  // An atlas entry with two numbers is just a size, width and then height.
  data.Write("Resources/UI/Atlas/Common.json", R"({"sprites": {"btn_ok": [120, 48], "icon": [64, 64]}})");
  // The atlas is named by its path below Resources, without the ending of the file.
  Build(R"({"name": "SP", "components": [{"type": "UISprite", "fields": {
      "atlas": "UI/Atlas/Common", "spriteName": "btn_ok", "type": "Filled", "fillAmount": 0.25}}]})");
  auto* sp = Get<UISprite>("SP");
  EXPECT_TRUE(sp->HasSprite());
  // The size is taken over only on this call: it goes from the widget's own size to the 120 x 48
  // of the sprite.
  sp->MakePixelPerfect();
  EXPECT_EQ(sp->Width(), 120);
  EXPECT_EQ(sp->Height(), 48);
  EXPECT_FLOAT_EQ(sp->fillAmount(), 0.25f);
  // The fill is held between 0 and 1, so 3 becomes 1 and -1 becomes 0.
  sp->SetFillAmount(3);
  EXPECT_FLOAT_EQ(sp->fillAmount(), 1);
  sp->SetFillAmount(-1);
  EXPECT_FLOAT_EQ(sp->fillAmount(), 0);
  sp->SetSpriteName("missing");
  EXPECT_FALSE(sp->HasSprite());
  sp->MakePixelPerfect();  // unknown sprite: size kept
  EXPECT_EQ(sp->Width(), 120);
}

TEST_F(WidgetsTest, MissingAtlasIsWarnedOnce) {
  UseTempAssets();
  Build(R"({"name": "SP", "components": [{"type": "UISprite", "fields": {"atlas": "UI/None", "spriteName": "x"}}]})");
  auto* sp = Get<UISprite>("SP");
  EXPECT_FALSE(sp->HasSprite());
  // Asked twice on purpose: a failed load has to be remembered, or the warning would come back
  // with each look at the sprite.
  EXPECT_FALSE(sp->HasSprite());
  EXPECT_EQ(log->Count("Atlas not found: UI/None"), 1);
}

TEST_F(WidgetsTest, TextureSizeComesFromThePngHeader) {
  UseTempAssets();
  // Signature, IHDR length and type, width 300, height 150.
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\0\0\0\x0dIHDR", 8);
  // The two sizes as four bytes each: 01 2C is 256 + 44 = 300 and 96 is 150. The length is given
  // because of the zero bytes.
  png += std::string("\0\0\x01\x2c\0\0\0\x96", 8);
  data.Write("Resources/UI/Tex/Drama/a.png", png);
  // This text is 24 bytes long, the same as the valid header above, so it has to be refused for
  // its content and not for its length.
  data.Write("Resources/UI/Tex/bad.png", "not a png at all........");
  Build(R"({"name": "TX", "components": [{"type": "UITexture", "fields": {"mainTexture": "UI/Tex/Drama/a"}}]})");
  auto* tx = Get<UITexture>("TX");
  tx->MakePixelPerfect();
  EXPECT_EQ(tx->Width(), 300);
  EXPECT_EQ(tx->Height(), 150);
  // A file that is no PNG and one that does not exist give the same answer, an empty result.
  EXPECT_FALSE(TextureSize("UI/Tex/bad"));
  EXPECT_FALSE(TextureSize("UI/Tex/none"));
}

TEST(AtlasUVTest, EdgesCountVFromTheBottomOfThePicture) {
  // A rectangle in pixels, the size of its atlas and the edges wanted, as left, right, bottom and
  // top.
  struct Case {
    SpriteRect rect;
    int width, height;
    UVEdges want;
  };
  // Rectangles count y down from the top, while V counts up from the bottom. For {128, 0, 64, 64}
  // in 512 x 256, U runs from 128 / 512 = 0.25 to 192 / 512 = 0.375 and V from 1 - 64 / 256 = 0.75
  // to 1.
  const Case cases[] = {
      {{0, 0, 512, 256}, 512, 256, {0, 1, 0, 1}},                        // the whole picture
      {{128, 0, 64, 64}, 512, 256, {0.25f, 0.375f, 0.75f, 1}},           // top row
      {{0, 192, 256, 64}, 512, 256, {0, 0.5f, 0, 0.25f}},                // bottom row
      {{64, 32, 32, 32}, 2 * 128, 128, {0.25f, 0.375f, 0.5f, 0.75f}},    // twice as wide as high
  };
  for (const Case& c : cases) {
    const auto uv = AtlasUV(c.rect, c.width, c.height);
    ASSERT_TRUE(uv) << c.rect.x << "," << c.rect.y;
    // An exact comparison works because the fractions in the table are multiples of 1/8, which a
    // float holds without rounding.
    EXPECT_EQ(*uv, c.want) << c.rect.x << "," << c.rect.y;
  }
  // A zero or negative size gives no result, so there is no division by it.
  EXPECT_FALSE(AtlasUV({0, 0, 8, 8}, 0, 256)) << "an atlas of unknown size";
  EXPECT_FALSE(AtlasUV({0, 0, 8, 8}, 256, -1));
}

TEST_F(WidgetsTest, AtlasRectanglesAndTheAtlasSizeReadBackThroughASprite) {
  UseTempAssets();
  // Four numbers are x, y, width and height; "old" uses the short form with the size only.
  data.Write("Resources/UI/Atlas/Mood.json", R"({"size": [512, 256], "sprites": {
      "qingxu_1": [120, 16, 56, 40], "old": [30, 20]}})");
  data.Write("Resources/UI/Atlas/Drop.json", R"({"texture": "UI/Tex/DropAtlas", "sprites": {"i": [8, 4, 16, 16]}})");
  // The size can only come from this picture's header, since Drop.json names a texture but gives
  // no size.
  data.Write("Resources/UI/Tex/DropAtlas.png", Png(300, 150));
  Build(
      R"({"name": "SP", "components": [{"type": "UISprite", "fields": {"atlas": "UI/Atlas/Mood", "spriteName": "qingxu_1"}}]})");
  auto* sp = Get<UISprite>("SP");
  // The extra parentheses keep the macro from taking the commas inside the braces as separators of
  // its arguments.
  EXPECT_EQ(sp->AtlasRect(), (SpriteRect{120, 16, 56, 40}));
  EXPECT_EQ(sp->AtlasSize(), std::make_pair(512, 256));
  sp->MakePixelPerfect();
  // With a full rectangle the pixel size is its third number, 56, and not its x.
  EXPECT_EQ(sp->Width(), 56);
  sp->SetSpriteName("old");  // written by its size alone: at the origin
  EXPECT_EQ(sp->AtlasRect(), (SpriteRect{0, 0, 30, 20}));
  sp->SetSpriteName("none");
  // An unknown name gives no rectangle at all, which differs from one at the origin.
  EXPECT_FALSE(sp->AtlasRect());
  // Without "size" the atlas picture gives it.
  auto drop = Atlases::Load("UI/Atlas/Drop");
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->Size(), std::make_pair(300, 150));
  EXPECT_EQ(drop->Rect("i"), (SpriteRect{8, 4, 16, 16}));
}

TEST_F(WidgetsTest, AMalformedAtlasIsWarnedAndServesNothing) {
  UseTempAssets();
  // Three numbers fit neither the short form with two nor the full one with four.
  data.Write("Resources/UI/Atlas/Bad.json", R"({"sprites": {"a": [1, 2, 3]}})");
  Build(
      R"({"name": "SP", "components": [{"type": "UISprite", "fields": {"atlas": "UI/Atlas/Bad", "spriteName": "a"}}]})");
  EXPECT_FALSE(Get<UISprite>("SP")->AtlasRect());
  // The warning names the sprite, so the entry can be found in the file. Only part of the message
  // is compared.
  EXPECT_TRUE(log->Contains("sprite 'a' must be"));
}

TEST_F(WidgetsTest, TexturesLoadAsResourcesAndAMissingOneShowsNoPicture) {
  UseTempAssets();
  data.Write("Resources/UI/Tex/Weapon/ak47.png", Png(256, 128));
  auto asset = eng::Resources::Load("UI/Tex/Weapon/ak47");
  ASSERT_NE(asset, nullptr);
  // Ends the test before GetTexture is called on an asset of another kind.
  ASSERT_TRUE(asset->IsTexture());
  const auto& tex = asset->GetTexture();
  // The name is the last part of the path, without the ending.
  EXPECT_EQ(tex->name, "ak47");
  EXPECT_EQ(tex->width, 256);
  EXPECT_EQ(tex->height, 128);
  EXPECT_EQ(eng::Resources::Load("UI/Tex/Weapon/none"), nullptr);

  Build(R"({"name": "TX", "components": [{"type": "UITexture", "fields": {"width": 10, "height": 10}}]})");
  auto* tx = Get<UITexture>("TX");
  // Setting a texture also fills in mainTexture with its path, so the two ways of naming the
  // picture stay in step.
  tx->SetTexture(tex);
  EXPECT_EQ(tx->mainTexture, "UI/Tex/Weapon/ak47");
  tx->MakePixelPerfect();
  EXPECT_EQ(tx->Width(), 256);
  // The load finds nothing and passes on an empty texture. That clears the picture and the path
  // together, so the old picture is not loaded again from its path.
  tx->SetTexture(eng::Resources::LoadTexture("UI/Tex/Weapon/none"));
  EXPECT_EQ(tx->texture(), nullptr);
  EXPECT_EQ(tx->mainTexture, "");
  tx->mainTexture = "UI/Tex/Weapon/ak47";  // a path set directly loads on the next read
  ASSERT_NE(tx->texture(), nullptr);
  EXPECT_EQ(tx->texture()->height, 128);
}

TEST_F(WidgetsTest, AlphaMultipliesDownThroughWidgetsAndPanels) {
  Build(R"({"name": "P", "components": [{"type": "UIPanel", "fields": {"alpha": 0.5}}],
    "children": [{"name": "W", "components": [{"type": "UISprite", "fields": {"alpha": 0.5}}],
      "children": [{"name": "C", "components": [{"type": "UISprite"}]}]}]})");
  // Panel 0.5 x W 0.5 x the sprite's own 1 = 0.25.
  EXPECT_FLOAT_EQ(Get<UISprite>("P/W/C")->FinalAlpha(), 0.25f);
  // No frame is run in between: visibility is worked out from the parents when it is asked for.
  Get<UIPanel>("P")->alpha = 0;
  EXPECT_FALSE(Get<UISprite>("P/W/C")->IsVisible());
}

// ---- Progress bars and sliders ----

TEST_F(WidgetsTest, ProgressBarFillsItsForegroundAndReportsChangesOnly) {
  // The bar finds its parts by name among its children, and the given value already reaches the
  // foreground while the template loads.
  Build(R"({"name": "PB", "components": [
      {"type": "UISprite", "fields": {"width": 200, "height": 20}},
      {"type": "UIProgressBar", "fields": {"value": 0, "foregroundWidget": "FG", "thumb": "Thumb"}}],
    "children": [
      {"name": "FG", "components": [{"type": "UISprite", "fields": {"type": "Filled", "width": 200, "height": 20}}]},
      {"name": "Thumb"}]})");
  auto* bar = Get<UIProgressBar>("PB");
  int changes = 0;
  bar->onChange.Add([&] {
    ++changes;
    EXPECT_EQ(UIProgressBar::current, bar);
  });
  EXPECT_FLOAT_EQ(Get<UISprite>("PB/FG")->fillAmount(), 0);
  // The first call is a change and the second repeats the value. 7 is cut to 1 and is the second
  // change.
  bar->SetValue(0.25f);
  bar->SetValue(0.25f);
  bar->SetValue(7);
  EXPECT_EQ(changes, 2);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  EXPECT_FLOAT_EQ(Get<UISprite>("PB/FG")->fillAmount(), 1);
  bar->SetValue(0.75f);
  // The thumb rides along the background: 75 % of 200 from the left edge.
  EXPECT_NEAR(Find("PB/Thumb")->transform().localPosition.x, 50, 1e-3);
  // Moves the bar without telling the listeners: the count stays at the three real changes, the
  // last of them to 0.75.
  bar->SetValueSilently(0.5f);
  EXPECT_EQ(changes, 3);
}

TEST_F(WidgetsTest, StepsSnapTheValue) {
  Build(R"({"name": "PB", "components": [{"type": "UIProgressBar", "fields": {"numberOfSteps": 5}}]})");
  auto* bar = Get<UIProgressBar>("PB");
  // Five steps are the five values 0, 0.25, 0.5, 0.75 and 1, not five gaps. 0.3 goes to the
  // nearest.
  bar->SetValue(0.3f);
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST_F(WidgetsTest, SliderFollowsThePointer) {
  Build(R"({"name": "SL", "components": [
      {"type": "UISprite", "fields": {"width": 200, "height": 20}},
      {"type": "BoxCollider", "fields": {"size": [200, 20, 0]}},
      {"type": "UISlider", "fields": {"value": 0}}]})");
  auto* slider = Get<UISlider>("SL");
  int changes = 0;
  slider->onChange.Add([&] { ++changes; });
  // One frame first, so that the slider is in place before the screen points below are used.
  Frames(1);
  // The slider spans x 527.5..752.5 on screen; 3/4 along is 696.25.
  ui.TapAt({696.25f, 360});
  // 200 units are 225 pixels here, and 0.75 x 225 = 168.75 from the left edge at 527.5 gives the
  // tapped 696.25.
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
  // The press alone moves the value to the middle; the drag then takes it down to 12.5 / 225,
  // about 0.056.
  ui.PressAt({640, 360});
  ui.MoveTo({540, 360}, 2);
  ui.Release();
  EXPECT_NEAR(slider->value(), (540 - 527.5f) / 225, 1e-3);
  // Tap, press and drag are at least one change each. The drag may report more often on its way,
  // so no exact count is asked for.
  EXPECT_GE(changes, 3);
}

// ---- Toggles ----

TEST_F(WidgetsTest, TogglesOfAGroupActAsRadioButtons) {
  // The same components go into both objects. The shared group number ties them together, and each
  // finds its own child named Check.
  const std::string tg = R"({"type": "UIToggle", "fields": {"group": 1, "activeSprite": "Check"}},
      {"type": "UISprite", "fields": {"width": 60, "height": 60}}, {"type": "BoxCollider", "fields": {"size": [60, 60, 0]}})";
  Build(R"({"name": "TG_1", "position": [-100, 0, 0], "components": [)" + tg +
        R"(], "children": [{"name": "Check", "components": [{"type": "UISprite"}]}]})");
  Build(R"({"name": "TG_2", "position": [100, 0, 0], "components": [)" + tg +
        R"(], "children": [{"name": "Check", "components": [{"type": "UISprite"}]}]})");
  auto* t1 = Get<UIToggle>("TG_1");
  auto* t2 = Get<UIToggle>("TG_2");
  // Notes who reported and its new state, as "TG_1+" for on and "TG_1-" for off, so that the order
  // of the calls can be compared.
  std::vector<std::string> calls;
  for (auto* t : {t1, t2})
    t->onChange.Add([&calls] { calls.push_back(UIToggle::current->GetObject()->Name() + (UIToggle::current->value() ? "+" : "-")); });
  Frames(1);
  // TG_2 was off already, so it has nothing to report.
  t1->SetValue(true);
  EXPECT_THAT(calls, ElementsAre("TG_1+"));
  EXPECT_FLOAT_EQ(Get<UISprite>("TG_1/Check")->Alpha(), 1);
  // The check mark is hidden by its alpha; its object stays active.
  EXPECT_FLOAT_EQ(Get<UISprite>("TG_2/Check")->Alpha(), 0);
  calls.clear();
  EXPECT_TRUE(ui.Tap(Find("TG_2")));
  // The option that was on goes off first, and then the tapped one comes on. A listener for "on"
  // therefore finds the rest of the group already off.
  EXPECT_THAT(calls, ElementsAre("TG_1-", "TG_2+"));
  EXPECT_EQ(UIToggle::GetActiveToggle(1), t2);
  calls.clear();
  ui.Tap(Find("TG_2"));  // tapping the option that is on keeps it on
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(t2->value());
}

TEST_F(WidgetsTest, ACheckBoxFlipsOnEveryTap) {
  // Without a group the toggle stands alone and may be switched off by a tap.
  Build(R"({"name": "TG", "components": [{"type": "UIToggle", "fields": {"startsActive": true}},
      {"type": "UISprite"}, {"type": "BoxCollider", "fields": {"size": [100, 100, 0]}}]})");
  auto* t = Get<UIToggle>("TG");
  Frames(1);
  EXPECT_TRUE(t->value());
  ui.Tap(Find("TG"));
  EXPECT_FALSE(t->value());
  ui.Tap(Find("TG"));
  EXPECT_TRUE(t->value());
}

// ---- Drop-down lists ----

TEST_F(WidgetsTest, ADropDownListOpensItsItemsBelowItAndATapPicksOne) {
  // Option is the pattern for the items. It lies 50 below the list, and optionHeight sets the
  // distance from one item to the next.
  Build(R"({"name": "PL", "components": [
      {"type": "UISprite", "fields": {"width": 200, "height": 40}}, {"type": "BoxCollider", "fields": {"size": [200, 40, 0]}},
      {"type": "UIPopupList", "fields": {"items": ["North", "South"], "value": "North", "label": "Label",
                                        "option": "Option", "optionHeight": 50}}],
    "children": [{"name": "Label", "components": [{"type": "UILabel"}]},
                 {"name": "Option", "position": [0, -50, 0], "components": [
                    {"type": "UISprite", "fields": {"width": 200, "height": 40, "depth": 5}},
                    {"type": "BoxCollider", "fields": {"size": [200, 40, 0]}}],
                  "children": [{"name": "Text", "components": [{"type": "UILabel", "fields": {"depth": 6}}]}]}]})");
  auto* list = Get<UIPopupList>("PL");
  int changes = 0;
  list->onChange.Add([&] {
    ++changes;
    EXPECT_EQ(UIPopupList::current, list);
  });
  Frames(1);
  EXPECT_EQ(Get<UILabel>("PL/Label")->text(), "North");
  EXPECT_FALSE(Find("PL/Option")->ActiveSelf()) << "the option template stays hidden";
  // Added in code before the list is opened, so it has to show up behind the two from the
  // template.
  list->AddItem("East");
  // The tap opens the list; the items can be asked for only from here on.
  ASSERT_TRUE(ui.Tap(Find("PL")));
  const auto options = list->Options();
  ASSERT_EQ(options.size(), 3u);
  std::vector<std::string> shown;
  // Joins name, height and text into one string for each option, such as "South@-100:South": the
  // second item lies at -50 - 1 x 50.
  for (eng::Object* o : options) shown.push_back(o->Name() + "@" + std::to_string(static_cast<int>(o->transform().localPosition.y)) + ":" +
                                                o->Find("Text")->GetComponent<UILabel>()->text());
  EXPECT_THAT(shown, ElementsAre("North@-50:North", "South@-100:South", "East@-150:East"));
  ASSERT_TRUE(ui.Tap(options[2]));
  EXPECT_EQ(list->value(), "East");
  EXPECT_EQ(Get<UILabel>("PL/Label")->text(), "East");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(list->IsOpen());
  // A frame goes by before the children are counted. After it only Label and the hidden Option are
  // left.
  Frames(1);
  EXPECT_EQ(Find("PL")->ChildCount(), 2u) << "the options are gone";
  ui.Tap(Find("PL"));
  ui.Tap(Find("PL"));  // a second tap closes
  EXPECT_FALSE(list->IsOpen());
  // Clear empties the items and the chosen value together, so no value is left that the list no
  // longer offers.
  list->Clear();
  EXPECT_EQ(list->value(), "");
  EXPECT_TRUE(list->items.empty());
  EXPECT_EQ(changes, 1) << "clearing is not a choice";
}

// ---- Inputs ----

TEST_F(WidgetsTest, TypingGoesToTheTappedInputAndReturnSubmits) {
  // The input finds the label among its children by itself, as no field names it, and shows the
  // default text there while its value is empty.
  Build(R"({"name": "IP", "components": [
      {"type": "UISprite", "fields": {"width": 300, "height": 40}}, {"type": "BoxCollider", "fields": {"size": [300, 40, 0]}},
      {"type": "UIInput", "fields": {"defaultText": "Your name", "characterLimit": 5}}],
    "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]})");
  auto* input = Get<UIInput>("IP");
  auto* label = Get<UILabel>("IP/Label");
  int submits = 0, changes = 0;
  input->onSubmit.Add([&] {
    ++submits;
    EXPECT_EQ(UIInput::current, input);
  });
  input->onChange.Add([&] { ++changes; });
  Frames(1);
  EXPECT_EQ(label->text(), "Your name");
  eng::Input::TypeText("ignored");  // nothing selected yet
  Frames(1);
  // Typed text goes to the selected input only. With none selected it is dropped, and it does not
  // turn up later when one is tapped.
  EXPECT_EQ(input->value(), "");
  // Selects by a tap, types, and ends with Return.
  EXPECT_TRUE(ui.Type(Find("IP"), "Zo\xC3\xABy-Lee", true));
  EXPECT_TRUE(input->IsSelected());
  // The limit counts characters, not bytes: the ë is two bytes but one character, so five
  // characters make six bytes here.
  EXPECT_EQ(input->value(), "Zo\xC3\xABy-");  // five characters at most
  EXPECT_EQ(label->text(), input->value());
  EXPECT_EQ(submits, 1);
  // The text arrives in one piece and is reported as one change, not one for each character.
  EXPECT_EQ(changes, 1);
  ui.TapAt({10, 10});  // a tap elsewhere deselects
  EXPECT_FALSE(input->IsSelected());
}

TEST_F(WidgetsTest, ValidationDropsRefusedCharacters) {
  Build(R"({"name": "IP", "components": [{"type": "UIInput", "fields": {"validation": "Integer"}}]})");
  auto* input = Get<UIInput>("IP");
  // Insert works without a selection. The 'a', the '.' and the last '-' are dropped one by one,
  // while the rest of the text is kept.
  input->Insert("-12a3.4-");
  EXPECT_EQ(input->value(), "-1234");  // a minus only in front
  // Insert adds to what is there, so the value is emptied first.
  input->SetValue("");
  input->Insert("7\n8");  // a line break submits and ends the insert
  // The 8 behind the line break never reaches the value.
  EXPECT_EQ(input->value(), "7");
}

// ---- Buttons ----

TEST_F(WidgetsTest, ButtonDisabledByItsColliderIgnoresTapsAndTints) {
  // The target "." is the button's own object, so its own sprite takes the tint.
  Build(R"({"name": "BT", "components": [
      {"type": "UISprite", "fields": {"width": 100, "height": 50}}, {"type": "BoxCollider", "fields": {"size": [100, 50, 0]}},
      {"type": "UIButton", "fields": {"tweenTarget": ".", "disabledColor": "000000"}}]})");
  auto* bt = Get<UIButton>("BT");
  int clicks = 0;
  bt->onClick.Add([&] { ++clicks; });
  Frames(1);
  ui.Tap(Find("BT"));
  bt->SetEnabledState(false);
  // This tap has to be lost: the count stays at the one from before.
  ui.Tap(Find("BT"));
  EXPECT_EQ(clicks, 1);
  // The tint is there as soon as the state changes, without a frame in between, and switching back
  // on restores white in the same way.
  EXPECT_TRUE(Get<UISprite>("BT")->color.SameBytes(eng::Color::Black()));
  bt->SetEnabledState(true);
  EXPECT_TRUE(Get<UISprite>("BT")->color.SameBytes(eng::Color::White()));
}

}  // namespace
