// Callback order of components across instantiate, deactivate, reactivate
// and destroy, including objects created and destroyed mid-phase.
#include <gmock/gmock.h>

#include "platform/template.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

using ::testing::ElementsAre;
using mftest::Journal;
using mftest::Recorder;

namespace {

// The recorders write entries of the form "label.Callback" into one shared journal. A test
// alternates Frames with Take, so each expected list holds just what ran since the previous Take.
class LifecycleTest : public mftest::EngineTest {
 protected:
  // The engine's shutdown still journals, so it must go before the journal.
  ~LifecycleTest() override { engine.reset(); }
  // The label serves both as object name and as entry prefix. On an active object the wake and
  // enable entries are already in the journal when this returns.
  Recorder* Add(const std::string& label, eng::Object* parent = nullptr) {
    eng::Object* o = engine->CreateObject(label, parent);
    return o->AddComponent<Recorder>(&journal, label);
  }
  // Swapping with an empty local leaves the member empty, so entries are not seen twice.
  Journal Take() {
    Journal out;
    out.swap(journal);
    return out;
  }
  // Recorders keep its address. Members of this class die before those of the base, where the
  // engine lives, hence the explicit reset in the destructor.
  Journal journal;
};

TEST_F(LifecycleTest, FullLifeInFrameOrder) {
  engine->clock().fixedDeltaTime = 1.0 / 30.0;  // one physics step per frame
  Recorder* a = Add("a");
  EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable"));  // wake runs inside the add

  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));

  a->GetObject()->SetActive(false);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a.OnDisable"));

  a->GetObject()->SetActive(true);
  Frames(1);
  // No second wake or start on reactivation.
  EXPECT_THAT(Take(), ElementsAre("a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"));

  engine->Destroy(a->GetObject());
  EXPECT_TRUE(Take().empty());  // deferred to the end of the frame
  // The object still gets this whole frame; its disable and destroy callbacks follow the last
  // LateUpdate.
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
  Frames(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  // The parent carries no recorder, so the journal shows the child alone.
  eng::Object* parent = engine->CreateObject("parent");
  parent->SetActive(false);
  Add("child", parent);
  EXPECT_TRUE(Take().empty());
  Frames(1);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  // No frame runs between the activation and this check: the wake happens inside SetActive and
  // reaches down to the child.
  EXPECT_THAT(Take(), ElementsAre("child.Awake", "child.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentWakesButDoesNotStartOrUpdate) {
  eng::Object* o = engine->CreateObject("o");
  // Built by hand because it must be disabled before it is attached; Add would already have
  // enabled it.
  auto owned = std::make_unique<Recorder>(&journal, "c");
  owned->SetEnabled(false);
  auto* c = static_cast<Recorder*>(o->AttachComponent(std::move(owned)));
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("c.Awake"));
  c->SetEnabled(true);
  engine->clock().fixedDeltaTime = 0;  // no physics in this case
  Frames(1);
  // Start was held back during the two disabled frames and comes in the first enabled one, ahead
  // of Update.
  EXPECT_THAT(Take(), ElementsAre("c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateJoinsNextFrame) {
  engine->clock().fixedDeltaTime = 0;
  Recorder* a = Add("a");
  Frames(1);
  Take();
  // The hook serves a single call: the second frame below has another a.Update but no further
  // b.Awake.
  a->On("Update", [&] { Add("b"); });
  Frames(1);
  // b wakes in the middle of a's Update yet gets neither Update nor LateUpdate in this frame.
  EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"));
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ObjectDestroyedMidPhaseGetsNoLaterCallbacks) {
  engine->clock().fixedDeltaTime = 0;
  Recorder* a = Add("a");
  Recorder* b = Add("b");
  Recorder* c = Add("c");
  Frames(1);
  Take();
  // a destroys b (later in the same phase) at once, and itself at the end of frame.
  a->On("Update", [&] {
    engine->DestroyImmediate(b->GetObject());
    engine->Destroy(a->GetObject());
  });
  Frames(1);
  // b loses its Update although the phase had already begun, and c is not skipped by the removal.
  // a, only marked for destruction, still gets its LateUpdate.
  EXPECT_THAT(Take(), ElementsAre("a.Update", "b.OnDisable", "b.OnDestroy", "c.Update", "a.LateUpdate",
                                  "c.LateUpdate", "a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(engine->LiveObjectCount(), 1u);
  (void)c;
}

TEST_F(LifecycleTest, DestroyParentDestroysChildren) {
  eng::Object* root = engine->CreateObject("root");
  Recorder* r = root->AddComponent<Recorder>(&journal, "root");
  Add("kid", root);
  Take();
  engine->DestroyImmediate(root);
  // The parent finishes both of its callbacks before the child gets its first.
  EXPECT_THAT(Take(), ElementsAre("root.OnDisable", "root.OnDestroy", "kid.OnDisable", "kid.OnDestroy"));
  EXPECT_EQ(engine->FindObject("root"), nullptr);
  EXPECT_EQ(engine->LiveObjectCount(), 0u);
  (void)r;
}

// The registered factory captures nothing and reaches the journal and the counter through these
// globals, so both must be set before a template is instantiated.
Journal* g_holderJournal = nullptr;
int g_holderCount = 0;

TEST_F(LifecycleTest, DestroyAtOnceFromOwnCallbackThenReplace) {
  // The restart path: a component's callback destroys its own holder at once
  // and builds a replacement from a template before returning.
  g_holderJournal = &journal;
  eng::ComponentRegistry::Register("HolderPart", [] {
    // Labels number the parts in order of creation: 1 and 2 are the first root and its child, 3
    // and 4 the replacement's.
    return std::make_unique<Recorder>(g_holderJournal, "holder" + std::to_string(++g_holderCount));
  });
  auto tmpl = eng::Resources::ParseTemplate(
      "Holder", R"({"name": "Holder", "components": [{"type": "HolderPart"}],
                    "children": [{"name": "Part", "components": [{"type": "HolderPart"}]}]})");
  // Reset after the parse, so the numbering starts at holder1 whatever parsing may have created.
  g_holderCount = 0;
  eng::Object* holder = eng::Instantiate(*tmpl);
  EXPECT_THAT(Take(), ElementsAre("holder1.Awake", "holder1.OnEnable", "holder2.Awake", "holder2.OnEnable"));
  auto* first = holder->GetComponent<Recorder>();
  // The raw pointer cannot tell that its object is gone; the weak one turns false.
  eng::Weak<eng::Object> oldHolder(holder);
  eng::Object* fresh = nullptr;
  first->On("Update", [&] {
    engine->DestroyImmediate(holder);
    EXPECT_FALSE(oldHolder);
    EXPECT_EQ(engine->FindObject("Holder"), nullptr);
    fresh = eng::Instantiate(*tmpl);
    // Awake before Instantiate returns.
    EXPECT_EQ(journal.back(), "holder4.OnEnable");
    // The old component's memory stays valid while its callback unwinds.
    first->label_ = "old";
  });
  engine->clock().fixedDeltaTime = 0;
  Frames(1);
  // holder2 has started but is destroyed before its Update, holder1 gets no LateUpdate, and the
  // new parts wait for the next frame to start.
  EXPECT_THAT(Take(), ElementsAre("holder1.Start", "holder2.Start", "holder1.Update", "holder1.OnDisable",
                                  "holder1.OnDestroy", "holder2.OnDisable", "holder2.OnDestroy",
                                  "holder3.Awake", "holder3.OnEnable", "holder4.Awake", "holder4.OnEnable"));
  ASSERT_NE(fresh, nullptr);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("holder3.Start", "holder4.Start", "holder3.Update", "holder4.Update",
                                  "holder3.LateUpdate", "holder4.LateUpdate"));
  EXPECT_EQ(engine->FindObject("Holder"), fresh);
  // The new root and its "Part" child; the old pair no longer counts.
  EXPECT_EQ(engine->LiveObjectCount(), 2u);
}

TEST_F(LifecycleTest, ComponentRemovedAloneKeepsObject) {
  Recorder* a = Add("a");
  eng::Object* o = a->GetObject();
  Take();
  engine->DestroyImmediate(a);
  EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  Frames(1);
  EXPECT_TRUE(o->Alive());
}

TEST_F(LifecycleTest, PauseAndResumeReachActiveComponents) {
  Recorder* a = Add("a");
  Recorder* b = Add("b");
  // Its OnDisable entry is dropped by the Take below, so b would show up later only if pause
  // reached inactive objects.
  b->GetObject()->SetActive(false);
  Take();
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  EXPECT_THAT(Take(), ElementsAre("a.Pause", "a.Resume"));
  (void)a;
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
  ExpectError("boom");
  engine->clock().fixedDeltaTime = 0;
  Recorder* a = Add("a");
  Add("b");
  Frames(1);
  Take();
  // The recorder journals the call before it runs the hook, so a.Update appears despite the throw.
  a->On("Update", [] { throw std::runtime_error("boom"); });
  Frames(1);
  // The throw costs a only the rest of that one callback: b still updates, and a gets its
  // LateUpdate in the same frame.
  EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
  EXPECT_TRUE(log->Contains("boom"));
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
  Recorder* a = Add("a");
  a->recordFrames = false;
  engine->Destroy(a->GetObject(), 0.5);
  // Four frames of 0.1 make 0.4, short of the 0.5 delay. The ten frames at scale 0 add no time,
  // and the last frame at scale 1 reaches 0.5.
  Frames(4, 0.1);
  EXPECT_TRUE(a->GetObject()->Alive());
  eng::Time::SetTimeScale(0);
  Frames(10, 0.1);
  EXPECT_TRUE(a->GetObject()->Alive());
  eng::Time::SetTimeScale(1);
  // Taken before the final frame, because a itself goes away with its object and could not be
  // asked afterwards.
  eng::Weak<eng::Object> w(a->GetObject());
  Frames(1, 0.1);
  EXPECT_FALSE(w);
}

}  // namespace
