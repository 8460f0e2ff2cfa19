// Handlers bound to a member of a component that may go before its delegate.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/event.h"
#include "platform/weak_bind.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;

// Each method appends a line to calls, so a test can check which handlers ran, in what order and
// with what arguments. The methods differ in their parameters to exercise the argument adapting
// done by WeakBind.
class Listener : public eng::Component {
 public:
  void Ping() { calls.push_back("ping"); }
  void Clicked(eng::Object* go) { calls.push_back("clicked " + (go ? go->Name() : std::string("null"))); }
  void Pair(int n, const std::string& s) { calls.push_back(std::to_string(n) + " " + s); }
  // Destroys its own object from inside the call, as a close button does.
  void CloseSelf() {
    // The entry is written before the destruction, while the component is still alive.
    calls.push_back("close");
    eng::DestroyImmediate(GetObject());
  }
  std::vector<std::string> calls;
};

class WeakBindTest : public mftest::EngineTest {
 protected:
  WeakBindTest() {
    button = engine->CreateObject("Button");
    listener = engine->CreateObject("Screen")->AddComponent<Listener>();
  }
  eng::Object* button = nullptr;
  Listener* listener = nullptr;
};

TEST_F(WeakBindTest, PassesWhatTheMethodTakesAndDropsArgumentsOfAMethodThatTakesNone) {
  eng::ui::Event<eng::Object*> onClick;
  onClick.Add(eng::WeakBind(listener, &Listener::Clicked));
  onClick.Add(eng::WeakBind(listener, &Listener::Ping));
  // The wrapper's signature need not match the method exactly: the std::string passed by value
  // here binds to Pair's const reference.
  std::function<void(int, std::string)> pair = eng::WeakBind(listener, &Listener::Pair);
  std::function<void()> done = eng::WeakBind(listener, &Listener::Ping);
  onClick(button);
  pair(7, "seven");
  done();
  EXPECT_THAT(listener->calls, ElementsAre("clicked Button", "ping", "7 seven", "ping"));
}

TEST_F(WeakBindTest, NothingHappensOnceTheOwnerIsDestroyedBeforeOrAfterItsMemoryIsReclaimed) {
  eng::ui::Event<eng::Object*> onClick;
  onClick.Add(eng::WeakBind(listener, &Listener::Clicked));
  std::function<void()> done = eng::WeakBind(listener, &Listener::Ping);
  // The address is taken while the component is alive, so the check after DestroyImmediate need
  // not go through listener. It stays readable only until the frame below reclaims the memory.
  const std::vector<std::string>* calls = &listener->calls;
  eng::DestroyImmediate(listener->GetObject());
  onClick(button);
  done();
  EXPECT_TRUE(calls->empty()) << "destroyed, memory still there";
  // From here neither calls nor listener may be read, so the rest of the test can only check that
  // the late calls logged nothing.
  Frames(1);  // reclaimed
  onClick(button);
  done();
  EXPECT_TRUE(log->Lines().empty());
}

TEST_F(WeakBindTest, AHandlerMayDestroyItsOwnerAndTheNextCallDoesNothing) {
  eng::ui::Event<> onChange;
  onChange.Add(eng::WeakBind(listener, &Listener::CloseSelf));
  onChange();
  EXPECT_THAT(listener->calls, ElementsAre("close"));
  // The bound owner was destroyed by the first call, so a second "close" entry would mean that the
  // handler still ran on a destroyed component.
  onChange();
  EXPECT_THAT(listener->calls, ElementsAre("close")) << "read before the memory goes at the frame's end";
  Frames(1);
  onChange();
  EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
