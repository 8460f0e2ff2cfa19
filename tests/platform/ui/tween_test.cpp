// Widget tweens, the tweening library and the typewriter, stepped frame by
// frame at 30 frames per second.
#include <gmock/gmock.h>

#include "support/UIFixture.h"

using ::testing::ElementsAre;
using namespace eng::ui;

namespace {

// Shared ground for the tests of widget tweens and of the tweening library. Time moves only
// through Frames, where n frames are n / 30 seconds. A widget tween uses its first frame to start,
// so its tests count one frame more than the playing time; a library tween moves from the first
// frame on, and 15 frames are exactly half of a one second move.
class TweenTest : public mftest::UITest {
 protected:
  // The name is pasted into the template text as it is, so it must not contain quotes or
  // backslashes.
  eng::Object* Obj(const std::string& name = "O") { return Build(R"({"name": ")" + name + R"(", "components": [{"type": "UISprite"}]})"); }
  float X(eng::Object* o) const { return o->transform().localPosition.x; }
};

// ---- Widget tweens ----

TEST_F(TweenTest, AnEnabledTweenPlaysOnceThenStopsAndReports) {
  Build(R"({"name": "FR", "components": [{"type": "UISprite"},
      {"type": "TweenPosition", "fields": {"from": [0, 0, 0], "to": [100, 0, 0], "duration": 1}}]})");
  auto* tw = Get<TweenPosition>("FR");
  int finished = 0;
  // While the callbacks run, UITweener::current points to the tween that reports, which lets one
  // handler serve several tweens.
  tw->onFinished.Add([&] {
    ++finished;
    EXPECT_EQ(UITweener::current, tw);
  });
  Frames(1);  // starts: the first update applies the start value
  EXPECT_FLOAT_EQ(X(Find("FR")), 0);
  // 15 frames are 0.5 s of a one second move, hence 50 of 100.
  Frames(15);
  EXPECT_NEAR(X(Find("FR")), 50, 1e-3);
  // This makes 29 frames after the start, or 0.97 s: one frame short of the end, so nothing may be
  // reported yet. The next frame completes the second.
  Frames(14);
  EXPECT_EQ(finished, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(X(Find("FR")), 100);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tw->Enabled());
  // The finished tween has disabled itself, so further frames neither move the object nor report
  // again.
  Frames(10);
  EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ATemplateCurveWithFlatKeysEasesTheTween) {
  // A key is time, value and the slopes on its two sides. With all slopes at zero the curve
  // between the keys is 3t² - 2t³, which starts and ends gently.
  Build(R"({"name": "FR", "components": [{"type": "UISprite"},
      {"type": "TweenPosition", "fields": {"from": [0, 0, 0], "to": [100, 0, 0], "duration": 1,
        "animationCurve": [[0, 0, 0, 0], [1, 1, 0, 0]]}}]})");
  Frames(1);
  Frames(15);  // half way: the ease is symmetric
  EXPECT_NEAR(X(Find("FR")), 50, 1e-3);
  // Sample applies the value at once, without a frame. At a quarter of the way the curve gives 3 x
  // 0.0625 - 2 x 0.015625 = 0.15625, so x is 15.625.
  Get<TweenPosition>("FR")->Sample(0.25f, false);
  EXPECT_NEAR(X(Find("FR")), 15.625f, 1e-3);  // a straight line would be at 25
}

TEST_F(TweenTest, RewindAndReplayInEitherDirection) {
  Build(R"({"name": "FR", "components": [{"type": "UISprite"},
      {"type": "TweenPosition", "fields": {"enabled": false, "from": [0, -450, 0], "to": [0, -252, 0], "duration": 0.5}}]})");
  auto* tw = Get<TweenPosition>("FR");
  eng::Object* fr = Find("FR");
  Frames(5);
  EXPECT_FLOAT_EQ(fr->transform().localPosition.y, 0);  // disabled: idle
  for (int round = 0; round < 2; ++round) {  // each showing replays the slide from -450
    // The rewind writes the start value straight away. An object shown in the same frame is
    // therefore never seen at the end of its last slide.
    tw->ResetToBeginning();
    EXPECT_FLOAT_EQ(fr->transform().localPosition.y, -450);
    tw->PlayForward();
    // The slide needs 15 frames plus the one that starts it; 20 leave some room, and the end value
    // must hold once it is reached.
    Frames(20);
    EXPECT_FLOAT_EQ(fr->transform().localPosition.y, -252);
  }
  tw->PlayReverse();
  Frames(20);
  EXPECT_FLOAT_EQ(fr->transform().localPosition.y, -450);
  // Playing forward from the end without a rewind only finishes again.
  int finished = 0;
  // Added only now, so that the two forward slides and the one backwards are not counted.
  tw->onFinished.Add([&] { ++finished; });
  tw->PlayForward();
  Frames(20);
  // The tween already stands at its end here, so two frames are enough for the second report. The
  // first came from the full slide that followed the reverse one.
  tw->PlayForward();
  Frames(2);
  EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, DelayHoldsTheStart) {
  Build(R"({"name": "FR", "components": [{"type": "UISprite"},
      {"type": "TweenAlpha", "fields": {"from": 0.7, "to": 1, "delay": 0.8, "duration": 0.3}}]})");
  auto* w = Get<UISprite>("FR");
  // Puts the alpha at 0.7 before the delay begins, so that the check below sees the start value
  // and not the sprite's own alpha.
  Get<TweenAlpha>("FR")->ResetToBeginning();
  Frames(24);  // 0.77 s after the start
  EXPECT_FLOAT_EQ(w->Alpha(), 0.7f);
  // Now 35 frames, or 1.17 s, have passed since the start, just more than delay and duration
  // together (0.8 + 0.3 = 1.1 s).
  Frames(12);
  EXPECT_FLOAT_EQ(w->Alpha(), 1);
}

TEST_F(TweenTest, TimeScaleStopsOnlyScaledTweens) {
  Build(R"({"name": "A", "components": [{"type": "UISprite"},
      {"type": "TweenPosition", "fields": {"to": [100, 0, 0], "duration": 1}}]})");
  // Only B turns ignoreTimeScale off. A leaves the field out and still runs at time scale 0, so
  // ignoring the scale is the default of widget tweens.
  Build(R"({"name": "B", "components": [{"type": "UISprite"},
      {"type": "TweenPosition", "fields": {"to": [100, 0, 0], "duration": 1, "ignoreTimeScale": false}}]})");
  eng::Time::SetTimeScale(0);
  Frames(40);
  EXPECT_FLOAT_EQ(X(Find("A")), 100);
  EXPECT_FLOAT_EQ(X(Find("B")), 0);
}

TEST_F(TweenTest, LoopAndPingPongKeepGoing) {
  Build(R"({"name": "L", "components": [{"type": "UISprite"},
      {"type": "TweenScale", "fields": {"from": [1, 1, 1], "to": [2, 2, 2], "duration": 1, "style": "Loop"}}]})");
  Build(R"({"name": "P", "components": [{"type": "UISprite"},
      {"type": "TweenScale", "fields": {"from": [1, 1, 1], "to": [2, 2, 2], "duration": 1, "style": "PingPong"}}]})");
  // At 1.5 s the loop is half way through its second pass from 1 to 2, while the ping-pong is half
  // way back from 2 to 1.
  Frames(1 + 45);  // 1.5 s of play
  EXPECT_NEAR(Find("L")->transform().localScale.x, 1.5f, 1e-3);
  EXPECT_NEAR(Find("P")->transform().localScale.x, 1.5f, 1e-3);
  // At 2.3 s both are 0.3 into a pass that goes up: the loop in its third pass, the ping-pong in
  // its third leg.
  Frames(24);  // 2.3 s
  EXPECT_NEAR(Find("L")->transform().localScale.x, 1.3f, 1e-3);
  EXPECT_NEAR(Find("P")->transform().localScale.x, 1.3f, 1e-3);
  Frames(9);  // 2.6 s: the ping-pong is on its way up again
  EXPECT_NEAR(Find("P")->transform().localScale.x, 1.6f, 1e-3);
  EXPECT_TRUE(Get<TweenScale>("P")->Enabled());
}

TEST_F(TweenTest, BeginRetargetsFromWhereTheObjectIs) {
  eng::Object* o = Obj();
  o->transform().localPosition = {10, 0, 0};
  // Begin takes the present place as the start, so this move goes from 10 to 110. After the
  // starting frame, 6 frames are 0.2 of 0.5 s: 10 + 0.4 x 100 = 50.
  TweenPosition* tw = TweenPosition::Begin(o, 0.5f, {110, 0, 0});
  int finished = 0;
  tw->onFinished.Add([&] { ++finished; });
  Frames(1 + 6);
  EXPECT_NEAR(X(o), 50, 1e-3);
  TweenPosition::Begin(o, 0.5f, {0, 0, 0});  // re-aimed half way
  Frames(1 + 15);
  EXPECT_FLOAT_EQ(X(o), 0);
  // Two calls of Begin give one report, since the move that was cut short does not count as
  // finished.
  EXPECT_EQ(finished, 1);
}

// One tween kind to run. The component name also chooses the check in the test body.
struct KindCase {
  const char* component;
  // A JSON object as text, put into the template unchanged, so it must be valid JSON by itself.
  const char* fields;
};

// The parameter comes in through WithParamInterface because TweenTest already is a test fixture;
// TestWithParam would bring in a second test base.
class TweenKindTest : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKindTest, ReachesItsEndValue) {
  // The object has both a panel and a sprite. The alpha tween must then act on the sprite, unlike
  // on an object with a panel alone.
  Build(R"({"name": "W", "components": [{"type": "UIPanel"}, {"type": "UISprite"},
      {"type": ")" + std::string(GetParam().component) + R"(", "fields": )" + GetParam().fields + "}]}");
  // No case gives a duration or a delay, so 40 frames (1.33 s) have to cover the default duration.
  Frames(40);
  eng::Object* w = Find("W");
  const auto* s = w->GetComponent<UISprite>();
  const std::string kind = GetParam().component;
  // A kind added to the list below also needs a branch here, as its end value is checked nowhere
  // else.
  if (kind == "TweenAlpha") {
    EXPECT_FLOAT_EQ(s->Alpha(), 0.25f);
  }
  if (kind == "TweenColor") {
    EXPECT_TRUE(s->color.SameBytes(eng::Color::FromBytes(255, 255, 0)));
  }
  if (kind == "TweenRotation") {
    // The angle is kept as written, at -360, and not folded back to 0. A full turn would otherwise
    // have no way to go.
    EXPECT_FLOAT_EQ(w->transform().localEulerAngles.z, -360);
  }
  if (kind == "TweenScale") {
    EXPECT_FLOAT_EQ(w->transform().localScale.y, 0);
  }
  if (kind == "TweenPosition") {
    EXPECT_FLOAT_EQ(w->transform().localPosition.y, 7.5f);
  }
}

// The eases differ between the cases, but they must all end exactly on the target. The position
// curve reaches 1 at half time and stays there; its keys give time and value only and leave the
// slopes out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenKindTest,
    ::testing::Values(KindCase{"TweenAlpha", R"({"from": 1, "to": 0.25, "method": "EaseIn"})"},
                      KindCase{"TweenColor", R"({"from": "FFFFFF", "to": "FFFF00FF", "method": "EaseInOut"})"},
                      KindCase{"TweenRotation", R"({"to": [0, 0, -360], "method": "BounceOut"})"},
                      KindCase{"TweenScale", R"({"from": [1, 1, 1], "to": [1, 0, 1], "method": "EaseOut"})"},
                      KindCase{"TweenPosition", R"({"to": [0, 7.5, 0], "animationCurve": [[0, 0], [0.5, 1], [1, 1]]})"}));

TEST_F(TweenTest, AlphaTweenOnAPanelWithoutWidgetFadesThePanel) {
  Build(R"({"name": "P", "components": [{"type": "UIPanel"},
      {"type": "TweenAlpha", "fields": {"from": 1, "to": 0, "duration": 0.5}}]})");
  // With no widget on the object the tween falls back to the alpha of the panel itself.
  Frames(20);
  EXPECT_FLOAT_EQ(Get<UIPanel>("P")->alpha, 0);
}

// ---- Tweening library ----

TEST_F(TweenTest, LibraryMoveRunsOverItsDurationAndCompletesOnce) {
  eng::Object* o = Obj();
  int done = 0;
  auto t = eng::Tweens::LocalMoveX(o, 100, 1);
  t->SetEase(eng::Ease::Linear).OnComplete([&] { ++done; });
  EXPECT_TRUE(t->IsPlaying());
  Frames(15);
  EXPECT_NEAR(X(o), 50, 1e-3);
  Frames(15);
  EXPECT_FLOAT_EQ(X(o), 100);
  EXPECT_EQ(done, 1);
  // The handle can still be asked after the end. By default a tween that completes is dropped from
  // the active list.
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  eng::Object* o = Obj();
  eng::Tweens::LocalMoveY(o, 100, 1);
  // The out-quad ease at half time is 1 - (1 - 0.5)² = 0.75, hence 75. The result of LocalMoveY is
  // not kept, and the tween runs all the same.
  Frames(15);
  EXPECT_NEAR(o->transform().localPosition.y, 75, 1e-3);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayEnds) {
  eng::Object* o = Obj();
  auto t = eng::Tweens::LocalMoveX(o, 100, 1);
  t->SetEase(eng::Ease::Linear).SetDelay(0.5);
  Frames(10);
  EXPECT_FLOAT_EQ(X(o), 0);
  o->transform().localPosition.x = 60;  // moved during the delay
  // Five frames use up the rest of the 0.5 s delay and 15 play half the move: from 60 to 100 that
  // is 80. A start value read on creation would give 50.
  Frames(5 + 15);
  EXPECT_NEAR(X(o), 80, 1e-3);
}

TEST_F(TweenTest, UnscaledTweensRunWhilePausedAndScaledOnesWait) {
  eng::Object* a = Obj("A");
  eng::Object* b = Obj("B");
  eng::Tweens::LocalMoveX(a, 100, 0.5)->SetUnscaled(true);
  eng::Tweens::LocalMoveX(b, 100, 0.5);
  bool called = false;
  // A delayed call follows scaled time as well, so the pause below holds it back although 0.2 s go
  // by on the clock.
  eng::Tweens::DelayedCall(0.2, [&] { called = true; });
  eng::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_FLOAT_EQ(X(a), 100);
  EXPECT_FLOAT_EQ(X(b), 0);
  EXPECT_FALSE(called);
  // The waiting tween and the call were held, not dropped: they run to their end as soon as time
  // moves again.
  eng::Time::SetTimeScale(1);
  Frames(30);
  EXPECT_FLOAT_EQ(X(b), 100);
  EXPECT_TRUE(called);
}

TEST_F(TweenTest, YoyoLoopsComeBackAndInfiniteLoopsRestart) {
  eng::Object* y = Obj("Y");
  eng::Object* r = Obj("R");
  std::vector<std::string> calls;
  // Two loops of 0.6 s, there and back, take 36 frames in all. At 0.9 s the second leg is half
  // done, so the scale is half way between 1.1 and 1.
  eng::Tweens::Scale(y, 1.1f, 0.6)
      ->SetEase(eng::Ease::Linear)
      .SetLoops(2, eng::LoopType::Yoyo)
      .OnStepComplete([&] { calls.push_back("step"); })
      .OnComplete([&] { calls.push_back("done"); });
  auto forever = eng::Tweens::LocalMoveX(r, 100, 1);
  // A loop count of -1 has no end; such a tween goes on until it is killed.
  forever->SetEase(eng::Ease::Linear).SetLoops(-1);
  Frames(27);  // 0.9 s: half way back
  EXPECT_NEAR(y->transform().localScale.x, 1.05f, 1e-4);
  Frames(9);
  EXPECT_FLOAT_EQ(y->transform().localScale.x, 1);
  // Two legs lead to a single step call, and the completion comes after it.
  EXPECT_THAT(calls, ElementsAre("step", "done"));
  // That makes 75 frames since the start: two passes of one second are complete and the third is
  // half way.
  Frames(39);  // 2.5 s
  EXPECT_NEAR(X(r), 50, 1e-3);
  EXPECT_EQ(forever->CompletedLoops(), 2);
  EXPECT_TRUE(forever->IsPlaying());
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAsked) {
  eng::Object* o = Obj();
  std::vector<std::string> calls;
  auto t = eng::Tweens::LocalMoveX(o, 100, 1);
  t->SetEase(eng::Ease::Linear).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  Frames(15);
  // Kill leaves the object where it is, at 50. Only the kill callback runs, not the one for
  // completion.
  t->Kill();
  Frames(30);
  EXPECT_NEAR(X(o), 50, 1e-3);
  EXPECT_THAT(calls, ElementsAre("kill"));

  calls.clear();
  auto u = eng::Tweens::LocalMoveX(o, 0, 1);
  u->OnComplete([&] { calls.push_back("complete"); });
  Frames(3);
  // With true the tween first jumps to its end value, so x is 0 after just 3 of 30 frames, and the
  // completion callback runs.
  u->Kill(true);
  EXPECT_FLOAT_EQ(X(o), 0);
  EXPECT_THAT(calls, ElementsAre("complete"));
}

TEST_F(TweenTest, KillAllAndKillByTarget) {
  eng::Object* a = Obj("A");
  eng::Object* b = Obj("B");
  eng::Tweens::LocalMoveX(a, 100, 1);
  eng::Tweens::Scale(a, 2.0f, 1);
  eng::Tweens::LocalMoveX(b, 100, 1);
  // Kill returns how many tweens of the target it stopped: here the move and the scale of A, while
  // the move of B stays active.
  EXPECT_EQ(eng::Tweens::Kill(a), 2);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 1u);
  eng::Tweens::KillAll();
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);
  // No frame ran before the kills, so any movement now would come from a tween that was still
  // alive.
  Frames(40);
  EXPECT_FLOAT_EQ(X(a), 0);
  EXPECT_FLOAT_EQ(X(b), 0);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectDiesQuietly) {
  eng::Object* o = Obj();
  bool completed = false;
  eng::Tweens::LocalMoveX(o, 100, 1)->OnComplete([&] { completed = true; });
  // This tween is aimed at the widget and the one above at the object. Both targets vanish
  // together, and both tweens have to notice.
  eng::ui::Tweens::Fade(o->GetComponent<UISprite>(), 0, 1);
  Frames(5);
  eng::DestroyImmediate(o);
  Frames(40);
  EXPECT_FALSE(completed);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, RewindRestoresTheStartAndRestartPlaysAgain) {
  eng::Object* o = Obj();
  auto t = eng::Tweens::LocalMoveX(o, 100, 1);
  // Without this the tween would be dropped when it completes, and the handle could not be used to
  // play it again.
  t->SetEase(eng::Ease::Linear).SetAutoKill(false);
  Frames(15);
  // Rewind goes back to the start value and also stops there: ten more frames do not move the
  // object. Only Restart sets it going.
  t->Rewind();
  EXPECT_FLOAT_EQ(X(o), 0);
  Frames(10);
  EXPECT_FLOAT_EQ(X(o), 0);
  t->Restart();
  Frames(30);
  EXPECT_FLOAT_EQ(X(o), 100);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_TRUE(t->IsActive());  // no auto-kill: it stays for another restart
}

TEST_F(TweenTest, WidgetFadeAndColour) {
  auto* a = Obj("A")->GetComponent<UISprite>();
  auto* b = Obj("B")->GetComponent<UISprite>();
  eng::ui::Tweens::Fade(a, 0, 1.5)->SetEase(eng::Ease::Linear);
  eng::ui::Tweens::ColorTo(b, eng::Color::FromBytes(255, 0, 0, 0), 3)->SetEase(eng::Ease::Linear);
  // 1.5 s finish the fade of A but are only half of the 3 s of B, so green has gone from 1 to 0.5.
  Frames(45);
  EXPECT_NEAR(a->Alpha(), 0, 1e-4);
  EXPECT_NEAR(b->color.g, 0.5f, 1e-3);
  Frames(45);
  // The comparison includes alpha, so ColorTo has to fade the widget along with its colour.
  EXPECT_TRUE(b->color.SameBytes(eng::Color::FromBytes(255, 0, 0, 0)));
}

// ---- Typewriter ----

class TypewriterTest : public mftest::UITest {
 protected:
  void SetUp() override {
    // At 10 characters per second a new character is due every third frame.
    Build(R"({"name": "LB_Text", "components": [{"type": "UILabel"},
        {"type": "TypewriterEffect", "fields": {"charsPerSecond": 10}}]})");
    label = Get<UILabel>("LB_Text");
    tw = Get<TypewriterEffect>("LB_Text");
    tw->onFinished.Add([this] { ++finished; });
  }
  // These two point into the tree made by Build. They are not owned here and are valid only as
  // long as that tree.
  UILabel* label = nullptr;
  TypewriterEffect* tw = nullptr;
  int finished = 0;
};

TEST_F(TypewriterTest, TypesCharactersOverTimeWithMarkupAtOnce) {
  label->SetText("Hi [ff0000]you[-]!");
  // The rewind takes over the label's text as the text to type and empties the label, so the text
  // must be set before it.
  tw->ResetToBeginning();
  EXPECT_EQ(label->text(), "");
  // The first character is due at time 0 and comes with the first frame; the next ones follow at
  // 0.1 s, 0.2 s and so on.
  Frames(1);
  EXPECT_EQ(label->text(), "H");
  Frames(3);  // 0.13 s
  EXPECT_EQ(label->text(), "Hi");
  Frames(3);  // 0.23 s: the blank, and the tag after it at once
  EXPECT_EQ(label->text(), "Hi [ff0000]");
  Frames(2);  // 0.3 s
  EXPECT_EQ(label->text(), "Hi [ff0000]y");
  EXPECT_TRUE(tw->IsActive());
  Frames(10);  // the closing tag comes with the "u"; "!" at 0.6 s
  EXPECT_EQ(label->text(), "Hi [ff0000]you[-]!");
  EXPECT_FALSE(tw->IsActive());
  EXPECT_EQ(finished, 1);
  Frames(10);
  EXPECT_EQ(finished, 1);
}

TEST_F(TypewriterTest, FinishShowsEverythingAndATapCanTellItIsDone) {
  const std::string text = "A long line of story";
  label->SetText(text);
  tw->ResetToBeginning();
  Frames(3);
  // After 0.1 s no more than the first few of the 20 characters can be out, so Finish still has
  // something to do.
  EXPECT_LT(label->text().size(), text.size());
  // The rest of the text appears and the report is made within the call, without waiting for a
  // frame.
  tw->Finish();
  EXPECT_EQ(label->text(), text);
  EXPECT_EQ(finished, 1);
  // Starting again takes the label's current text.
  label->SetText("Next");
  tw->ResetToBeginning();
  eng::Time::SetTimeScale(0);  // typing goes on during a pause
  // One second is plenty for four characters at 0.1 s each, even with the time scale at 0.
  Frames(30);
  EXPECT_EQ(label->text(), "Next");
  EXPECT_EQ(finished, 2);
}

}  // namespace
