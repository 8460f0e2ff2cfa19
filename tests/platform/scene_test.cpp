// Scene loads, templates and object lookup.
#include <gmock/gmock.h>

#include "platform/template.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

namespace {

// The loads by number and the buildIndex checks below rely on this list's order: First is 0, Empty
// is 1 and Fight is 2.
class SceneTest : public mftest::EngineTest {
 protected:
  SceneTest() { engine->SetBuildList({{"First", ""}, {"Empty", ""}, {"Fight", ""}}); }
};

TEST_F(SceneTest, LoadDestroysAllButKeptObjects) {
  ExpectError("Scene with build index 7 is not in the build list");
  ExpectError("Scene 'Nowhere' is not in the build list");
  ASSERT_TRUE(engine->LoadScene(0));
  eng::Object* kept = engine->CreateObject("kept");
  eng::Object* keptChild = engine->CreateObject("child", kept);
  engine->DontDestroyOnLoad(keptChild);  // applies to the root
  engine->CreateObject("scene-only");
  ASSERT_TRUE(engine->LoadScene("Fight"));
  EXPECT_EQ(engine->ActiveScene().buildIndex, 2);
  EXPECT_EQ(engine->ActiveScene().name, "Fight");
  EXPECT_EQ(engine->FindObject("scene-only"), nullptr);
  // Comparing pointers shows that the kept tree survives the load as the same objects, not as
  // copies with equal names.
  EXPECT_EQ(engine->FindObject("kept"), kept);
  EXPECT_EQ(engine->FindObject("kept/child"), keptChild);
  // Index 7 lies outside 0 to 2 and the name is not listed. Both calls return false and leave
  // Fight active.
  EXPECT_FALSE(engine->LoadScene(7));
  EXPECT_FALSE(engine->LoadScene("Nowhere"));
  EXPECT_EQ(engine->ActiveScene().buildIndex, 2);
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrame) {
  engine->LoadScene(0);
  engine->CreateObject("old");
  // With 3 passed here, one frame gives some progress while the old scene stays whole; the swap
  // has happened after 1 + 2 = 3 frames.
  auto op = engine->LoadSceneAsync(1, 3);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(engine->ActiveScene().buildIndex, 0);
  Frames(1);
  EXPECT_FALSE(op->IsDone());
  EXPECT_GT(op->Progress(), 0.0f);
  EXPECT_NE(engine->FindObject("old"), nullptr);
  Frames(2);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(engine->ActiveScene().buildIndex, 1);
  EXPECT_EQ(engine->FindObject("old"), nullptr);
}

TEST_F(SceneTest, TimeSinceLevelLoadRestartsOnLoad) {
  engine->LoadScene(0);
  Frames(5, 0.1);
  EXPECT_NEAR(eng::Time::TimeSinceLevelLoad(), 0.5, 1e-9);
  engine->LoadScene(1);
  // Two frames of 0.1 s after the second load give 0.2 s; without the restart the reading would be
  // 0.7 s.
  Frames(2, 0.1);
  EXPECT_NEAR(eng::Time::TimeSinceLevelLoad(), 0.2, 1e-9);
}

TEST_F(SceneTest, SceneContentTemplateIsInstantiated) {
  mftest::TempDir assets;
  assets.Write("Resources/Scenes/Menu.json", R"({"name": "MenuRoot", "children": [{"name": "Panel"}]})");
  eng::Application::SetAssetsPath(assets.Str());
  // Replaces the fixture's list, so index 0 now means Menu. Its second string is the path below
  // Resources, without the .json ending.
  engine->SetBuildList({{"Menu", "Scenes/Menu"}});
  ASSERT_TRUE(engine->LoadScene(0));
  EXPECT_NE(engine->FindObject("MenuRoot/Panel"), nullptr);
}

class Tagged : public eng::Component {
 public:
  // A missing key gives 0. value() throws if fields is not a JSON object.
  void Configure(const nlohmann::json& fields) override { speed = fields.value("speed", 0); }
  void Awake() override {
    // Wake sees the whole tree: children exist already.
    sawChild = GetObject()->Find("Body/Head") != nullptr;
  }
  int speed = 0;
  // Starts false, so true proves both that Awake ran and that it found Body/Head below its own
  // object.
  bool sawChild = false;
};

TEST_F(SceneTest, TemplateBuildsTreeWithFieldsAndWakesAfterBuild) {
  // Must come before Instantiate, which needs the type string to be known; an unregistered one is
  // logged as an unknown component type.
  eng::ComponentRegistry::Register<Tagged>("Tagged");
  auto t = eng::Resources::ParseTemplate("Zombie", R"({
    "name": "Zombie", "tag": "Monster", "position": [1, 2, 3], "scale": [2, 2, 2],
    "components": [{"type": "Tagged", "fields": {"speed": 7}}],
    "children": [{"name": "Body", "position": [1, 0, 0],
                  "children": [{"name": "Head", "active": false, "components": [{"type": "Tagged"}]}]}]})");
  eng::Object* z = eng::Instantiate(*t);
  auto* tag = z->GetComponent<Tagged>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->speed, 7);
  EXPECT_TRUE(tag->sawChild);
  EXPECT_EQ(z->Tag(), "Monster");
  eng::Object* head = z->Find("Body/Head");
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->ActiveInHierarchy());
  // The search starts at the object itself, so the root's own component is returned ahead of
  // Head's.
  EXPECT_EQ(z->GetComponentInChildren<Tagged>(true), tag);
  // With true, inactive objects count too: the root and Head make 2. With false, Head drops out
  // and 1 is left.
  EXPECT_EQ(z->GetComponentsInChildren<Tagged>(true).size(), 2u);
  EXPECT_EQ(z->GetComponentsInChildren<Tagged>(false).size(), 1u);
  // Head's component has not woken: its object was inactive from the start.
  EXPECT_FALSE(head->GetComponent<Tagged>()->sawChild);
  EXPECT_EQ(engine->FindObjectsWithTag("Monster").size(), 1u);
  // World position: parent at (1,2,3) scaled 2, child local (1,0,0).
  const eng::Vec3 body = z->Find("Body")->transform().Position();
  // x is 1 + 2 * 1 = 3 and y is 2 + 2 * 0 = 2: the parent's scale applies to the local offset
  // before its position is added.
  EXPECT_FLOAT_EQ(body.x, 3.0f);
  EXPECT_FLOAT_EQ(body.y, 2.0f);
}

TEST_F(SceneTest, BadTemplatesAreReported) {
  ExpectError("Template not found: No/Such/Template");
  ExpectError("unknown component type 'NoSuchType'");
  // Malformed JSON and a template without a name both throw while parsing, before any object is
  // built.
  EXPECT_THROW(eng::Resources::ParseTemplate("bad", "{ not json"), std::runtime_error);
  EXPECT_THROW(eng::Resources::ParseTemplate("bad", R"({"children": []})"), std::runtime_error);
  // A missing template is logged and yields null instead of throwing, so callers that instantiate
  // by path must check the result.
  EXPECT_EQ(eng::Instantiate(std::string("No/Such/Template")), nullptr);
  EXPECT_TRUE(log->Contains("Template not found: No/Such/Template"));
  // An unknown component type does not stop the parse, and Instantiate still returns the object.
  auto t = eng::Resources::ParseTemplate("odd", R"({"name": "odd", "components": [{"type": "NoSuchType"}]})");
  eng::Object* o = eng::Instantiate(*t);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(log->Contains("unknown component type 'NoSuchType'"));
}

TEST_F(SceneTest, FindByPathAndReparent) {
  ExpectError("cannot parent an object under its own descendant");
  eng::Object* root = engine->CreateObject("UI_Root");
  eng::Object* a = engine->CreateObject("Anchor_Center", root);
  eng::Object* b = engine->CreateObject("BT_Start", a);
  // Find takes a path that starts below the object, while FindObject starts at a root's name or
  // takes a bare name at any depth.
  EXPECT_EQ(root->Find("Anchor_Center/BT_Start"), b);
  EXPECT_EQ(engine->FindObject("UI_Root/Anchor_Center/BT_Start"), b);
  EXPECT_EQ(engine->FindObject("BT_Start"), b);
  EXPECT_EQ(root->Find("Anchor_Center/Missing"), nullptr);
  a->SetActive(false);
  EXPECT_EQ(engine->FindObject("BT_Start"), nullptr);  // only active objects are found
  EXPECT_EQ(root->Find("Anchor_Center/BT_Start"), b);  // relative paths see inactive ones
  // Leaving the inactive parent is enough to make it active in the hierarchy again, with no
  // SetActive call on it. It joins after Anchor_Center, hence index 1.
  b->SetParent(root);
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_EQ(root->ChildCount(), 2u);
  EXPECT_EQ(root->Child(1), b);
  root->SetParent(b);  // cycle refused
  EXPECT_EQ(root->Parent(), nullptr);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldOrTheLocalPositionAsAsked) {
  struct Case {
    bool worldPositionStays;
    eng::Vec3 local;  // under the new parent, which sits at (10, 0, 0) scaled by 2
  };
  const Case cases[] = {{true, {-4, 1.5f, 0}}, {false, {2, 3, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worldPositionStays);
    eng::Object* from = engine->CreateObject("from");
    from->transform().localPosition = {0, 0, 0};
    eng::Object* to = engine->CreateObject("to");
    to->transform().localPosition = {10, 0, 0};
    to->transform().localScale = {2, 2, 2};
    eng::Object* o = engine->CreateObject("o", from);
    o->transform().localPosition = {2, 3, 0};
    o->SetParent(to, c.worldPositionStays);
    EXPECT_NEAR(o->transform().localPosition.x, c.local.x, 1e-4);
    EXPECT_NEAR(o->transform().localPosition.y, c.local.y, 1e-4);
    engine->DestroyImmediate(from);
    engine->DestroyImmediate(to);
  }
}

}  // namespace
