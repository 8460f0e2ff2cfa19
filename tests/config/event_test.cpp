// Random-event scripts.
#include <gtest/gtest.h>

#include "config/EvtConfig.h"
#include "support/HolderFixture.h"

namespace {

// Loads random-event scripts from XML and checks the node map each one becomes. A test either
// reads the sample pack as it stands or calls UseAssets and writes its own scripts through Script,
// then gets them by name from the shared tables. The tables register whichever script was loaded
// last under one key, so several tests look at both the returned object and the registry.
class EventTest : public mftest::HolderTest {
 protected:
  void Script(const std::string& name, const std::string& xml) { assets.Write("Config/Event/" + name + ".xml", xml); }
};

TEST_F(EventTest, SamplePackScriptHasEveryNodeKind) {
  auto script = tables->GetEventConfig("1");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->_dictEvtObject.size(), 4u);
  EXPECT_EQ(script->GetConfigElementByID(1)->NodeType, ENodeType::Desc);
  const NodeObject* options = script->GetConfigElementByID(2);
  EXPECT_EQ(options->NodeType, ENodeType::Options);
  EXPECT_EQ(options->Options.size(), 2u);
  // Find gives a pointer to an optional text: the first star reaches the optional, the second the
  // text. An option can thus exist without a text.
  EXPECT_EQ(**options->Options.Find(2), "Leave it and move on");
  EXPECT_EQ(*script->GetConfigElementByID(3)->Drops, "3,50,1;4,30,1_10000_1");
  EXPECT_EQ(script->GetConfigElementByID(9), nullptr);
}

TEST_F(EventTest, KindComesFromTheFirstChildOnly) {
  UseAssets();
  // Node 1 has Desc first, so its Options are not read. Node 2 holds id 1 twice under different
  // element names, and the later text wins. Node 5 starts with an unknown element, so the Desc
  // after it does not count.
  Script("5",
         "<Event>"
         "<N Id=\"1\"><Desc Content=\"hello\"/><Options><O Id=\"1\" Content=\"x\"/></Options></N>"
         "<N Id=\"2\"><Options><O Id=\"1\" Content=\"first\"/><Opt Id=\"1\" Content=\"second\"/><O Id=\"2\"/></Options></N>"
         "<N Id=\"3\"><Desc/></N>"
         "<N Id=\"4\"/>"
         "<N Id=\"5\"><Other/><Desc Content=\"ignored\"/></N>"
         "</Event>");
  auto s = tables->GetEventConfig("5");
  EXPECT_EQ(s->GetConfigElementByID(1)->NodeType, ENodeType::Desc);
  EXPECT_TRUE(s->GetConfigElementByID(1)->Options.empty());
  EXPECT_EQ(**s->GetConfigElementByID(2)->Options.Find(1), "second");
  // Option 2 has no Content: the entry is there, but its text has no value.
  EXPECT_FALSE(s->GetConfigElementByID(2)->Options.Find(2)->has_value());
  EXPECT_FALSE(s->GetConfigElementByID(3)->Content.has_value());  // null, not empty
  EXPECT_EQ(s->GetConfigElementByID(4)->NodeType, ENodeType::None);
  // Without a child the content is an empty text, unlike node 3, whose Desc lacks the attribute
  // and leaves no value.
  EXPECT_EQ(*s->GetConfigElementByID(4)->Content, "");
  EXPECT_EQ(s->GetConfigElementByID(5)->NodeType, ENodeType::None);
}

TEST_F(EventTest, LoadingAnotherScriptReplacesTheRegisteredOne) {
  UseAssets();
  Script("A", "<Event><N Id=\"1\"><Desc Content=\"a\"/></N></Event>");
  Script("B", "<Event><N Id=\"2\"><Desc Content=\"b\"/></N></Event>");
  auto a = tables->GetEventConfig("A");
  auto b = tables->GetEventConfig("B");
  EXPECT_NE(a, b);
  EXPECT_EQ(*a->GetConfigElementByID(1)->Content, "a");  // still usable
  EXPECT_EQ(tables->_mSystemConfig._configs.at("EvtConfig"), b);
  // Holding a keeps the first object alive, so the new one cannot reuse its address and the
  // comparison means something.
  EXPECT_NE(tables->GetEventConfig("A"), a);  // read again, a new object
}

TEST_F(EventTest, FailuresByCase) {
  ExpectError("Load Event/missing error:");
  UseAssets();
  Script("items", "<Items><N Id=\"1\"/></Items>");
  Script("empty", "<Event/>");
  Script("badid", "<Event><N Id=\"1\"/><N Id=\"x\"/><N Id=\"3\"/></Event>");
  Script("badoption", "<Event><N Id=\"1\"><Options><O Content=\"no id\"/></Options></N></Event>");
  // A different root element and a root without nodes both give a script with no nodes, not an
  // error.
  for (const char* name : {"items", "empty"}) {
    auto s = tables->GetEventConfig(name);
    ASSERT_TRUE(s) << name;
    EXPECT_TRUE(s->_dictEvtObject.empty());
  }
  EXPECT_THROW(tables->GetEventConfig("badid"), ConfigError);
  // Node 1 was stored before the id x threw, and node 3 was never reached, so the registered
  // script holds one node.
  EXPECT_EQ(std::static_pointer_cast<EvtConfig>(tables->_mSystemConfig._configs.at("EvtConfig"))->_dictEvtObject.size(),
            1u);
  EXPECT_THROW(tables->GetEventConfig("badoption"), ConfigError);
  EXPECT_THROW(tables->GetEventConfig("missing"), ConfigError);
  EXPECT_TRUE(log->Contains("Load Event/missing error:"));
  EXPECT_TRUE(tables->_mSystemConfig._configs.count("EvtConfig"));
}

}  // namespace
