// The pre-battle screen on its real template, after a real login over
// loopback: what the scripted game server reads off the wire when the player
// switches formations, presses Fight or closes the screen; what the server's
// answers (the stage, a refusal, the ranking, the endless refresh) do to it.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/MonsterManager.h"
#include "battle/units/Helicopter.h"
#include "battle/units/SignalPlane.h"
#include "battle/FightHooks.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "config/Language.h"
#include "net/GSNetMgr.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"
#include "support/LoginFlowFixture.h"
#include "support/MapFixture.h"
#include "support/MapServicesFake.h"
#include "support/MessageLayer.h"
#include "support/StagePlans.h"
#include "ui/battle/PreBattleHooks.h"
#include "ui/battle/SPUI_Unlimited.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Gamble.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "world/GambleManager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ids with fixed roles: StageByPoint expects kSecondary's map-area row to be wild and kMain's not,
// and the rank button test reads the name from kSecondary's row. Another id here changes those
// expected values.
constexpr int32_t kMain = 3000001;
constexpr int32_t kSecondary = 3000003;
constexpr int32_t kPlaza = 3000016;
// Request ids as the client sends them. The answers carry other ids: 16426 for kStart, 16442 for
// kReset and 16530 for kRankMy.
constexpr uint16_t kSetFormation = 28;
constexpr uint16_t kStart = 29;
constexpr uint16_t kReset = 48;
constexpr uint16_t kSetIndex = 109;
constexpr uint16_t kRankMy = 131;
// A request with no reply and no effect: once the server has read it, every
// request queued before it has arrived too.
constexpr uint16_t kSentinel = 33;
// The second SetUp gives the time manager as the login time. Endless tests place StartSafeTime
// relative to it: 3597 s earlier with 3600 s in all leaves 3 s.
constexpr uint64_t kServerNow = 1700000000;

// The ranking screen of a point, standing in until it is built.
class ProbeRank : public UI_Logic, public IResPointRankView {
 public:
  // The same name as the bare UI_ResPointRank.json template that SetUp writes when the assets have
  // none.
  static constexpr const char* ClassName = "UI_ResPointRank";
  void InitializeUI() override {}
  void SetResPointName(const std::string& name, int32_t id) override {
    mftest::Opened().push_back("UI_ResPointRank " + name + " " + std::to_string(id));
  }
};

// The tutorial as the battle sees it, counting its steps.
class StepCounter : public IBattleWorld {
 public:
  // The step is fixed and the setter drops what it is given, so what a test sees of the tutorial's
  // progress is the count in `next`.
  int32_t GuidanceStep() const override { return 100808; }
  void GuidanceStep(int32_t) override {}
  void NextGuidance() override { ++next; }
  void BranchGuidance(int32_t, int32_t, eng::Object*) override {}
  void AddBettor(int32_t) override {}
  void AddDropTallies(int32_t, int32_t, int32_t) override {}
  void AccountGamble(int32_t) override {}
  int next = 0;
};

// Logs in against the scripted server before each test body. The body then fills PlayerData with
// Mercenary, Point and Teams, opens the screen and drives it by touch. Answer runs on the server's
// reader thread at the same time, so a request's effect has to be waited for with Until or Flush
// before it is checked.
class PreBattleTest : public mftest::LoginFlowTest {
 protected:
  // How the server answers the battle-start request.
  enum class StartAnswer { Stage, Refuse, Nothing };

  // The handler is in place before SetUp logs in, so no request can arrive ahead of it. It
  // captures `this`, so the fixture has to outlive any answer under way; AnswerOnTheFixture at the
  // end of the file checks that.
  PreBattleTest() : driver(*engine) {
    game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) { Answer(c, f); });
  }

  void SetUp() override {
    fs::copy(std::string(MF_ASSETS_DIR), assets.Path(), fs::copy_options::recursive);
    // Screens this one opens whose templates other work ships: stand-ins until then.
    for (const char* name : {"UI_Fight", "UI_Gamble", "UI_ResPointRank"}) {
      const std::string path = std::string("Resources/UI/UIPerfab/") + name + ".json";
      if (!fs::exists(assets.Path() / path)) assets.Write(path, std::string(R"({"name": ")") + name + "\"}");
    }
    eng::Application::SetAssetsPath(assets.Str());
    auto wall = std::make_unique<mftest::FakeWallClock>();
    // Ownership goes to the engine with the move below; wall_ just borrows the clock, so the
    // pointer has to be taken first.
    wall_ = wall.get();
    eng::WallClock::SetSource(std::move(wall));
    // The fight scene replaces the scene; the managers stay, as on the device.
    engine->SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
    eng::DontDestroyOnLoad(holder);
    Globals::MSoundManager = holder->AddComponent<SoundManager>();
    Globals::MScenesManager = holder->AddComponent<ScenesManager>();
    Globals::MGambleManager = holder->AddComponent<GambleManager>();
    LogInWith(std::vector<ByteVec>{});
    // LogInWith reports trouble as test failures. Turning them into a fatal one here makes
    // GoogleTest skip the test body, which would otherwise run without a login.
    ASSERT_FALSE(HasFailure());
    // Set after the login so that the safe-time tests count from a known second, whatever the
    // login left there.
    Globals::MTimeManager->SetLoginTime(kServerNow);
    // The list is shared between tests, and the ranking test compares it whole, so entries from
    // before the body must go.
    mftest::Opened().clear();
  }

  // BattleManager is a singleton and the wall clock source is global, so both outlive the fixture.
  // A stage, account or pause left behind would be seen by the next test.
  ~PreBattleTest() override {
    BattleManager* bm = BattleManager::Instance();
    bm->MStageData.reset();
    bm->SignalPlaneData.reset();
    bm->MAccountVa.reset();
    bm->isPause = false;
    eng::WallClock::SetSource(nullptr);
  }

  // Plays the game server. Formation saves (28), index saves (109) and the sentinel (33) get no
  // reply, so tests check those by reading the frames the server received.
  void Answer(mftest::ServerConnection& c, const mftest::ClientFrame& f) {
    if (f.id == kStart) {
      // The test body may change startAnswer while the server is running, as the refusal test does
      // between its two presses.
      std::lock_guard lock(mu_);
      if (startAnswer == StartAnswer::Stage) {
        // Result 0 accepts the start and the plan follows as a second frame. StartAnswer::Nothing
        // matches neither branch, which leaves the client waiting.
        game.Write(c, Frame(16426, Bytes().i32(0)));
        game.Write(c, mftest::TwoRunnerWavesPlan());
      } else if (startAnswer == StartAnswer::Refuse) {
        game.Write(c, Frame(16426, Bytes().i32(refusal)));
      }
    } else if (f.id == kRankMy) {
      game.Write(c, Frame(16530, Bytes().i32(420).i32(7).i32(990).text(64, "Vera")));
    } else if (f.id == kReset) {
      // The plaza's safe time is over.
      game.Write(c, Frame(16442, Bytes().i32(1).i32(2).i32(3).i32(4).i32(1).f32(1.5f).i64(0).i32(0).i32(0)));
    }
  }

  // ---- The player's model ----
  MercenaryData& Mercenary(int32_t id, EMercenaryStates state = EMercenaryStates::ACTIVE, int32_t hp = 50) {
    // Creates the entry when the id is new and otherwise overwrites it. The state is not an
    // argument of SetMercenaryData, so it is assigned separately afterwards.
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
    m.SetMercenaryData(id, 101, 100, 1, hp, 0, 0, 0, {});
    m.MercenaryStates = state;
    return m;
  }
  ResourcePoint& Point(int32_t id, EResPointType type, EResPointStatus status) {
    // As with Mercenary, a repeated id is overwritten. SetResourcePoint takes no status, so the
    // colour is stored after it.
    ResourcePoint& p = PlayerData::Instance()->ResourcePointDic[id];
    p.SetResourcePoint(id, static_cast<uint8_t>(type), 1);
    p.resPoinStatus = static_cast<int32_t>(status);
    return p;
  }
  static void Teams(std::array<int32_t, 5> row0, std::array<int32_t, 5> row1 = {}, uint8_t selected = 0) {
    PlayerData* pd = PlayerData::Instance();
    // Replaces all three rows; the third is always empty. A 0 in a row is an empty slot.
    pd->Teams = {row0, row1, std::array<int32_t, 5>{}};
    pd->SelectedTeam(selected);
  }

  // ---- The screen ----
  UI_Unlimited* Open(std::function<void(IPreBattleView*)> setUp) {
    // The screen is asked for by its interface, as the map does, and then fetched by its real
    // class so that tests can reach its fields. setUp picks the view: SetBaseInfo for a point,
    // SetUnlimitedInfo for endless.
    ui->AddUI<IPreBattleView>(std::move(setUp));
    screen = ui->GetUI<UI_Unlimited>();
    // Both pointers are taken before the frame below. A test whose screen may close during that
    // frame has to ask Open() without arguments instead of using the returned pointer.
    view = screen ? screen->spui : nullptr;
    Frames(1);
    return screen;
  }
  UI_Unlimited* OpenPoint(int32_t id) {
    return Open([id](IPreBattleView* v) { v->SetBaseInfo(id); });
  }
  // Asks the manager afresh instead of looking at `screen`, which is not cleared when the screen
  // closes.
  bool Open() const { return ui->GetUI<UI_Unlimited>() != nullptr; }
  // What the player sees in the slot, not what the model holds: the id on the hero's label, or "-"
  // when the hero is missing or hidden.
  std::string SlotId(size_t slot) const {
    eng::Object* hero = view->fivePos[slot]->Find("Hero");
    return hero && hero->ActiveSelf() ? mftest::LabelText(hero->Find("ID")) : "-";
  }
  // A head dragged from the list: first up and to the left, as a drag must
  // start, then onto `slot` (or left there when null) and dropped.
  bool DragHead(eng::Object* head, eng::Object* slot) {
    // The head's position is read before the press, while it still sits in the list; the first
    // move is relative to it.
    const auto from = driver.ScreenPointOf(head);
    if (!from || !driver.Press(head)) return false;
    driver.MoveTo({from->x - 6, from->y + 40});
    if (slot) {
      const auto to = driver.ScreenPointOf(slot);
      if (!to) return false;
      driver.MoveTo(*to, 6);
    }
    driver.Release();
    Frames(2);
    return true;
  }
  // An object takes touches when it has an enabled box collider of its own. A null object or one
  // without a collider counts as taking none.
  static bool Takes(eng::Object* o) {
    auto* box = o ? o->GetComponent<eng::ui::BoxCollider>() : nullptr;
    return box && box->Enabled();
  }

  // ---- The wire ----
  // Payloads (after the id) of the requests with `id` the server has read.
  std::vector<ByteVec> Received(uint16_t id) const {
    std::vector<ByteVec> out;
    // The client's first connection. Before there is one the result is empty, not an error.
    auto conn = game.accepted.At(0);
    if (!conn) return out;
    for (const auto& f : conn->Frames())
      if (f.id == id && f.decrypted) out.push_back(f.payload);
    return out;
  }
  // The ids of the requests read since the login, in order, without the sentinels.
  std::vector<uint16_t> Sequence(std::initializer_list<uint16_t> of) const {
    // Keeps the order across different ids, which Received cannot show. No payload is read here,
    // so frames are not filtered by whether they were decrypted.
    std::vector<uint16_t> out;
    auto conn = game.accepted.At(0);
    for (const auto& f : conn->Frames())
      if (std::find(of.begin(), of.end(), f.id) != of.end()) out.push_back(f.id);
    return out;
  }
  // Everything queued so far has reached the server.
  void Flush() {
    // Sentinels from earlier flushes stay in the list, so the wait is for one more than there
    // were. A check that something was not sent means little without this call, since the request
    // might still be queued. The assertion leaves just this helper: after a timeout the test fails
    // but its body goes on.
    const size_t seen = Received(kSentinel).size();
    NetSender::Instance()->OnOilWellTips();
    ASSERT_TRUE(Until([&] { return Received(kSentinel).size() > seen; })) << "the queue did not drain";
  }
  // The payload of a formation save: the row as u16, then five i32 mercenary ids, 22 bytes in all.
  // Row(1, {1002, 0, 0, 0, 0}) is the second formation with one hero in slot 0.
  static ByteVec Row(uint16_t index, std::array<int32_t, 5> ids) {
    Bytes b;
    b.u16(index);
    for (int32_t id : ids) b.i32(id);
    return b;
  }

  mftest::TempDir assets;
  eng::ui::UIDriver driver;
  mftest::FakeWallClock* wall_ = nullptr;
  UI_Unlimited* screen = nullptr;
  SPUI_Unlimited* view = nullptr;
  // Guards startAnswer, which the server's thread reads in Answer.
  std::mutex mu_;
  StartAnswer startAnswer = StartAnswer::Stage;
  // The result code of a refused start. The client logs it in hexadecimal, which is why the
  // refusal test expects an error with "002A".
  int32_t refusal = 0x2A;
};

// ---- The point view ---------------------------------------------------------------------

TEST_F(PreBattleTest, OnlyASecondaryPointAsksForTheRankingAndShowsTheAnswer) {
  struct Case {
    int32_t point;
    EResPointType type;
    bool asks;
  };
  // The order matters. Both cases share one connection and Received returns everything read so
  // far, so the main point, which must not ask, has to come before the secondary one.
  for (const Case c : {Case{kMain, EResPointType::Main, false}, Case{kSecondary, EResPointType::Secondary, true}}) {
    SCOPED_TRACE(c.point);
    Mercenary(1001);
    Point(c.point, c.type, EResPointStatus::Red);
    ASSERT_NE(OpenPoint(c.point), nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(screen->Flag, 2);
    EXPECT_EQ(screen->ResPointID, c.point);
    EXPECT_EQ(screen->fightType, EFightType::RESOURCE_POINT) << "the point view keeps the fight type";
    EXPECT_EQ(view->FR_Left_MainResType->ActiveSelf(), !c.asks);
    EXPECT_EQ(view->FR_Left_SecondaryResType->ActiveSelf(), c.asks);
    // Needed above all for the main point: its missing request proves something once all that was
    // queued has arrived.
    Flush();
    if (c.asks) {
      EXPECT_THAT(Received(kRankMy), ElementsAre(ByteVec(Bytes().i32(c.point))));
      // The answer (16530) is shown on the ranking lines.
      ASSERT_TRUE(Until([&] { return mftest::LabelText(view->FR_Left_SecondaryResType->Find("1/Line2/LB2/")) == "990"; }));
      EXPECT_EQ(mftest::LabelText(view->FR_Left_SecondaryResType->Find("1/Line1/LB2/")), "Vera");
      EXPECT_EQ(mftest::LabelText(view->FR_Left_SecondaryResType->Find("2/Line1/LB2/")), "7");
      EXPECT_EQ(mftest::LabelText(view->FR_Left_SecondaryResType->Find("2/Line2/LB2/")), "420");
    } else {
      EXPECT_THAT(Received(kRankMy), IsEmpty());
    }
    // Closes this case's screen so that the next case opens a new one instead of finding this one.
    screen->ClickClose(nullptr);
    Frames(1);
  }
}

TEST_F(PreBattleTest, AMissingPointIsLoggedAndTheScreenCloses) {
  Mercenary(1001);
  ExpectError("no resource point 3000009", 1);
  // The test never added this point to the model. The returned pointer is ignored because the
  // screen is expected to be gone after the frame.
  OpenPoint(3000009);
  EXPECT_FALSE(Open());
}

// ---- Formations ---------------------------------------------------------------------------

TEST_F(PreBattleTest, SwitchingFormationsSavesTheShownSlotsAndSendsNothingUntilFight) {
  Mercenary(1001);
  Mercenary(1002);
  Point(kMain, EResPointType::Main, EResPointStatus::Red);
  // Row 1 names a mercenary the player no longer has.
  Teams({1001, 1002, 0, 0, 0}, {1002, 1099, 0, 0, 0});
  ASSERT_NE(OpenPoint(kMain), nullptr);
  EXPECT_EQ(SlotId(0), "1001");
  EXPECT_EQ(SlotId(1), "1002");

  // A tap on a selected head takes the mercenary out of its slot.
  ASSERT_TRUE(driver.Tap(view->buttons.at(1002)));
  EXPECT_EQ(SlotId(1), "-");
  // The buttons count from 1 and the rows from 0, so BT_Formation2 selects row 1.
  ASSERT_TRUE(driver.Tap(view->BT_Formation2));
  PlayerData* pd = PlayerData::Instance();
  EXPECT_EQ(pd->Teams[0], (std::array<int32_t, 5>{1001, 0, 0, 0, 0})) << "the shown slots went into row 0";
  EXPECT_EQ(pd->SelectedTeam(), 1);
  // Row 1 held 1002 and 1099. MercenaryDic has no 1099, so showing the row writes 0 over it in the
  // model too, not just on the screen.
  EXPECT_EQ(pd->Teams[1], (std::array<int32_t, 5>{1002, 0, 0, 0, 0})) << "the unknown id is cleared when shown";
  EXPECT_EQ(SlotId(0), "1002");
  EXPECT_EQ(SlotId(1), "-");
  Flush();
  EXPECT_THAT(Received(kSetFormation), IsEmpty());
  EXPECT_THAT(Received(kSetIndex), IsEmpty());
}

// Row 0 goes from {1001, 1002} to {1001} and the selection from 0 to 1, so Fight sends 28 for row
// 0, then 109 with 1, then 29. Row 1 was shown but not changed, and no 28 goes out for it. Closing
// the screen sends the same row and index once more.
TEST_F(PreBattleTest, ChangedRowsAndSelectionAreSentAtFightAndAgainWhenTheStageClosesTheScreen) {
  Mercenary(1001);
  Mercenary(1002);
  Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  Teams({1001, 1002, 0, 0, 0}, {1001, 0, 0, 0, 0});
  ASSERT_NE(OpenPoint(kSecondary), nullptr);
  ASSERT_TRUE(driver.Tap(view->buttons.at(1002)));
  ASSERT_TRUE(driver.Tap(view->BT_Formation2));
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  // Read straight after the tap: the battle team is filled by the press, not by the server's
  // answer. It comes from row 1, now selected, and empty slots get no entry.
  EXPECT_EQ(PlayerData::Instance()->BattleTeam, (std::map<int32_t, int32_t>{{0, 1001}}));

  // The stage comes back; the start handler closes the screen, which saves again.
  ASSERT_TRUE(Until([&] { return !Open(); })) << "no stage";
  // The second save is queued as the screen closes, so it may not have arrived yet when Open()
  // turns false.
  Flush();
  EXPECT_THAT(Sequence({kSetFormation, kSetIndex, kStart}),
              ElementsAre(kSetFormation, kSetIndex, kStart, kSetFormation, kSetIndex));
  EXPECT_THAT(Received(kSetFormation), ElementsAre(Row(0, {1001, 0, 0, 0, 0}), Row(0, {1001, 0, 0, 0, 0})));
  EXPECT_THAT(Received(kSetIndex), ElementsAre(ByteVec(Bytes().u16(1)), ByteVec(Bytes().u16(1))));
  EXPECT_THAT(Received(kStart), ElementsAre(ByteVec(Bytes().u8(2).i32(kSecondary))));
}

TEST_F(PreBattleTest, WithoutAnActiveMercenaryFightToastsSendsNoStartButSavesTheFormations) {
  Mercenary(1001, EMercenaryStates::GATHER);
  Mercenary(1002, EMercenaryStates::RECOVER);
  Point(kMain, EResPointType::Main, EResPointStatus::Red);
  // Row 1 holds a mercenary the player lacks and is never switched to in this test, yet it goes
  // out cleaned. Row 0 is unchanged and is not sent.
  Teams({1001, 0, 0, 0, 0}, {1002, 1099, 0, 0, 0});
  ASSERT_NE(OpenPoint(kMain), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  EXPECT_THAT(mftest::ToastTexts(), ElementsAre(Language::Instance.GetWord(1001113)));
  EXPECT_EQ(PlayerData::Instance()->BattleTeam, (std::map<int32_t, int32_t>{{0, 1001}}))
      << "the battle team is rewritten all the same";
  // `send` marks a start request that waits for its answer. No request went out, so it must stay
  // false or the next press would be ignored.
  EXPECT_FALSE(screen->send);
  Flush();
  EXPECT_THAT(Received(kStart), IsEmpty());
  // Row 1 lost the unknown mercenary: saved as changed.
  EXPECT_THAT(Received(kSetFormation), ElementsAre(Row(1, {1002, 0, 0, 0, 0})));
  EXPECT_TRUE(Open());
}

// ---- Fight -----------------------------------------------------------------------------------

TEST_F(PreBattleTest, ASecondPressBeforeTheAnswerSendsNoSecondStart) {
  // Written without mu_ because the handler reads it for start requests alone, and the first of
  // those goes out at the tap below.
  startAnswer = StartAnswer::Nothing;
  Mercenary(1001);
  Point(kMain, EResPointType::Main, EResPointStatus::Red);
  Teams({1001, 0, 0, 0, 0});
  ASSERT_NE(OpenPoint(kMain), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  EXPECT_TRUE(screen->send);
  // The waiting overlay now blocks taps; the betting screen and the tutorial press Fight by call.
  screen->Click_StartBattle(nullptr);
  Flush();
  // Exactly one frame: the first press. The direct call found `send` still true and added nothing.
  EXPECT_THAT(Received(kStart), ElementsAre(ByteVec(Bytes().u8(2).i32(kMain))));
}

TEST_F(PreBattleTest, ARandomEventSendsItsIdAndFightsOnItsBattlefieldsRecord) {
  Mercenary(1001);
  // The record (321) must reach the battle and the strength (9.5) must not: an event takes its
  // record from its battlefield but its strength from the player.
  ResourcePoint& field = Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  field.attackedOnce = true;
  field.PersonalRecord = 321;
  field.FCfacor = 9.5f;
  Teams({1001, 0, 0, 0, 0});
  // As the map opens it for event 4, whose battlefield is the point.
  ASSERT_NE(Open([](IPreBattleView* v) {
              // 3 is the fight type and 4 the event id. Both are set before the point, and it is
              // they, not the point's id, that the start request carries.
              v->SetFightTypeInfo(3, 4);
              v->SetBaseInfo(kSecondary);
            }),
            nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  ASSERT_TRUE(Until([&] { return !Open(); })) << "no stage";
  Flush();
  EXPECT_THAT(Received(kStart), ElementsAre(ByteVec(Bytes().u8(3).i32(4))));
  BattleManager* bm = BattleManager::Instance();
  EXPECT_EQ(bm->ResPointID, kSecondary);
  EXPECT_EQ(bm->FightType, EFightType::RANDOM_EVENT);
  EXPECT_EQ(bm->FightMapType, EFightMapType::RandomEvent);
  EXPECT_FLOAT_EQ(bm->FCfactor, PlayerData::Instance()->FCfactor()) << "the player's strength, not the point's";
  EXPECT_TRUE(bm->AttackedOnce);
  ASSERT_NE(bm->MAccountVa, nullptr);
  EXPECT_TRUE(bm->MAccountVa->CanUse);
  EXPECT_EQ(bm->MAccountVa->BestRecord, 321);
}

struct StageCase {
  const char* name;
  int32_t point;
  EResPointType type;
  EResPointStatus status;
  EFightMapType map;
  // Goes into the point's attackedOnce and is then expected as AttackedOnce and CanUse. When
  // false, the best record must be 0 although the point holds 77.
  bool scored;
  bool wild;  // the point's map-area row
};

class StageByPoint : public PreBattleTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageByPoint, FillsTheBattleByThePointsTypeAndColour) {
  const StageCase& c = GetParam();
  Mercenary(1001);
  ResourcePoint& p = Point(c.point, c.type, c.status);
  p.PersonalRecord = 77;
  p.FCfacor = 2.25f;
  p.attackedOnce = c.scored;
  Teams({1001, 0, 0, 0, 0});
  // Both values are made wrong for the coming fight on purpose: no case expects Unlimited, and
  // IsWild is the opposite of what is expected. A stage handler that forgot to set either one
  // would fail here.
  BattleManager::Instance()->FightMapType = EFightMapType::Unlimited;
  BattleManager::Instance()->IsWild = !c.wild;  // the last fight's
  ASSERT_NE(OpenPoint(c.point), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  ASSERT_TRUE(Until([&] { return !Open(); })) << "no stage";
  BattleManager* bm = BattleManager::Instance();
  EXPECT_EQ(bm->ResPointID, c.point);
  EXPECT_EQ(bm->FightType, EFightType::RESOURCE_POINT);
  EXPECT_EQ(bm->FightMapType, c.map);
  EXPECT_FLOAT_EQ(bm->FCfactor, 2.25f);
  EXPECT_EQ(bm->AttackedOnce, c.scored);
  EXPECT_EQ(bm->IsWild, c.wild);
  ASSERT_NE(bm->MStageData, nullptr);
  ASSERT_NE(bm->MAccountVa, nullptr);
  EXPECT_EQ(bm->MAccountVa->CanUse, c.scored);
  EXPECT_EQ(bm->MAccountVa->BestRecord, c.scored ? 77 : 0);
}

// A red point's map type depends on whether it is main or secondary, while a green one gives Green
// for both. The area follows the point and not its colour. The first field becomes the suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(
    Points, StageByPoint,
    ::testing::Values(
        StageCase{"RedSecondary", kSecondary, EResPointType::Secondary, EResPointStatus::Red,
                  EFightMapType::RedSecondary, true, true},
        StageCase{"GreenSecondary", kSecondary, EResPointType::Secondary, EResPointStatus::Green,
                  EFightMapType::Green, false, true},
        StageCase{"RedMain", kMain, EResPointType::Main, EResPointStatus::Red, EFightMapType::RedMain, false, false},
        StageCase{"GreenMain", kMain, EResPointType::Main, EResPointStatus::Green, EFightMapType::Green, false,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The endless view opened on a wild point that has a battle scene look: the
// strength is the endless data's step whatever the point, and the area row
// still decides the helicopter.
TEST_F(PreBattleTest, AnEndlessFightTakesTheEndlessStrengthStepAndItsPointsArea) {
  Mercenary(1001);
  ResourcePoint& point = Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  point.FCfacor = 2.25f;
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  // Without a safe time the endless view has no closing countdown, so the screen closing further
  // down means that the stage arrived.
  u.StartSafeTime = 0;
  u.paraInc = 3.5f;
  Teams({1001, 0, 0, 0, 0});
  BattleManager* bm = BattleManager::Instance();
  bm->IsWild = false;  // the last fight's
  ASSERT_NE(Open([](IPreBattleView* v) { v->SetUnlimitedInfo(kSecondary); }), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  ASSERT_TRUE(Until([&] { return !Open(); })) << "no stage";
  Flush();
  // The endless start is type 1 followed by the point's id; a point fight sends type 2 and an
  // event type 3.
  EXPECT_THAT(Received(kStart), ElementsAre(ByteVec(Bytes().u8(1).i32(kSecondary))));
  EXPECT_EQ(bm->FightType, EFightType::UNLIMITED_MODE);
  EXPECT_EQ(bm->FightMapType, EFightMapType::Unlimited);
  // Makes sure the next check can tell the two apart: with a player strength of 3.5 it would pass
  // for the wrong reason.
  ASSERT_NE(PlayerData::Instance()->FCfactor(), 3.5f);
  EXPECT_FLOAT_EQ(bm->FCfactor, 3.5f) << "the endless data's step, not the point's or the player's strength";
  EXPECT_TRUE(bm->IsWild);
}

// A refused start (16426 with a result) used to leave Fight dead until the
// screen was opened again.
TEST_F(PreBattleTest, ARefusedStartToastsAndFightWorksAgain) {
  startAnswer = StartAnswer::Refuse;
  ExpectError("002A", 1);
  Mercenary(1001);
  Point(kMain, EResPointType::Main, EResPointStatus::Red);
  Teams({1001, 0, 0, 0, 0});
  ASSERT_NE(OpenPoint(kMain), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  ASSERT_TRUE(Until([&] { return !screen->send; })) << "the refusal did not reach the screen";
  EXPECT_THAT(mftest::ToastTexts(), ElementsAre(Language::Instance.GetWord(1001199)));
  EXPECT_FALSE(Language::Instance.GetWord(1001199).empty());
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::Battle::Start.name)) << "no stage is awaited";
  EXPECT_TRUE(Open());
  // The refusal answered the request: no overlay, nothing to send again after a reconnection.
  EXPECT_FALSE(ui->showingLoading);
  EXPECT_EQ(gs->tempNeedResponseMsg, nullptr);

  {
    // The server's thread is still running and reads this field for the next start, so the change
    // is made under the lock.
    std::lock_guard lock(mu_);
    startAnswer = StartAnswer::Stage;
  }
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  ASSERT_TRUE(Until([&] { return !Open(); })) << "the second Fight did not start the battle";
  // The server's frames add up over the test: the refused start and the accepted one.
  EXPECT_EQ(Received(kStart).size(), 2u);
}

TEST_F(PreBattleTest, TheStageEntersTheFightSceneWithItsLogicObject) {
  Mercenary(1001);
  Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  Teams({1001, 0, 0, 0, 0});
  ASSERT_NE(OpenPoint(kSecondary), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Fight));
  BattleManager* bm = BattleManager::Instance();
  // Waits longer than the other tests because the fight scene has to load first; the battle object
  // appears after that.
  ASSERT_TRUE(Until([&] { return bm->MBattle.Get() != nullptr; }, 10s)) << "no battle object";
  eng::Object* logic = bm->MBattle->GetObject();
  EXPECT_EQ(logic->Name(), "FIGHTLOGIC");
  // Names the components in the order they sit on the object, because the check below covers their
  // order and not just their presence.
  std::vector<std::string> kinds;
  for (const auto& c : logic->Components()) {
    eng::Component* k = c.get();
    kinds.push_back(dynamic_cast<MonsterManager*>(k) ? "lanes"
                    : dynamic_cast<Battle*>(k)       ? "battle"
                    : dynamic_cast<Helicopter*>(k)   ? "helicopter"
                    : dynamic_cast<SignalPlane*>(k)  ? "planes"
                                                     : "other");
  }
  EXPECT_EQ(bm->MMonsterManager.Get(), logic->GetComponent<MonsterManager>());
  EXPECT_EQ(bm->MHelicopter.Get(), logic->GetComponent<Helicopter>());
  EXPECT_EQ(bm->MSignalPlane.Get(), logic->GetComponent<SignalPlane>());
  EXPECT_THAT(kinds, ElementsAre("lanes", "battle", "helicopter", "planes"));
  // The logic object exists but the fight has not begun.
  EXPECT_EQ(bm->BattleState, EBattleState::INTI);
  UI_Fight* fight = ui->GetUI<UI_Fight>();
  ASSERT_NE(fight, nullptr) << "the fight display opened with the logic";
  EXPECT_FALSE(fight->isUnlimited);
}

// ---- The endless view ---------------------------------------------------------------------

TEST_F(PreBattleTest, EndlessViewWithoutSafeTimeShowsZeroStartsNoCloseAndHidesReset) {
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  // A start of 0 means there is no safe time at all, whatever AllSafeTime says. The clock then
  // shows zero instead of a time worked out from the 3600.
  u.StartSafeTime = 0;
  u.AllSafeTime = 3600;
  u.currentKilling = 20;
  u.recentKilling = 35;
  u.bestKilling = 80;
  u.pretKilling = 60;
  ASSERT_NE(Open([](IPreBattleView* v) { v->SetUnlimitedInfo(kPlaza); }), nullptr);
  EXPECT_EQ(screen->Flag, 1);
  EXPECT_EQ(screen->fightType, EFightType::UNLIMITED_MODE);
  EXPECT_EQ(screen->ResPointID, kPlaza);
  EXPECT_FALSE(screen->IsRoutineRunning(screen->closeRoutine));
  EXPECT_EQ(view->LB_Time->text(), "00:00:00");
  EXPECT_FALSE(view->BT_Reset->ActiveSelf());
  EXPECT_EQ(mftest::LabelText(screen->GetObject()->Find("Anchor_Center/Unlimited/GD/Current/Val")), "20");
  // Three seconds at 30 frames a second, enough for a closing countdown started by mistake at zero
  // to take effect.
  Frames(90);
  EXPECT_TRUE(Open());
}

TEST_F(PreBattleTest, LeavingAnEndlessFightReopensTheViewWithoutItsOpeningAnimation) {
  ASSERT_NE(Open([](IPreBattleView* v) { v->SetUnlimitedInfo(kPlaza); }), nullptr);
  // An opening animation on the screen's first child, as a template may carry one.
  auto* opening = screen->GetObject()->Child(0)->AddComponent<eng::ui::TweenPosition>();
  ASSERT_TRUE(opening->Enabled());
  screen->CantTween();
  EXPECT_FALSE(opening->Enabled());
  EXPECT_EQ(screen->Flag, 1);
}

TEST_F(PreBattleTest, EndlessSafeTimeClosesTheScreenOnRealTime) {
  struct Case {
    const char* name;
    // With 3600 s in all, 3700 is 100 s past the end and 3597 leaves 3 s. The run-out case comes
    // first because it expects that no lesson has been asked for yet.
    int64_t ago;  // seconds since the safe time began
    bool closesAtOnce;
  };
  mftest::BranchRecorder tutorial(true);
  tutorial.pending = true;
  tutorial.Install();
  for (const Case c : {Case{"run out", 3700, true}, Case{"ends in 3 s", 3597, false}}) {
    SCOPED_TRACE(c.name);
    UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
    u.StartSafeTime = static_cast<int64_t>(kServerNow) - c.ago;
    u.AllSafeTime = 3600;
    Open([](IPreBattleView* v) { v->SetUnlimitedInfo(kPlaza); });
    if (c.closesAtOnce) {
      EXPECT_FALSE(Open()) << "closed at the routine's first step";
      EXPECT_THAT(tutorial.asked, IsEmpty()) << "no lesson for a screen that has closed";
      continue;
    }
    ASSERT_TRUE(Open());
    EXPECT_THAT(tutorial.asked, ElementsAre(14));
    EXPECT_EQ(view->LB_Time->text(), "00:00:03");
    EXPECT_TRUE(view->BT_Reset->ActiveSelf());
    // Half speed: the game's seconds are longer, the safe time's are not.
    eng::Time::SetTimeScale(0.5);
    // With the frame inside Open this makes 88 frames, just under the 3 s. Six more bring it to
    // 94, about 3.1 s, and the screen must be gone. If the countdown followed the halved game
    // time, a little under 1.6 s would have passed and the screen would still be open.
    Frames(87);  // 2.9 s
    EXPECT_TRUE(Open());
    Frames(6);
    EXPECT_FALSE(Open());
    // The time scale is global, so it goes back to 1 before the next test.
    eng::Time::SetTimeScale(1);
  }
}

// The map turns an open endless view into a random event's point view on the
// same screen: the endless data's end must not close the point view.
TEST_F(PreBattleTest, APointViewThatReplacesTheEndlessViewNoLongerHearsTheEndlessRefresh) {
  Mercenary(1001);
  Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  // 3540 s are left, so the view's own countdown cannot close the screen during the test.
  u.StartSafeTime = static_cast<int64_t>(kServerNow) - 60;
  u.AllSafeTime = 3600;
  ASSERT_NE(Open([](IPreBattleView* v) { v->SetUnlimitedInfo(kPlaza); }), nullptr);
  // Shows that the endless view did subscribe; without this the check for no subscribers below
  // could pass for nothing.
  ASSERT_TRUE(EventManager::HasSubscribers(EventNames::Unlimited::RefreshInfo.name));
  screen->SetFightTypeInfo(3, 4);
  screen->SetBaseInfo(kSecondary);
  EXPECT_EQ(screen->Flag, 2);
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::Unlimited::RefreshInfo.name));
  u.StartSafeTime = 0;  // the endless mode ended
  // Sent by hand in place of a server refresh. With StartSafeTime at 0 it would close an endless
  // view, as the reset test below shows.
  EventManager::Notify(EventNames::Unlimited::RefreshInfo);
  Frames(1);
  ASSERT_TRUE(Open()) << "the endless refresh closed the point view";
  EXPECT_TRUE(view->Normal->ActiveSelf());
}

TEST_F(PreBattleTest, ResetIsConfirmedSentAndTheServersEndOfTheSafeTimeClosesTheScreen) {
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  u.StartSafeTime = static_cast<int64_t>(kServerNow) - 60;
  u.AllSafeTime = 3600;
  ASSERT_NE(Open([](IPreBattleView* v) { v->SetUnlimitedInfo(kPlaza); }), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Reset));
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(BoxMessage(), Language::Instance.GetWord(1001112));
  Flush();
  EXPECT_THAT(Received(kReset), IsEmpty()) << "nothing before the confirmation";
  eng::Object* row = Box()->GetObject()->Find("Anchor_Center/FR_MessageBox/Buttons");
  ASSERT_NE(row, nullptr);
  // The row also holds hidden buttons, so the shown ones are collected first. Of the two, the
  // second is the one that confirms.
  std::vector<eng::Object*> shown;
  for (eng::Object* b : row->Children())
    if (b->ActiveSelf()) shown.push_back(b);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(mftest::LabelText(shown[1]), Language::Instance.GetWord(1000001));
  ASSERT_TRUE(driver.Tap(shown[1]));
  // 48 goes out; the server's refresh (16442, no safe time) closes the screen.
  ASSERT_TRUE(Until([&] { return !Open(); }));
  EXPECT_THAT(Received(kReset), ElementsAre(ByteVec(Bytes().i32(kPlaza))));
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::Unlimited::RefreshInfo.name));
}

// ---- Bet and ranking -----------------------------------------------------------------------

TEST_F(PreBattleTest, BetButtonFollowsTheBetAndTheRules) {
  Mercenary(1001).Money(500);
  Mercenary(1002).Money(500);
  Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  GambleManager* gamble = Globals::MGambleManager.Get();
  // Two bettors on two sides: betting is open.
  gamble->_guessDataInfo.PourList = {{1001, 0, 100}, {1002, 1, 100}};
  gamble->TitleID = gamble->_guessDataInfo.TitleID = 1;
  ASSERT_NE(OpenPoint(kSecondary), nullptr);
  eng::Object* label = view->BT_Guess;
  EXPECT_TRUE(view->BT_Guess->ActiveSelf());
  EXPECT_EQ(mftest::LabelText(label), Language::Instance.GetWord(1001202));
  EXPECT_TRUE(view->EFT_GBUT->ActiveSelf());
  ASSERT_TRUE(driver.Tap(view->BT_Guess));
  EXPECT_NE(ui->GetUI<UI_Gamble>(), nullptr) << "the betting screen opened";
  // Removed so that the last check of this test, that closed betting opens no screen, does not
  // find this one.
  ui->DeleteUI<UI_Gamble>();
  Frames(1);

  // The betting screen placed the player's bet and refreshes the button.
  gamble->GambleDateDic[GambleManager::kPlayerId] = {GambleManager::kPlayerId, 1, 50};
  screen->SetGuessState();
  EXPECT_EQ(mftest::LabelText(label), Language::Instance.GetWord(1001203));
  EXPECT_FALSE(view->EFT_GBUT->ActiveSelf());

  // Closed betting: a toast, no screen.
  gamble->CanPlay = false;
  ASSERT_TRUE(driver.Tap(view->BT_Guess));
  EXPECT_THAT(mftest::ToastTexts(), ElementsAre(Language::Instance.GetWord(1001214)));
  EXPECT_EQ(ui->GetUI<UI_Gamble>(), nullptr);
}

TEST_F(PreBattleTest, RankButtonOpensThePointsRanking) {
  mftest::ScopedScreen<ProbeRank> rank;
  Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red);
  ASSERT_NE(OpenPoint(kSecondary), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_Rank));
  const ResourcePoint& p = PlayerData::Instance()->ResourcePointDic.at(kSecondary);
  ASSERT_NE(p.maparea, nullptr);
  EXPECT_THAT(mftest::Opened(),
              ElementsAre("UI_ResPointRank " + p.maparea->Name.str() + " " + std::to_string(kSecondary)));
}

// ---- The tutorial's drag ------------------------------------------------------------------

// After the lesson every head and slot took no touches but 1003's and slot
// 0's until the screen closed.
TEST_F(PreBattleTest, TheTutorialDragLocksAllButMercenary1003AndSlot0UntilItsDrop) {
  StepCounter tutorial;
  // The installed world is global and this one lives on the test's stack, so the previous one is
  // put back at the end.
  IBattleWorld* previous = IBattleWorld::Get();
  IBattleWorld::Install(&tutorial);
  Mercenary(1001);
  Mercenary(1003);
  Point(kMain, EResPointType::Main, EResPointStatus::Red);
  // 1001 sits in slot 1 so that slot 0, the lesson's target, is empty and any hero seen there came
  // from the drag.
  Teams({0, 1001, 0, 0, 0});
  ASSERT_NE(OpenPoint(kMain), nullptr);
  screen->ShowGuidance(true);
  EXPECT_TRUE(view->Finger->ActiveSelf());
  for (eng::Object* bt : {view->BT_Fight, view->BT_Close, view->BT_Formation1, view->BT_Formation2,
                          view->BT_Formation3, view->BT_Guess, view->BT_Rank})
    EXPECT_FALSE(Takes(bt)) << bt->Name();
  EXPECT_TRUE(Takes(view->buttons.at(1003)));
  EXPECT_FALSE(Takes(view->buttons.at(1001)));
  EXPECT_TRUE(Takes(view->fivePos[0]));
  for (size_t s = 1; s < 5; ++s) EXPECT_FALSE(Takes(view->fivePos[s])) << s;
  // The finger loops from 1003's head to slot 0.
  Frames(15);
  const eng::Vec3 mid = view->Finger->transform().Position();
  EXPECT_NE(mid, view->fivePos[0]->transform().Position());

  // 1003 dropped beside the slots is not the lesson.
  ASSERT_TRUE(DragHead(view->buttons.at(1003), nullptr));
  // A drop that misses must leave slot 0 empty and the tutorial where it was; the second drag then
  // completes the same lesson.
  EXPECT_EQ(SlotId(0), "-");
  EXPECT_EQ(tutorial.next, 0);
  ASSERT_TRUE(DragHead(view->buttons.at(1003), view->fivePos[0]));
  EXPECT_EQ(SlotId(0), "1003");
  EXPECT_EQ(tutorial.next, 1) << "the lesson moved on once";
  EXPECT_FALSE(view->Finger->ActiveSelf());
  for (eng::Object* bt : {view->BT_Fight, view->BT_Close, view->BT_Formation1, view->BT_Formation2,
                          view->BT_Formation3, view->BT_Guess, view->BT_Rank})
    EXPECT_TRUE(Takes(bt)) << bt->Name();
  for (const auto& [id, head] : view->buttons) EXPECT_TRUE(Takes(head)) << id;
  for (size_t s = 0; s < 5; ++s) EXPECT_TRUE(Takes(view->fivePos[s])) << s;
  // A later drop is no lesson.
  view->OnDragOver();
  // The drop handler is called directly, with the lesson already over: it must not count a second
  // step.
  EXPECT_EQ(tutorial.next, 1);
  IBattleWorld::Install(previous);
}

// ---- From the map ---------------------------------------------------------------------------

class PreBattleFromMap : public mftest::MapTest {
 protected:
  // Has the map fixture use the real pre-battle screen, which these tests need since they read
  // UI_Unlimited's own fields.
  PreBattleFromMap() : MapTest(mftest::PreBattleScreen::Real) {}
};

TEST_F(PreBattleFromMap, ARandomEventMarkerOpensTheRealScreenOnItsBattlefield) {
  PlayerData* pd = PlayerData::Instance();
  pd->MercenaryDic[1001].MercenaryStates = EMercenaryStates::ACTIVE;
  pd->Teams[0] = {1001, 0, 0, 0, 0};
  Point(kSecondary, EResPointType::Secondary, EResPointStatus::Red).SetResourcePoint(kSecondary, 2, 1);
  // Event 4 is fought on kSecondary. The two ids differ, so the checks at the end can tell the
  // event's id from the point's.
  pd->RandomEventData.RdmEvts[4] = {4, false, true, kSecondary, {100, -100}};
  ASSERT_NE(OpenMap(), nullptr);
  eng::Object* marker = nullptr;
  // Markers are named after their event's id, so event 4 is the object called "4".
  for (eng::Object* o : map->EventList)
    if (o->Name() == "4") marker = o;
  ASSERT_NE(marker, nullptr);
  const eng::Vec3 at = marker->transform().localPosition;
  // The marker has to be on the screen to be tapped. The frame after this lets the camera's move
  // take effect.
  map->SetCameraPos(at.x, at.y, 0, false);
  Frames(1);
  ASSERT_TRUE(driver.Tap(marker));
  UI_Unlimited* screen = ui->GetUI<UI_Unlimited>();
  ASSERT_NE(screen, nullptr) << "the map opened the real pre-battle screen";
  EXPECT_EQ(screen->fightType, EFightType::RANDOM_EVENT);
  EXPECT_EQ(screen->EvtId, 4);
  EXPECT_EQ(screen->ResPointID, kSecondary);
  ASSERT_NE(screen->ResPointData(), nullptr);
  EXPECT_EQ(screen->ResPointData()->id, kSecondary);
}


// ---- The server's answers end with the test ---------------------------------------------

// Set by the answer below, outside the fixture: they are read after it.
std::atomic<bool> g_testOver{false};
// Atomic because the server's thread writes it while the test's thread reads it; g_testOver goes
// the other way.
std::atomic<bool> g_answering{false};

// A server answer that runs on the fixture, as PreBattleTest's do, still
// under way when the test body ends (its reader was put aside by a busy
// machine): it ends before the fixture is destroyed.
class AnswerOnTheFixture : public mftest::LoginFlowTest {
 protected:
  AnswerOnTheFixture() {
    // The flags outlive the fixture, so they are reset in case the test runs more than once in one
    // process.
    g_testOver = false;
    g_answering = false;
    game.OnRequest([](mftest::ServerConnection&, const mftest::ClientFrame& f) {
      if (f.id != kSentinel) return;
      g_answering = true;
      // An upper limit, so that the handler still ends if the test fails before it sets
      // g_testOver.
      const auto until = std::chrono::steady_clock::now() + 5s;
      while (!g_testOver && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
      // Keeps the answer running for 100 ms after the body has ended, so the tear-down meets it
      // half done instead of just missing it.
      std::this_thread::sleep_for(100ms);
      g_answering = false;
    });
  }
  // A derived destructor's body runs before the base class is destroyed. The answer must therefore
  // have ended by then, in TearDown at the latest; waiting for it in the base destructor would be
  // too late for members of a derived fixture.
  ~AnswerOnTheFixture() override { EXPECT_FALSE(g_answering) << "a server answer outlived its test"; }
};

TEST_F(AnswerOnTheFixture, AnAnswerUnderWayWhenTheTestEndsEndsBeforeTheFixture) {
  LogInWith(std::vector<ByteVec>{});
  ASSERT_FALSE(HasFailure());
  NetSender::Instance()->OnOilWellTips();
  // The handler has to be inside its wait before the body ends; otherwise there would be no answer
  // under way and the test would prove nothing.
  ASSERT_TRUE(Until([&] { return g_answering.load(); })) << "the server did not read the request";
  g_testOver = true;
}

}  // namespace
