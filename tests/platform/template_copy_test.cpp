// Builds of one template node: a type that copies its configured instance
// reads the node's fields once, and every build still gets a component of
// its own, unwoken, with the fields as the template gives them.
#include <gmock/gmock.h>

#include <stdexcept>

#include "platform/template.h"
#include "support/EngineFixture.h"

namespace {

int g_made = 0;        // constructions through the factory
int g_configured = 0;  // Configure calls

struct Counted : eng::Component {
  using ConfiguredCopy = Counted;
  Counted() { ++g_made; }
  Counted(const Counted&) = default;
  void Configure(const nlohmann::json& fields) override {
    ++g_configured;
    if (fields.value("bad", false)) throw std::runtime_error("bad on purpose");
    label = fields.value("label", std::string());
    if (fields.contains("enabled")) SetEnabled(fields.at("enabled").get<bool>());
  }
  void Awake() override { ++awakes; }
  std::string label;
  int awakes = 0;
};
// Inherits the promise's name but not the promise: built by configuring.
struct DerivedCounted : Counted {};
// Copyable, but makes no promise.
struct PlainCounted : eng::Component {
  PlainCounted() { ++g_made; }
  void Configure(const nlohmann::json& fields) override {
    ++g_configured;
    label = fields.value("label", std::string());
  }
  std::string label;
};

static_assert(eng::CopiesConfigured<Counted>);
static_assert(!eng::CopiesConfigured<DerivedCounted>);
static_assert(!eng::CopiesConfigured<PlainCounted>);

class TemplateCopyTest : public mftest::EngineTest {
 protected:
  TemplateCopyTest() {
    eng::ComponentRegistry::Register<Counted>("Counted");
    eng::ComponentRegistry::Register<DerivedCounted>("DerivedCounted");
    eng::ComponentRegistry::Register<PlainCounted>("PlainCounted");
    g_made = g_configured = 0;
  }
  static std::shared_ptr<const eng::Template> Parse(const std::string& type, const std::string& fields) {
    return eng::Resources::ParseTemplate(
        "Copies", R"({"name": "Root", "children": [{"name": "Part", "components": [{"type": ")" + type +
                      R"(", "fields": )" + fields + "}]}]}");
  }
};

TEST_F(TemplateCopyTest, FieldsAreReadOncePerNodeOnlyForTypesThatPromise) {
  struct Case {
    const char* type;
    int configuredOnRead;
    int configuredAfterThreeBuilds;
  };
  const Case cases[] = {{"Counted", 1, 1}, {"DerivedCounted", 0, 3}, {"PlainCounted", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    g_made = g_configured = 0;
    auto t = Parse(c.type, R"({"label": "from the node"})");
    // Read ahead, so the first build (a screen's first open) reads no fields either.
    EXPECT_EQ(g_configured, c.configuredOnRead);
    for (int i = 0; i < 3; ++i) eng::Instantiate(*t);
    EXPECT_EQ(g_configured, c.configuredAfterThreeBuilds);
    // One made per build, and for a copying type one more that stays with the node.
    EXPECT_EQ(g_made, c.configuredAfterThreeBuilds == 1 ? 1 : 3);
  }
}

TEST_F(TemplateCopyTest, EachBuildGetsItsOwnUnwokenComponentWithTheTemplatesFields) {
  auto t = Parse("Counted", R"({"label": "from the node", "enabled": false})");
  eng::Object* first = eng::Instantiate(*t);
  auto* a = first->Find("Part")->GetComponent<Counted>();
  ASSERT_NE(a, nullptr);
  // State set after a build stays with that build.
  a->label = "changed";
  a->SetEnabled(true);
  eng::Object* second = eng::Instantiate(*t);
  auto* b = second->Find("Part")->GetComponent<Counted>();
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->label, "from the node");
  EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(b->GetObject(), second->Find("Part"));
  // Woken as any built component, once each; a disabled one is not enabled.
  EXPECT_EQ(a->awakes, 1);
  EXPECT_EQ(b->awakes, 1);
  EXPECT_FALSE(b->IsActiveAndEnabled());
  // Lives apart: destroying one leaves the other alive.
  eng::Weak<Counted> wa(a), wb(b);
  engine->DestroyImmediate(first);
  EXPECT_FALSE(wa);
  EXPECT_TRUE(wb);
  EXPECT_EQ(g_configured, 1);
}

// A wake walks a copy of each list, kept on the stack when short: counts
// either side of that bound all wake, each component once.
TEST_F(TemplateCopyTest, EveryComponentAndChildOfABuildWakesWhateverTheirCount) {
  for (int count : {3, 4, 5, 7, 8, 9}) {
    SCOPED_TRACE(count);
    std::string components, children;
    for (int i = 0; i < count; ++i) {
      components += std::string(i ? "," : "") + R"({"type": "Counted", "fields": {}})";
      children += std::string(i ? "," : "") + R"({"name": "Child", "components": [{"type": "Counted", "fields": {}}]})";
    }
    auto t = eng::Resources::ParseTemplate(
        "Wakes", R"({"name": "Root", "components": [)" + components + R"(], "children": [)" + children + "]}");
    eng::Object* root = eng::Instantiate(*t);
    ASSERT_EQ(root->ChildCount(), static_cast<size_t>(count));
    std::vector<Counted*> all = root->GetComponents<Counted>();
    for (size_t i = 0; i < root->ChildCount(); ++i) all.push_back(root->Child(i)->GetComponent<Counted>());
    ASSERT_EQ(all.size(), static_cast<size_t>(2 * count));
    for (const Counted* c : all) EXPECT_EQ(c->awakes, 1);
  }
}

TEST_F(TemplateCopyTest, FieldsThatDoNotReadAreLoggedAtEveryBuild) {
  ExpectError("bad fields of 'Counted' on 'Part'", 3);
  auto t = Parse("Counted", R"({"bad": true})");
  for (int i = 0; i < 3; ++i) EXPECT_NE(eng::Instantiate(*t)->Find("Part")->GetComponent<Counted>(), nullptr);
}

TEST_F(TemplateCopyTest, ARegistrationAnewIsSeenByTheNextBuild) {
  auto t = Parse("Counted", R"({"label": "x"})");
  eng::Instantiate(*t);
  eng::ComponentRegistry::Register<PlainCounted>("Counted");
  eng::Object* again = eng::Instantiate(*t);
  auto* plain = again->Find("Part")->GetComponent<PlainCounted>();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->label, "x");
  EXPECT_EQ(again->Find("Part")->GetComponent<Counted>(), nullptr);
  eng::ComponentRegistry::Register<Counted>("Counted");
  EXPECT_NE(eng::Instantiate(*t)->Find("Part")->GetComponent<Counted>(), nullptr);
  EXPECT_EQ(g_configured, 3);  // the first copy, the plain one, the copy after the return
}

TEST_F(TemplateCopyTest, AWatchTakenAfterDestructionReadsNull) {
  // Nothing asked for the object's token before it ended.
  eng::Object* o = engine->CreateObject("o");
  auto* c = o->AddComponent<PlainCounted>();
  engine->DestroyImmediate(o);  // memory stays until the frame ends
  EXPECT_FALSE(o->Alive());
  EXPECT_FALSE(c->Alive());
  EXPECT_FALSE(eng::Weak<eng::Object>(o));
  EXPECT_FALSE(eng::Weak<PlainCounted>(c));
  EXPECT_TRUE(o->Token().expired());
}

}  // namespace
