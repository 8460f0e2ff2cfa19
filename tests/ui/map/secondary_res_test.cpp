// The gathering screen of a secondary district on a running client, opened by
// a tap on the map: idle heads and the chosen row, the people picker, the
// estimate, starting, the gathering page with its countdowns, finishing,
// cancelling and collecting, the items found, and how the screen closes.
// Requests are read where the game-server manager holds them while it has
// no connection.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "net/messages/ResPointMessages.h"
#include "platform/ui/ui.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_SecondaryRes.h"
#include "ui/map/UI_SecondaryRes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Every stored time in these tests is counted from this second, which the fixture also sets as the
// login time, so the seconds left can be worked out by hand.
constexpr int64_t kNow = 1700000000;
constexpr int32_t kPoint = 3000004;  // "Rail yard"
constexpr const char* kRoot = "UI_SecondaryRes/Anchor_Center/";

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

// The tutorial as the screen reads it: only its step.
class StepServices final : public IMapServices {
 public:
  int32_t step = 0;
  void InitGuidance(UI_Main&) override {}
  bool WaitingGuidance() const override { return false; }
  bool BranchPending(uint8_t) const override { return false; }
  void BranchGuidance(uint8_t, uint8_t) override {}
  bool IsFunctionOpen(EModelOpen) const override { return true; }
  int32_t GuidanceStep() const override { return step; }
  bool RadioHasNew() const override { return false; }
  bool FriendChatHasNew() const override { return false; }
  bool MilitaryChatHasNew() const override { return false; }
};

// Each test starts from the same model: 40 people, 500 oil, three idle mercenaries and one in
// training, and a coloured district 600 seconds into its safe time of 3600. Tests change that
// model before Open, because the screen picks its page and fills its lists as it opens.
class SecondaryRes : public mftest::MapTest {
 protected:
  // The services in place before are kept here and put back by the destructor, since the installed
  // pointer leads to a member that dies with the fixture.
  SecondaryRes() : previous_(IMapServices::Get()) {
    IMapServices::Install(&services);
    Globals::MTimeManager->SetLoginTime(kNow);
    PlayerData* pd = PlayerData::Instance();
    pd->BasicData.People(40);
    pd->BasicData.Oil(500);
    // 1001 comes from the map fixture; three more with table rows, one busy.
    for (int32_t id : {1002, 1020, 1003}) pd->MercenaryDic[id].SetMercenaryData(id, 0, 0, 1, 100, 0, 0, 0, {});
    // 1001, 1002 and 1020 are the idle ones that the screen should offer. 1003 gets a different
    // state on the next line to prove that the list filters by state.
    for (int32_t id : {1001, 1002, 1020}) pd->MercenaryDic[id].MercenaryStates = EMercenaryStates::ACTIVE;
    pd->MercenaryDic[1003].MercenaryStates = EMercenaryStates::TRAIN;
    ResourcePoint& p = Point(kPoint, EResPointType::Secondary, EResPointStatus::Colorful);
    p.SetResourcePoint(kPoint, 2, 1);
    p.resPoinStatus = static_cast<int32_t>(EResPointStatus::Colorful);
    p.attackedOnce = true;
    p.startSafeTime = kNow - 600;
    p.safeTime = 3600;
    p.gatherVal = 100;
    p.nResPrefer = 2130;
  }
  ~SecondaryRes() override { IMapServices::Install(previous_); }

  // Idle mercenaries without table rows, to fill long lists.
  void MoreIdle(std::initializer_list<int32_t> ids) {
    // Only the id and the state are set, so these entries serve for choosing and for list length.
    // A test of strength or time should use the mercenaries with table rows.
    for (int32_t id : ids) {
      MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
      m.ID = id;
      m.MercenaryStates = EMercenaryStates::ACTIVE;
    }
  }
  // The reference goes to the stored point itself, so a change made through it is what the open
  // screen reads next. A missing point throws instead of being created.
  ResourcePoint& P() { return PlayerData::Instance()->ResourcePointDic.at(kPoint); }

  // Opens the map and taps the district.
  UI_SecondaryRes* Open() {
    // A map that is already open is used again. Both pointers are fetched afresh after the tap,
    // and the view stays null when no screen came up, so callers check the result before using
    // either.
    if (!map && !OpenMap()) return nullptr;
    EXPECT_TRUE(TapDistrict(kPoint));
    screen = ui->GetUI<UI_SecondaryRes>();
    view = screen ? screen->spui : nullptr;
    return screen;
  }
  // Server and game time move on together.
  void Pass(int32_t seconds) {
    // The clock moves first, so the frames that follow already see the later server time. After
    // Pass(30) a countdown of 120 seconds reads 90.
    clock->utc += seconds;
    GameSeconds(seconds);
  }
  eng::Object* At(const std::string& path) const { return UI(std::string(kRoot) + path); }
  std::string TextAt(const std::string& path) const { return Text(std::string(kRoot) + path); }
  bool Shown(const std::string& path) const {
    eng::Object* o = At(path);
    return o && o->ActiveInHierarchy();
  }
  // A head's object is named after its mercenary id, which lets tests find it without knowing its
  // place in the list.
  eng::Object* Head(int32_t id) const {
    return At("Start/SV_Hero/GD/" + std::to_string(id));
  }
  // Names of the shown copies beside a hidden template, in sibling order.
  std::vector<std::string> Row(const std::string& templatePath) const {
    std::vector<std::string> out;
    eng::Object* tpl = At(templatePath);
    if (!tpl) return out;
    // The template is skipped by identity and hidden copies by their own active flag, so a list
    // that hides old copies and one that removes them give the same result. A missing template
    // gives an empty row.
    for (eng::Object* c : tpl->Parent()->Children())
      if (c != tpl && c->ActiveSelf()) out.push_back(c->Name());
    return out;
  }
  // The requests the game-server manager holds, as "id field field ...".
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    // Other kinds of message in the list are passed over. Nothing is taken out here, so requests
    // add up over a test and a second send would show as a second entry.
    for (const auto& m : Globals::MNetManager->sendListTemp) {
      if (auto* g = dynamic_cast<const CMsgResPointGatherReq*>(m.get())) {
        // The text is the tag 21, the point, five mercenary ids and the people. Two mercenaries
        // with four people at this district give "21 3000004 1020 1001 0 0 0 4".
        std::string s = "21";
        for (int32_t v : {g->m_nResPointId, g->m_nMercId1, g->m_nMercId2, g->m_nMercId3, g->m_nMercId4,
                          g->m_nMercId5, g->m_nPeopleNum})
          s += " " + std::to_string(v);
        out.push_back(s);
      } else if (auto* c = dynamic_cast<const CMsgResPointGatherCompleteReq*>(m.get())) {
        out.push_back("22 " + std::to_string(c->m_nResPointId) + " " + std::to_string(c->m_wBuyOil));
      }
    }
    return out;
  }
  // The server's answer to a start: the point gathers with these mercenaries.
  void GatherStarted(std::vector<int32_t> ids, int32_t people, int64_t start, int32_t time) {
    CMsgResPointGatherRes r;
    r.m_nResPointId = kPoint;
    // Empty places are filled with 0, as the message has exactly five id fields. Ids beyond the
    // fifth would be dropped.
    ids.resize(5);
    r.m_nMercId1 = ids[0];
    r.m_nMercId2 = ids[1];
    r.m_nMercId3 = ids[2];
    r.m_nMercId4 = ids[3];
    r.m_nMercId5 = ids[4];
    r.m_nPeopleNum = people;
    r.m_lStartGatherTime = start;
    r.m_nGatherTime = time;
    // The reply goes straight to the receiver, so the page turns through the same handler and
    // notification as in play, with no connection and no earlier request.
    NetReceiver::Instance()->OnStartGather(r);
  }
  bool Looping() const {
    SoundManager* s = Globals::MSoundManager.Get();
    // An entry can remain in the table after its sound is gone, so finding the key is not enough
    // and the handle has to be live too.
    auto it = s->BG2Sound.find(UI_SecondaryRes::kGatherLoop);
    return it != s->BG2Sound.end() && it->second.Get();
  }
  bool Tap(const std::string& path) { return driver.Tap(At(path)); }
  // The screen's own close: gone, both subscriptions dropped, the loop stopped.
  void ExpectClosed(size_t startSubs, size_t endSubs) {
    // The two counts must be taken before the screen opens. Equal counts afterwards show that the
    // screen removed its own subscriptions and nobody else's.
    EXPECT_EQ(ui->GetUI<UI_SecondaryRes>(), nullptr);
    EXPECT_EQ(EventManager::SubscriberCount(EventNames::ResPoint::StartGather.name), startSubs);
    EXPECT_EQ(EventManager::SubscriberCount(EventNames::ResPoint::CompeleteGather.name), endSubs);
    EXPECT_FALSE(Looping()) << "the gathering loop stops with the screen";
  }

  StepServices services;
  UI_SecondaryRes* screen = nullptr;
  SPUI_SecondaryRes* view = nullptr;

 private:
  IMapServices* previous_;
  mftest::ScopedScreen<UI_SecondaryRes> real_;
};

TEST_F(SecondaryRes, ATapOnTheDistrictOpensItsStartPage) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(screen->selectedId, kPoint);
  EXPECT_EQ(TextAt("LB_Title"), "Rail yard");
  EXPECT_TRUE(Shown("Start"));
  EXPECT_FALSE(Shown("Runing"));
  // Idle mercenaries only, in the model's order; the one training is left out.
  EXPECT_THAT(Row("Start/SV_Hero/GD/HeroItem"), ElementsAre("1001", "1002", "1020"));
  EXPECT_EQ(screen->merCount, 3);
  for (eng::Object* head : view->merHeadList) EXPECT_FALSE(head->Find("SP_Stu")->ActiveSelf());
  EXPECT_FALSE(Shown("Start/BT_Left")) << "five heads or fewer need no arrows";
  EXPECT_FALSE(view->SV_Hero->Enabled());
  // 2130: one amount word a digit, a 0 counting as 1.
  EXPECT_EQ(TextAt("Start/LB_Amount"), Word(1003512) + "\n" + Word(1003511) + "\n" + Word(1003513) + "\n" +
                                           Word(1003511));
  EXPECT_EQ(TextAt("Start/LB_Amount_T"), Word(1003514 + P().GetTotalAmountVal()));
  // The text must reach the label with real line breaks; a backslash followed by n would be drawn
  // as two letters.
  EXPECT_EQ(TextAt("Start/BG/LB_Info").find("\\n"), std::string::npos);
  EXPECT_NE(TextAt("Start/BG/LB_Info").find('\n'), std::string::npos);
  // 3600 seconds of safe time less the 600 already gone leaves 3000.
  EXPECT_EQ(TextAt("Start/LB_FallTime"), HelpUtil::FormatTime(3000, 1000151));
  // With nobody chosen the strength is 0, and the estimate shows 0 instead of dividing by it.
  EXPECT_EQ(TextAt("Start/LB_GatherTime"), HelpUtil::FormatTime(0, 1000452));
  EXPECT_EQ(TextAt("Start/People/LB_Rest"), FormatText(Word(1000459), {"40"}));
  EXPECT_FALSE(Looping());
  // The safe time counts down each second.
  Pass(2);
  EXPECT_EQ(TextAt("Start/LB_FallTime"), HelpUtil::FormatTime(2998, 1000151));
}

TEST_F(SecondaryRes, AHeadPartMissingFromTheTemplateIsLoggedWithItsPath) {
  const std::string path = "Resources/UI/UIPerfab/UI_SecondaryRes.json";
  std::ifstream in(assets.Path() / path);
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = json.find("\"LB_Level\"");  // the first: the idle head's level
  ASSERT_NE(at, std::string::npos);
  // The ten characters replaced are the eight of the name and its two quotes. The altered layout
  // has to be written before Open, which loads it.
  json.replace(at, 10, "\"LB_Lv\"");
  assets.Write(path, json);
  // One error is expected for each of the three heads, since every copy of the template lacks the
  // part. The path in the message names the copy, not the template.
  for (const char* id : {"1001", "1002", "1020"})
    ExpectError(std::string("\"Anchor_Center/Start/SV_Hero/GD/") + id + "/LB_Level\"", 1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_THAT(Row("Start/SV_Hero/GD/HeroItem"), ElementsAre("1001", "1002", "1020")) << "the heads still show";
}

TEST_F(SecondaryRes, HeadsToggleUpToFiveAndTheRowFollows) {
  // Three more make six idle heads, one above the five that fit, which brings out the arrows and
  // lets the list scroll. They must exist before Open builds the list.
  MoreIdle({2001, 2002, 2003});
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(view->merHeadList.size(), 6u);
  EXPECT_TRUE(Shown("Start/BT_Left"));
  EXPECT_TRUE(Shown("Start/BT_Right"));
  EXPECT_TRUE(view->SV_Hero->Enabled());
  // The arrows spring the list to either end: six heads and the template.
  ASSERT_TRUE(Tap("Start/BT_Right"));
  auto* spring = view->SV_Hero->GetObject()->GetComponent<eng::ui::SpringPanel>();
  ASSERT_NE(spring, nullptr);
  // The template counts as a seventh place, so the target is 523 - 665 = -142.
  EXPECT_FLOAT_EQ(spring->target.x, 523 - 95 * 7);
  ASSERT_TRUE(Tap("Start/BT_Left"));
  EXPECT_FLOAT_EQ(spring->target.x, -47);
  EXPECT_FLOAT_EQ(spring->target.y, -110.9f);
  // Two seconds of frames let the spring come to rest, so the heads are no longer moving when they
  // are tapped.
  Frames(60);
  for (int32_t id : {1001, 1002, 1020, 2001, 2002}) ASSERT_TRUE(driver.Tap(Head(id))) << id;
  EXPECT_THAT(Row("Start/GatherHero/Item"), ElementsAre("1001", "1002", "1020", "2001", "2002"));
  // The choice keeps the order of the taps. The start request later sends the ids in this same
  // order.
  EXPECT_THAT(screen->choosedMer, ElementsAre(1001, 1002, 1020, 2001, 2002));
  EXPECT_FLOAT_EQ(At("Start/GatherHero/1001")->transform().localScale.x, SPUI_SecondaryRes::kRowScale);
  // A sixth does nothing.
  ASSERT_TRUE(driver.Tap(Head(2003)));
  EXPECT_FALSE(Head(2003)->Find("SP_Stu")->ActiveSelf());
  EXPECT_EQ(screen->choosedMer.size(), 5u);
  // A chosen head tapped again leaves, clone and mark with it.
  ASSERT_TRUE(driver.Tap(Head(1002)));
  EXPECT_FALSE(Head(1002)->Find("SP_Stu")->ActiveSelf());
  EXPECT_THAT(Row("Start/GatherHero/Item"), ElementsAre("1001", "1020", "2001", "2002"));
  EXPECT_THAT(screen->choosedMer, ElementsAre(1001, 1020, 2001, 2002));
  // Dropping 1002 freed a place, so the head refused before is now accepted. It joins at the end
  // and does not fill the gap.
  ASSERT_TRUE(driver.Tap(Head(2003)));
  EXPECT_TRUE(Head(2003)->Find("SP_Stu")->ActiveSelf());
  EXPECT_THAT(screen->choosedMer, ElementsAre(1001, 1020, 2001, 2002, 2003));
}

TEST_F(SecondaryRes, ARefreshKeepsTheChoiceOfMercenariesStillIdle) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(driver.Tap(Head(1001)));
  ASSERT_TRUE(driver.Tap(Head(1020)));
  // Another screen sends 1020 away; the next notification redraws this one.
  PlayerData::Instance()->MercenaryDic[1020].MercenaryStates = EMercenaryStates::GATHER;
  EventManager::Notify(EventNames::ResPoint::StartGather);
  EXPECT_THAT(Row("Start/SV_Hero/GD/HeroItem"), ElementsAre("1001", "1002"));
  EXPECT_THAT(Row("Start/GatherHero/Item"), ElementsAre("1001"));
  EXPECT_TRUE(Head(1001)->Find("SP_Stu")->ActiveSelf());
  EXPECT_THAT(screen->choosedMer, ElementsAre(1001));
}

// The limit is the people owned less those out at other points, never below 0: 10 - 3 = 7, 4 - 4 =
// 0, and 2 - 5 = -3 becomes 0.
struct PeopleCase {
  const char* name;
  int32_t people;
  int32_t elsewhere;  // people out at another point
  int32_t limit;
};

class PeopleLimit : public SecondaryRes, public ::testing::WithParamInterface<PeopleCase> {};

TEST_P(PeopleLimit, TheRightArrowStopsAtThePeopleFree) {
  PlayerData::Instance()->BasicData.People(GetParam().people);
  // The people of this second district are out, so they count against the total even though its
  // own screen is never opened.
  Point(3000002, EResPointType::Secondary, EResPointStatus::Green).peopleCount = GetParam().elsewhere;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(view->maxPeople, GetParam().limit);
  // Holding runs the count up on its own. The press lasts well beyond the time needed for seven
  // steps, so the count stops because of the limit and not because of the release.
  ASSERT_TRUE(driver.Press(At("Start/People/BT_Right")));
  Frames(45);  // 1.5 s held
  driver.Release();
  EXPECT_EQ(view->peopleCount, GetParam().limit);
  EXPECT_EQ(TextAt("Start/People/LB_People"), std::to_string(GetParam().limit));
  // Whatever the limit, nobody is left at the top of the range, so all three cases expect 0 here.
  EXPECT_EQ(TextAt("Start/People/LB_Rest"), FormatText(Word(1000459), {"0"}));
  EXPECT_EQ(screen->people, GetParam().limit) << "the logic hears of every change";
}

INSTANTIATE_TEST_SUITE_P(Cases, PeopleLimit,
                         ::testing::Values(PeopleCase{"seven_free", 10, 3, 7}, PeopleCase{"none_free", 4, 4, 0},
                                           PeopleCase{"fewer_than_none", 2, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondaryRes, ArrowsStepByTapsAndRunWhileHeld) {
  ASSERT_NE(Open(), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("Start/People/BT_Right"));
  EXPECT_EQ(view->peopleCount, 3) << "a tap under 0.2 s adds one";
  ASSERT_TRUE(Tap("Start/People/BT_Left"));
  EXPECT_EQ(view->peopleCount, 2);
  // The rest is the limit less the count: 40 - 2 = 38.
  EXPECT_EQ(TextAt("Start/People/LB_Rest"), FormatText(Word(1000459), {"38"}));
  // Held: nothing before 0.2 s, then one a physics step within the first second.
  ASSERT_TRUE(driver.Press(At("Start/People/BT_Right")));
  // Four frames at 30 a second are about 0.13 s, still under the 0.2 s at which a press turns into
  // a hold.
  Frames(4);
  EXPECT_EQ(view->peopleCount, 2);
  // Seven frames in all are about 0.23 s, just past the threshold, so the run has begun.
  Frames(3);
  const int32_t early = view->peopleCount;
  EXPECT_GT(early, 2);
  Frames(1);
  // A frame can contain more than one physics step, so two are allowed for the single frame
  // between the readings.
  EXPECT_LE(view->peopleCount - early, 2) << "one a step below a second held";
  driver.Release();
  // The count is read after the release and again five frames later, so it shows both that the run
  // has ended and that a hold is not also counted as a tap.
  const int32_t released = view->peopleCount;
  Frames(5);
  EXPECT_EQ(view->peopleCount, released) << "a release after a hold changes nothing";
  // Held left long enough runs down to the floor and stays there.
  ASSERT_TRUE(driver.Press(At("Start/People/BT_Left")));
  Frames(40);
  driver.Release();
  EXPECT_EQ(view->peopleCount, 0);
}

// The time is the amount times 60 divided by the strength, rounded up, then times 10. For the
// district's amount of 100 and a strength of 30 that is 6000 / 30 = 200, so 2000 seconds.
struct EstimateCase {
  const char* name;
  std::vector<int32_t> heads;
  int32_t people;
  int32_t seconds;
};

class Estimate : public SecondaryRes, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(Estimate, TheGatheringTimeFollowsTheStrengthChosen) {
  ASSERT_NE(Open(), nullptr);
  // A level-1 mercenary of the shipped table adds 12 to the strength, a person 1.
  ASSERT_EQ(PlayerData::Instance()->MercenaryDic[1001].survivalValue(), 12);
  for (int32_t id : GetParam().heads) ASSERT_TRUE(driver.Tap(Head(id)));
  // One tap adds one person, so the count reaches the number asked for without any hold. The
  // largest case takes 30 taps, below the 40 people free.
  for (int i = 0; i < GetParam().people; ++i) ASSERT_TRUE(Tap("Start/People/BT_Right"));
  EXPECT_EQ(TextAt("Start/LB_GatherTime"), HelpUtil::FormatTime(GetParam().seconds, 1000452));
}

INSTANTIATE_TEST_SUITE_P(Cases, Estimate,
                         ::testing::Values(EstimateCase{"nothing_chosen", {}, 0, 0},
                                           EstimateCase{"thirty_people", {}, 18 + 12, 2000},
                                           EstimateCase{"one_mercenary_and_people", {1001}, 18, 2000},
                                           // 100 x 60 / 13 = 461.5: rounded up before the factor 10.
                                           EstimateCase{"rounded_up", {1001}, 1, 4620}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SecondaryResEstimate, NoStrengthGivesNoTime) {
  EXPECT_EQ(UI_SecondaryRes::NeedTime(100, 0), 0);
  EXPECT_EQ(UI_SecondaryRes::NeedTime(100, -4), 0);
  EXPECT_EQ(UI_SecondaryRes::NeedTime(100, 30), 2000);
  // The amount gives 2000000000 x 60 x 10 = 1.2 million million seconds, far above what 32 bits
  // hold, so the result stops at the largest value instead of wrapping.
  EXPECT_EQ(UI_SecondaryRes::NeedTime(2000000000, 1), INT32_MAX) << "a huge amount saturates";
}

TEST_F(SecondaryRes, StartingChecksTheChoiceThenTheBoxesThenSends) {
  ASSERT_NE(Open(), nullptr);
  // Neither heads nor people are chosen yet, so the tap is answered by a toast and no request goes
  // out.
  ASSERT_TRUE(Tap("Start/BT_Gather"));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000472)));
  EXPECT_TRUE(Requests().empty());
  // 1020 is tapped before 1001, against the order of the list, so that the request can show which
  // of the two orders it follows.
  ASSERT_TRUE(driver.Tap(Head(1020)));
  ASSERT_TRUE(driver.Tap(Head(1001)));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Tap("Start/People/BT_Right"));
  // Full stores of resource boxes refuse it.
  PlayerData* pd = PlayerData::Instance();
  // Each box needs a key of its own, because emplace ignores a key that is already there. The loop
  // brings the number of boxes to exactly the limit, which is already enough to refuse.
  for (int32_t k = 1; k <= pd->DataReadOnly.ResourceBoxClientLimit; ++k)
    pd->ItemDic.emplace(-k, ItemData(pd->DataReadOnly.ResourceBoxID, -k, kPoint, 0, ""));
  ASSERT_TRUE(Tap("Start/BT_Gather"));
  // The toast from the first attempt may still be up, so the new one only has to be among those
  // shown.
  EXPECT_THAT(Toasts(), ::testing::Contains(Word(1005601)));
  EXPECT_TRUE(Requests().empty());
  // One box fewer puts the stores just below the limit, and the same choice is then accepted
  // without being made again.
  pd->ItemDic.erase(-1);
  ASSERT_TRUE(Tap("Start/BT_Gather"));
  // In choosing order, the missing ids 0.
  EXPECT_THAT(Requests(), ElementsAre("21 3000004 1020 1001 0 0 0 4"));
}

TEST_F(SecondaryRes, TheReplyTurnsThePageToTheGatheringAndItsCountdown) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(driver.Tap(Head(1001)));
  ASSERT_TRUE(driver.Tap(Head(1002)));
  // The picker still stands at 0, so the 6 people shown below can come only from the reply.
  GatherStarted({1001, 1002}, 6, kNow, 120);
  EXPECT_FALSE(Shown("Start"));
  EXPECT_TRUE(Shown("Runing/Gathering/NormalGarther"));
  EXPECT_FALSE(Shown("Runing/Gathering/OutGarther"));
  EXPECT_FALSE(Shown("Runing/GatherOK"));
  EXPECT_THAT(Row("Runing/GatherHero/Item"), ElementsAre("1001", "1002"));
  EXPECT_FLOAT_EQ(At("Runing/GatherHero/1002")->transform().localScale.z, SPUI_SecondaryRes::kRowScale);
  EXPECT_EQ(TextAt("Runing/LB_People"), FormatText(Word(1000460), {"6"}));
  EXPECT_EQ(TextAt("Runing/Gathering/BT_OK/Label"), Word(1000012));
  EXPECT_EQ(TextAt("Runing/GatherOK/LB_CostTIme"), HelpUtil::FormatTime(120, 1000466));
  EXPECT_EQ(TextAt("Runing/Gathering/NormalGarther/LB_RestTime"), HelpUtil::FormatTime(120, 1000410));
  // The safe time goes on beside the gathering time, counted from its own start: 3600 - 600 =
  // 3000.
  EXPECT_EQ(TextAt("Runing/Gathering/LB_FallTime"), HelpUtil::FormatTime(3000, 1000464));
  EXPECT_EQ(TextAt("Runing/Gathering/NormalGarther/TA_Oil/LB_Num"), "0") << "free in the tutorial";
  EXPECT_TRUE(Looping());
  Pass(30);
  // 30 of the 120 seconds are gone, which leaves 90 on the label and puts the bar at 30 / 120 =
  // 0.25.
  EXPECT_EQ(TextAt("Runing/Gathering/NormalGarther/LB_RestTime"), HelpUtil::FormatTime(90, 1000410));
  EXPECT_NEAR(view->SL_Gather->value(), 0.25f, 0.02f);
  // The time runs out on its own.
  Pass(95);
  // 125 of 120 seconds have passed by now. No reply has come, so the page changes on the countdown
  // alone and the button turns to its other word.
  EXPECT_FALSE(Shown("Runing/Gathering/NormalGarther"));
  EXPECT_TRUE(Shown("Runing/Gathering/OutGarther"));
  EXPECT_EQ(TextAt("Runing/Gathering/BT_OK/Label"), Word(1005602));
}

TEST_F(SecondaryRes, ThePriceBesideTheCountdownFollowsTheTutorialStep) {
  services.step = 101400;
  // A start time, a length and a mercenary set before Open make the screen open on the gathering
  // page, with no reply needed.
  P().startGatherTime = kNow;
  P().allGatherTime = 600;
  P().gatheringMercenary = {1001};
  ASSERT_NE(Open(), nullptr);
  // No time has passed, so the price is for the full 600 seconds. Both sides use the same helper,
  // which leaves the choice of price and its minus sign as the things tested.
  const int32_t price = HelpUtil::CD2Oil(600, 1.1f, 1);
  ASSERT_GT(price, 0);
  EXPECT_EQ(TextAt("Runing/Gathering/NormalGarther/TA_Oil/LB_Num"), "-" + std::to_string(price));
}

// The steps, the oil and the time decide between three results: a request at once, a question
// first, or a refusal. A case that asks expects nothing sent until the answer is given.
struct FinishCase {
  const char* name;
  int32_t step;
  int32_t oil;
  int32_t elapsed;  // of 600 seconds
  std::vector<std::string> sentAtOnce;
  bool asks;
  bool shortOfOil;
};

class Finish : public SecondaryRes, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(Finish, TheFinishButtonPaysAsksOrCollects) {
  const FinishCase& c = GetParam();
  services.step = c.step;
  PlayerData::Instance()->BasicData.Oil(c.oil);
  // Setting the start back by the elapsed time leaves 590 seconds in the cases with 10, and puts
  // the end 100 seconds in the past in those with 700.
  P().startGatherTime = kNow - c.elapsed;
  P().allGatherTime = 600;
  P().gatheringMercenary = {1001};
  PlayerData::Instance()->MercenaryDic[1001].MercenaryStates = EMercenaryStates::GATHER;
  ASSERT_NE(Open(), nullptr);
  // One button serves both uses: it finishes early while time is left and collects once the time
  // is over.
  ASSERT_TRUE(Tap("Runing/Gathering/BT_OK"));
  EXPECT_THAT(Requests(), ElementsAreArray(c.sentAtOnce));
  EXPECT_EQ(BoxButtons().size(), c.asks ? 2u : 0u);
  EXPECT_EQ(!Toasts().empty(), c.shortOfOil);
  if (c.shortOfOil) {
    EXPECT_THAT(Toasts(), ElementsAre(Word(1000476)));
  }
  // Only the paid case opens a box; the others have been checked in full by this point.
  if (!c.asks) return;
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), Word(1000475));
  // The second button confirms. The request then carries flag 1, the same as a free finish.
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_THAT(Requests(), ElementsAre("22 3000004 1"));
}

// Steps 0 and 101300 finish free with no oil at all, while 101301 has to pay: 500 oil leads to the
// question and 1 oil to the toast. Once the time is over no oil is needed, and the step only
// decides the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, Finish,
    ::testing::Values(FinishCase{"tutorial_free_flag_1", 101300, 0, 10, {"22 3000004 1"}, false, false},
                      FinishCase{"no_tutorial_step_free", 0, 0, 10, {"22 3000004 1"}, false, false},
                      FinishCase{"paid_asks_first", 101301, 500, 10, {}, true, false},
                      FinishCase{"short_of_oil", 101301, 1, 10, {}, false, true},
                      FinishCase{"time_over_collects_flag_0", 101301, 0, 700, {"22 3000004 0"}, false, false},
                      FinishCase{"time_over_in_tutorial_flag_1", 101000, 0, 700, {"22 3000004 1"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondaryRes, CancellingAsksAndSendsFlagZero) {
  P().startGatherTime = kNow;
  P().allGatherTime = 600;
  P().gatheringMercenary = {1001};
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Tap("Runing/Gathering/NormalGarther/BT_Cancle"));
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), Word(1000474));
  ASSERT_EQ(BoxButtons().size(), 2u);
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));
  // The box has to be opened again for the second answer, since either button ends it.
  EXPECT_TRUE(Requests().empty()) << "the first button only closes";
  ASSERT_TRUE(Tap("Runing/Gathering/NormalGarther/BT_Cancle"));
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  EXPECT_THAT(Requests(), ElementsAre("22 3000004 0"));
}

TEST_F(SecondaryRes, TheEndShowsTheItemsFoundByRankAndStopsTheLoop) {
  P().startGatherTime = kNow;
  P().allGatherTime = 600;
  P().gatheringMercenary = {1001};
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Looping());
  // Ranks of the shipped item table, highest first here.
  EventNames::ItemCounts items;
  const std::vector<int32_t> ids{1401, 1101, 401, 402, 301, 1, 3};
  // The counts run from 10 in the order of the ids, so 402, at index 3, has 13. That ties each
  // count to its own item after the sorting.
  for (size_t i = 0; i < ids.size(); ++i) items.Set(ids[i], static_cast<int32_t>(10 + i));
  // The notification carries the items and the seconds spent. The 250 differs from the 600 stored
  // at the point, so the label shows which of them is used.
  EventManager::Notify(EventNames::ResPoint::CompeleteGather, items, 250);
  EXPECT_FALSE(Looping());
  EXPECT_FALSE(Shown("Runing/Gathering"));
  EXPECT_TRUE(Shown("Runing/GatherOK"));
  EXPECT_EQ(TextAt("Runing/GatherOK/LB_CostTIme"), HelpUtil::FormatTime(250, 1000466));
  const auto shown = Row("Runing/GatherOK/SV_Items/GD/Item");
  // The number is checked first, because the loop below would pass on an empty row.
  ASSERT_EQ(shown.size(), ids.size());
  const ItemConfig* cfg = Globals::MDataTableManager->GetConfig<ItemConfig>();
  int32_t last = INT32_MIN;
  for (const std::string& name : shown) {
    const int32_t rank = cfg->GetConfigElementByID(std::stoi(name))->Rank;
    // Equal ranks may stand in either order; a rank may only not fall.
    EXPECT_GE(rank, last) << name;
    last = rank;
  }
  EXPECT_EQ(TextAt("Runing/GatherOK/SV_Items/GD/402/LB_Count"), "13");
  EXPECT_TRUE(Shown("Runing/GatherOK/BT_Left")) << "more than five items";
  EXPECT_TRUE(Shown("Runing/GatherOK/BT_Right"));
  // The result page stays while the countdown goes on.
  Pass(3);
  // The point still has 597 seconds to run in the model, so a countdown that chose the page again
  // would bring the gathering back over the result.
  EXPECT_TRUE(Shown("Runing/GatherOK"));
}

TEST_F(SecondaryRes, TheTutorialChoosesByIndexAndStartsWithoutTheBoxCheck) {
  PlayerData* pd = PlayerData::Instance();
  for (int32_t k = 1; k <= pd->DataReadOnly.ResourceBoxClientLimit; ++k)
    pd->ItemDic.emplace(-k, ItemData(pd->DataReadOnly.ResourceBoxID, -k, kPoint, 0, ""));
  ASSERT_NE(Open(), nullptr);
  // The direct start skips the check of the boxes, which are full here, but still refuses an empty
  // choice.
  screen->ClickStartGatherDir();
  EXPECT_TRUE(Requests().empty()) << "nothing chosen yet";
  // The number is a place in the idle list, not an id: 2 is 1020 and 0 is 1001. They are kept in
  // the order of the calls.
  screen->ClickMer(2);
  screen->ClickMer(0);
  EXPECT_THAT(screen->choosedMer, ElementsAre(1020, 1001));
  ExpectError("no idle head at index 3");
  // Three heads have the places 0 to 2, so 3 is just past the end. It is logged and leaves the
  // choice as it was.
  screen->ClickMer(3);
  screen->ClickStartGatherDir();
  // No people were picked and the request still goes out with 0: one mercenary or more is enough.
  EXPECT_THAT(Requests(), ElementsAre("21 3000004 1020 1001 0 0 0 0"));
}

TEST_F(SecondaryRes, TheEndOfTheSafePeriodClosesThroughTheScreensOwnClose) {
  P().startGatherTime = kNow;
  // The gathering would last far longer than the safe time, so only the end of the safe time can
  // close the screen here.
  P().allGatherTime = 6000;
  P().gatheringMercenary = {1001};
  P().safeTime = 605;  // 5 s left
  const size_t startSubs = EventManager::SubscriberCount(EventNames::ResPoint::StartGather.name);
  const size_t endSubs = EventManager::SubscriberCount(EventNames::ResPoint::CompeleteGather.name);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Looping());
  // Hiding the map first means that the last check can pass only if closing the screen shows it
  // again.
  map->Hide(true);
  // One of the five seconds is left here, so the screen must still be open. Three more take it
  // past the end.
  Pass(4);
  ASSERT_NE(ui->GetUI<UI_SecondaryRes>(), nullptr);
  Pass(3);
  ExpectClosed(startSubs, endSubs);
  EXPECT_TRUE(map->GetObject()->ActiveSelf()) << "back to the map";
}

TEST_F(SecondaryRes, ASafePeriodAlreadyOverClosesRightAfterOpening) {
  // 600 seconds have passed since the start, so the period ended 500 seconds ago and the screen is
  // gone again by the time the tap returns.
  P().safeTime = 100;
  const size_t startSubs = EventManager::SubscriberCount(EventNames::ResPoint::StartGather.name);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_TRUE(TapDistrict(kPoint));
  ExpectClosed(startSubs, EventManager::SubscriberCount(EventNames::ResPoint::CompeleteGather.name));
}

TEST_F(SecondaryRes, LosingTheDistrictClosesTheScreenUnlessTheTutorialHoldsIt) {
  ASSERT_NE(Open(), nullptr);
  P().resPoinStatus = static_cast<int32_t>(EResPointStatus::Red);
  // One frame is enough, with no second passing: the loss of the district does not wait for the
  // countdown.
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_SecondaryRes>(), nullptr);

  // As the tutorial opens it: held open through a lost district and a safe period over.
  P().resPoinStatus = static_cast<int32_t>(EResPointStatus::Colorful);
  P().safeTime = 0;
  // ForceOpen is set before the point is given, so the hold is already in force when the screen
  // first meets the expired safe time, which would otherwise close it at once.
  ui->AddUI<UI_SecondaryRes>([](UI_SecondaryRes* s) {
    s->ForceOpen = true;
    s->ClickedBuilding(kPoint);
  });
  P().resPoinStatus = static_cast<int32_t>(EResPointStatus::Red);
  Pass(3);
  ASSERT_NE(ui->GetUI<UI_SecondaryRes>(), nullptr);
  EXPECT_EQ(TextAt("Start/LB_FallTime"), HelpUtil::FormatTime(0, 1000151)) << "a time past shows as 0";
  // The hold stops only the closing that the screen does by itself; the player's close button
  // still works.
  ASSERT_TRUE(Tap("BT_Close"));
  EXPECT_EQ(ui->GetUI<UI_SecondaryRes>(), nullptr);
}

TEST_F(SecondaryRes, AnUnknownPointIsSaidAndClosesTheScreen) {
  ExpectError("no resource point 3000099");
  // The screen closes while it is still being set up in this callback, so the manager must have no
  // entry left for it once AddUI returns.
  ui->AddUI<UI_SecondaryRes>([](UI_SecondaryRes* s) { s->ClickedBuilding(3000099); });
  EXPECT_EQ(ui->GetUI<UI_SecondaryRes>(), nullptr);
}

}  // namespace
