// Typed notifications and subscription handles over the plain-name bus.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;

// Sends events through EventManager both by typed Event constant and by plain name, and checks
// that the two meet in one subscriber list. A typed Notify converts its arguments to the declared
// types and boxes them into EventArgs; a typed subscriber unboxes them and is skipped if they do
// not match. Each typed subscription lives as long as its Subscription handle. The bus is static,
// so the fixtures empty it before and after each test.
constexpr Event<uint16_t> kCount{"Test.Count"};
constexpr Event<int32_t, std::string, int32_t> kLogin{"Test.Login"};
// Parameters of type std::optional at the end may be left out of a Notify.
constexpr Event<bool, std::optional<int32_t>> kStrengthen{"Test.Strengthen"};
constexpr Event<> kPing{"Test.Ping"};

// What the compiler lets through a typed notify.
template <class E, class... Args>
concept CanNotify = requires(const E& e, Args... a) { EventManager::Notify(e, a...); };
static_assert(CanNotify<decltype(kCount), uint16_t>);
// Arguments need only be convertible: const char* becomes std::string and short becomes int32_t.
static_assert(CanNotify<decltype(kLogin), int, const char*, short>);
static_assert(!CanNotify<decltype(kLogin), int32_t, std::string>, "a required argument left out");
static_assert(!CanNotify<decltype(kCount), uint16_t, uint16_t>, "one argument too many");
static_assert(!CanNotify<decltype(kCount), std::string>, "an argument of another kind");
static_assert(CanNotify<decltype(kStrengthen), bool>, "only the optional tail left out");
static_assert(CanNotify<decltype(kCount), EventArgs>, "a boxed array: checked when it runs");

class TypedBus : public ::testing::Test {
 protected:
  TypedBus() { EventManager::UnsubscribeAll(); }
  ~TypedBus() override { EventManager::UnsubscribeAll(); }
  // Keeps the Error lines only, so a test can demand exactly one complaint or none.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
      if (l.level == eng::LogLevel::Error) out.push_back(l.text);
    return out;
  }
  eng::LogCapture log;
};

TEST_F(TypedBus, ATypedNotifyBoxesExactlyTheDeclaredTypes) {
  EventArgs seen;
  // Without a handler argument, Subscribe returns an object whose Handler receives the raw boxed
  // array, which lets a test see what was boxed.
  auto plain = EventManager::Subscribe(kLogin);
  plain->Handler([&](const EventArgs& args) { seen = args; });
  // Arguments of other types are converted to the declared ones before boxing.
  EventManager::Notify(kLogin, 1, "user", short{6});
  ASSERT_EQ(seen.size(), 3u);
  // any_cast needs the exact type, so the short 6 would throw here if it had not been converted to
  // int32_t.
  EXPECT_EQ(std::any_cast<int32_t>(seen[0]), 1);
  EXPECT_EQ(std::any_cast<std::string>(seen[1]), "user");
  EXPECT_EQ(std::any_cast<int32_t>(seen[2]), 6);
}

TEST_F(TypedBus, ATypedSubscriberReadsWhatAPlainNotifyBoxed) {
  std::vector<uint16_t> counts;
  Subscription sub = EventManager::Subscribe(kCount, [&](uint16_t n) { counts.push_back(n); });
  // By plain name nothing is converted, so the caller has to box a uint16_t itself; a bare 2 would
  // be boxed as int and refused. The typed call below can pass a plain 3.
  EventManager::Notify("Test.Count", {uint16_t{2}});
  EventManager::Notify(kCount, 3);
  EXPECT_THAT(counts, ElementsAre(2, 3));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TypedBus, AnOptionalTailMayBeLeftOut) {
  std::vector<std::pair<bool, std::optional<int32_t>>> seen;
  std::vector<size_t> sizes;
  auto plain = EventManager::Subscribe(kStrengthen);
  plain->Handler([&](const EventArgs& args) { sizes.push_back(args.size()); });
  Subscription typed =
      EventManager::Subscribe(kStrengthen, [&](bool ok, std::optional<int32_t> gain) { seen.emplace_back(ok, gain); });
  EventManager::Notify(kStrengthen, false);
  EventManager::Notify(kStrengthen, true, 7);
  // An empty optional at the end is left out of the array just like a missing argument, so the
  // sizes are 1, 2 and 1 and a plain listener cannot tell the two apart.
  EventManager::Notify(kStrengthen, false, std::optional<int32_t>{});
  EXPECT_THAT(sizes, ElementsAre(1u, 2u, 1u));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(false, std::optional<int32_t>{}));
  EXPECT_EQ(seen[1], std::make_pair(true, std::optional<int32_t>{7}));
  EXPECT_TRUE(Errors().empty());
}

struct WrongCase {
  const char* label;
  EventArgs args;
  // Part of the expected error text, the same for the typed and the plain-name path.
  const char* why;
};

class TypedBusWrongArgs : public TypedBus, public ::testing::WithParamInterface<WrongCase> {};

// The array is checked against the event's types before delivery, so even a plain subscriber,
// which would accept anything, is not called.
TEST_P(TypedBusWrongArgs, ABoxedNotifyOfATypedEventIsRefusedLoudly) {
  const WrongCase& c = GetParam();
  int plainCalls = 0;
  auto plain = EventManager::Subscribe(kLogin);
  plain->Handler([&](const EventArgs&) { ++plainCalls; });
  EventManager::Notify(kLogin, c.args);
  EXPECT_EQ(plainCalls, 0);
  ASSERT_THAT(Errors(), ElementsAre(::testing::HasSubstr(c.why)));
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr("\"Test.Login\""));
}

// A plain name carries no types, so Notify cannot check the array; the typed subscriber does it
// and logs the same reason instead of calling its handler.
TEST_P(TypedBusWrongArgs, ATypedSubscriberFedOtherTypesByNameIsNotCalled) {
  const WrongCase& c = GetParam();
  int typedCalls = 0;
  Subscription sub = EventManager::Subscribe(kLogin, [&](int32_t, const std::string&, int32_t) { ++typedCalls; });
  EventManager::Notify("Test.Login", c.args);
  EXPECT_EQ(typedCalls, 0);
  EXPECT_THAT(Errors(), ElementsAre(::testing::HasSubstr(c.why)));
}

// Arguments are numbered from 0, so argument 2 is the third. Types must match exactly: an int64_t
// of 6 is refused although the value would fit, and "u" is boxed as a char pointer, not as the
// std::string a typed Notify would make of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedBusWrongArgs,
    ::testing::Values(WrongCase{"TooFew", {int32_t{1}, std::string("u")}, "carries 2 arguments, expected 3"},
                      WrongCase{"TooMany",
                                {int32_t{1}, std::string("u"), int32_t{6}, int32_t{0}},
                                "carries 4 arguments, expected 3"},
                      WrongCase{"WrongType",
                                {int32_t{1}, std::string("u"), int64_t{6}},
                                "argument 2 is long, expected int"},
                      WrongCase{"TextAsCharPointer", {int32_t{1}, "u", int32_t{6}}, "argument 1 is char const*"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TypedBus, ASubscriptionEndsWithItsHandle) {
  int calls = 0;
  {
    Subscription sub = EventManager::Subscribe(kPing, [&] { ++calls; });
    EventManager::Notify(kPing);
    // The count is taken inside the scope; leaving it destroys the handle, so the Notify after it
    // reaches nobody.
    EXPECT_EQ(EventManager::SubscriberCount(kPing), 1u);
  }
  EventManager::Notify(kPing);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(EventManager::HasSubscribers(kPing));
}

TEST_F(TypedBus, AssigningOverAHandleEndsTheOldSubscription) {
  std::vector<std::string> calls;
  Subscription sub = EventManager::Subscribe(kPing, [&] { calls.push_back("old"); });
  // The new subscription is made before the assignment releases the old one, so only the new
  // handler may remain.
  sub = EventManager::Subscribe(kPing, [&] { calls.push_back("new"); });
  EventManager::Notify(kPing);
  // Moving hands the subscription over without ending it or doubling it, hence exactly one more
  // "new".
  Subscription moved = std::move(sub);
  EventManager::Notify(kPing);
  moved.Reset();
  // A second Reset on an empty handle must do nothing.
  moved.Reset();
  EventManager::Notify(kPing);
  EXPECT_THAT(calls, ElementsAre("new", "new"));
  EXPECT_FALSE(moved);
}

TEST_F(TypedBus, AHandleDroppedInsideANotifyStopsItsHandlerFromTheNextOn) {
  std::vector<std::string> calls;
  // Declared first because the handler below captures it by reference, though it is assigned only
  // afterwards.
  Subscription second;
  Subscription first = EventManager::Subscribe(kPing, [&] {
    calls.push_back("first");
    second.Reset();
  });
  second = EventManager::Subscribe(kPing, [&] { calls.push_back("second"); });
  Subscription self;
  self = EventManager::Subscribe(kPing, [&] {
    calls.push_back("self");
    // The handler has to stay alive until it returns, even though its subscription is already
    // gone.
    self.Reset();  // drops its own handler while it runs
  });
  EventManager::Notify(kPing);
  EventManager::Notify(kPing);
  // In the first round "second" is dropped before its turn and self runs once; in the second round
  // only "first" is left.
  EXPECT_THAT(calls, ElementsAre("first", "self", "first"));
}

// A restart from a handler empties the bus and then destroys owners whose
// handlers come later in the same notification.
TEST_F(TypedBus, AHandleDroppedAfterUnsubscribeAllInsideANotifyStopsItsHandlerToo) {
  std::vector<std::string> calls;
  Subscription later;
  Subscription first = EventManager::Subscribe(kPing, [&] {
    calls.push_back("first");
    // The notification under way goes on after the bus is emptied, so "kept" is still called. The
    // later handle is reset when its list is already gone, and that must still silence its
    // handler.
    EventManager::UnsubscribeAll();
    later.Reset();
  });
  later = EventManager::Subscribe(kPing, [&] { calls.push_back("later"); });
  Subscription kept = EventManager::Subscribe(kPing, [&] { calls.push_back("kept"); });
  EventManager::Notify(kPing);
  EXPECT_THAT(calls, ElementsAre("first", "kept"));
}

TEST_F(TypedBus, AHandleOutlivingUnsubscribeAllLeavesANewListAlone) {
  int calls = 0;
  Subscription old = EventManager::Subscribe(kPing, [] {});
  EventManager::UnsubscribeAll();
  Subscription fresh = EventManager::Subscribe(kPing, [&] { ++calls; });
  // The old handle may end only its own subscription. Removing by name or by position would take
  // out the fresh one, which now stands first under the same name.
  old.Reset();
  EventManager::Notify(kPing);
  EXPECT_EQ(calls, 1);
}

TEST(TypedEventNames, ReadAsTheirPlainNames) {
  // The bus matches on this exact text, trailing space included, and not on the constant's name.
  // Correcting the spelling here alone would cut off whoever uses the plain name.
  EXPECT_EQ(std::string(EventNames::LoginGame::GoogleLogin), "LoginGame.GoogleLogn ");
  const std::string_view view = EventNames::Net::ServerList;
  EXPECT_EQ(view, "Net.ServerList");
}

// A component bound by member: once destroyed its handler does nothing,
// though its memory (and the handle it holds) goes only at the next reclaim.
class Listener : public eng::Component {
 public:
  // Binds a member function through this, so the bus must check that the component is still alive
  // before it calls OnCount.
  void Awake() override { sub = EventManager::Subscribe(kCount, this, &Listener::OnCount); }
  void OnCount(uint16_t n) { seen.push_back(n); }
  std::vector<uint16_t> seen;
  // Held by the component, so the subscription ends when the component's memory is reclaimed, not
  // at the moment it is destroyed.
  Subscription sub;
};

class TypedBusOwner : public mftest::EngineTest {
 protected:
  TypedBusOwner() { EventManager::UnsubscribeAll(); }
  // Runs before the base fixture's destructor, so the bus is empty when the engine is torn down.
  ~TypedBusOwner() override { EventManager::UnsubscribeAll(); }
};

TEST_F(TypedBusOwner, ADestroyedComponentHearsNothingAndItsSubscriptionGoesWithIt) {
  eng::Object* obj = engine->CreateObject("listener");
  auto* l = obj->AddComponent<Listener>();
  EventManager::Notify(EventNames::Net::ServerList, 9);  // another name
  EventManager::Notify(kCount, 1);
  EXPECT_THAT(l->seen, ElementsAre(1));
  eng::DestroyImmediate(obj);
  EventManager::Notify(kCount, 2);  // before the memory is reclaimed
  EXPECT_THAT(l->seen, ElementsAre(1));
  // Still counted: destroying the object silences the handler, but the handle inside the component
  // has not been released yet.
  EXPECT_EQ(EventManager::SubscriberCount(kCount), 1u);
  // One frame reclaims the component, which destroys its handle and removes the subscription.
  Frames(1);
  EXPECT_FALSE(EventManager::HasSubscribers(kCount));
}

}  // namespace
