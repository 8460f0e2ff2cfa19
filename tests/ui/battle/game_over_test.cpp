// The game-over screen on its shipped template over the open map: the
// cause's picture alone, then its text typed out, the two frames, and the
// confirmation's wipe, deletion request and restart, stepped by game time.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "net/GSNetMgr.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/MapFixture.h"
#include "ui/battle/RecordHooks.h"
#include "ui/battle/SPUI_GameOver.h"
#include "ui/battle/UI_GameOver.h"
#include "ui/framework/UIManager.h"
#include "world/ChatManager.h"

namespace {

namespace fs = std::filesystem;
using eng::Object;
using namespace eng::ui;
using ::testing::ElementsAre;

// DeleteRequests matches this id against m_wMsgId to count the deletion requests queued for
// sending.
constexpr uint16_t kDeleteRole = 0x1FFF;

// A null object counts as not shown, so a negative check passes for an absent object as well as
// for a hidden one.
bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }

class GameOverScreen : public mftest::MapTest {
 protected:
  // EXPECT is used because a gtest ASSERT returns from its function, which a constructor does not
  // allow. The account ID set here also names the folder that the last test looks in.
  GameOverScreen() {
    eng::Time::SetTimeScale(1);
    PlayerData::Instance()->BasicData.ID = 5151;
    EXPECT_NE(OpenMap(), nullptr);
  }
  // Takes the cause as a plain integer so that values outside the known causes, such as 7 or -1,
  // can be passed on to ShowTexture. Returns null if the screen did not open, so callers assert on
  // the result before touching view.
  SPUI_GameOver* Open(int32_t cause) {
    ui->AddUI<IGameOverView>(
        [cause](IGameOverView* v) { v->ShowTexture(static_cast<IGameOverView::ETexture>(cause)); });
    screen = ui->GetUI<UI_GameOver>();
    view = screen ? screen->spui : nullptr;
    return view;
  }
  // Adds up both send queues, since a request may sit in either when the test looks. Null entries
  // are skipped.
  int DeleteRequests() const {
    int n = 0;
    GSNetMgr* gs = Globals::MNetManager.Get();
    for (const auto* list : {&gs->sendListTemp, &gs->sendList})
      for (const auto& m : *list) n += m && m->m_wMsgId == kDeleteRole;
    return n;
  }
  // Dereferences view, so Open must have succeeded first.
  TypewriterEffect* Typing() const { return view->LB_Des->GetObject()->GetComponent<TypewriterEffect>(); }
  std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

  mftest::ScopedScreen<UI_GameOver> real_;
  // Both pointers stay null until Open fills them in, and the fixture never deletes what they
  // point to.
  UI_GameOver* screen = nullptr;
  SPUI_GameOver* view = nullptr;
};

struct CauseCase {
  const char* name;
  int32_t cause;
  const char* picture;  // "" for none
  int32_t text;         // 0 for none
};

class GameOverCauses : public GameOverScreen, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(GameOverCauses, ThePictureShowsAloneForFiveSecondsThenTheTextIsTypedOut) {
  const CauseCase& c = GetParam();
  ASSERT_NE(Open(c.cause), nullptr);
  auto texture = view->TextureOut->texture();
  if (*c.picture) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->path, c.picture);
  } else {
    EXPECT_EQ(texture, nullptr);
  }
  // A text id of 0 is not looked up: the row then expects an empty description.
  const std::string text = c.text ? Word(c.text) : "";
  EXPECT_EQ(view->DESC, text);
  if (c.text) {
    EXPECT_FALSE(text.empty());
  }
  // 4.9 s and then 0.2 s more straddle the five-second mark: nothing at 4.9, the first frame at
  // 5.1.
  GameSeconds(4.9);
  EXPECT_FALSE(Shown(view->FR1));
  EXPECT_FALSE(Shown(view->FR2));
  GameSeconds(0.2);
  EXPECT_TRUE(Shown(view->FR1));
  if (c.text) {
    EXPECT_LT(view->LB_Des->text().size(), text.size()) << "typed, not shown whole";
    // Allows a tenth of a second per byte, so a 40-byte text gets 4 s on top of the time already
    // run.
    GameSeconds(static_cast<double>(text.size()) / 10);
    EXPECT_EQ(view->LB_Des->text(), text);
  }
  // The frames work whatever the cause.
  ASSERT_TRUE(driver.Tap(view->FR1));
  EXPECT_FALSE(Shown(view->FR1));
  EXPECT_TRUE(Shown(view->FR2));
}

// The last two rows lie outside the known causes and expect neither picture nor text, yet the
// frames must still appear. The names become part of the gtest test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Causes, GameOverCauses,
    ::testing::Values(CauseCase{"Famine", 0, "UI/UIAtlas/UITextrue/GameOver/esi", 1002901},
                      CauseCase{"GiveUp", 1, "UI/UIAtlas/UITextrue/GameOver/likai", 1003101},
                      CauseCase{"BattleFiled", 2, "UI/UIAtlas/UITextrue/GameOver/siwang", 1003001},
                      CauseCase{"Unknown", 7, "", 0}, CauseCase{"Negative", -1, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverScreen, CancelWhileTypingShowsTheWholeTextAtOnceAndStopsTheTyping) {
  ASSERT_NE(Open(1), nullptr);
  GameSeconds(5.1);
  const std::string text = Word(1003101);
  // The typing must still be under way here, or the cancel would have nothing to cut short.
  ASSERT_LT(view->LB_Des->text().size(), text.size());
  ASSERT_TRUE(driver.Tap(view->FR1));
  Frames(1);
  ASSERT_TRUE(driver.Tap(view->BT_Cancel));
  EXPECT_TRUE(Shown(view->FR1));
  EXPECT_FALSE(Shown(view->FR2));
  EXPECT_EQ(view->LB_Des->text(), text);
  EXPECT_FALSE(Typing()->Enabled());
  Frames(3);
  EXPECT_EQ(view->LB_Des->text(), text) << "the typing does not start again";
}

// Records the wipe's calls with what had happened by then.
class RecordsLog : public ILocalRecords {
 public:
  // previous_ is initialised before the body runs, so it holds the earlier instance and not this
  // one.
  RecordsLog() : previous_(ILocalRecords::Get()) { ILocalRecords::Install(this); }
  ~RecordsLog() override {
    // Puts the earlier instance back only while this one is still installed, so a later Install is
    // not overwritten.
    if (ILocalRecords::Get() == this) ILocalRecords::Install(previous_);
  }
  void DeleteChatRecords() override { calls.push_back("chat " + Seen()); }
  void DeleteBetRecord() override { calls.push_back("bets " + Seen()); }
  // Must be set before the first delete call, because calling an empty std::function throws.
  std::function<std::string()> Seen;
  std::vector<std::string> calls;

 private:
  ILocalRecords* previous_;
};

TEST_F(GameOverScreen, ConfirmingWipesInOrderAsksForTheDeletionAndRestartsTwoSecondsLater) {
  // Starts from a non-zero step, so the "step 0" in the recorded calls proves that the step was
  // reset before the wipe.
  GameDefine::GuidanceStep(100610);
  BattleManager::Instance()->BattleState = EBattleState::ACCOUNT;
  BattleManager::Instance()->isOver = true;
  RecordsLog records;
  // Evaluated inside each delete call, so every entry captures the state at that moment and not at
  // the end of the test.
  records.Seen = [this] {
    return std::string("step ") + std::to_string(GameDefine::GuidanceStep()) + " battle " +
           (BattleManager::Instance()->isOver ? "over" : "reset") + " requests " + std::to_string(DeleteRequests());
  };
  ASSERT_NE(Open(2), nullptr);
  GameSeconds(5.1);
  ASSERT_TRUE(driver.Tap(view->FR1));
  Frames(1);
  // The weak reference turns false once the manager is destroyed, which is how the test sees the
  // restart.
  eng::Weak<UIManager> before = Globals::MUIManager.Get();
  ASSERT_TRUE(driver.Tap(view->BT_OK));
  // Guarded because view may be used only while the old UI still exists.
  if (before) driver.Tap(view->BT_OK);  // a second tap asks nothing more
  EXPECT_THAT(records.calls,
              ElementsAre("chat step 0 battle over requests 0", "bets step 0 battle over requests 0"));
  EXPECT_EQ(BattleManager::Instance()->BattleState, EBattleState::INTI);
  EXPECT_FALSE(BattleManager::Instance()->isOver);
  EXPECT_EQ(DeleteRequests(), 1);
  // 1.9 s and then 0.2 s more bracket the two-second delay: the old manager is alive at 1.9 and
  // gone by 2.1.
  GameSeconds(1.9);
  EXPECT_TRUE(before) << "not restarted before 2 s";
  GameSeconds(0.2);
  EXPECT_FALSE(before) << "the client was rebuilt";
  EXPECT_NE(Globals::MUIManager.Get(), nullptr);
}

TEST_F(GameOverScreen, ConfirmingDeletesTheChatFolderAndTheBetFile) {
  ChatManager* chat = Globals::MChatManager;
  ASSERT_NE(chat, nullptr);
  chat->InitChatModel();
  const fs::path account = fs::path(eng::Application::PersistentDataPath()) / "5151";
  ASSERT_TRUE(fs::is_directory(account / "Chat"));
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the confirmation.
  std::ofstream(account / "GambleData.txt") << "{}";
  ASSERT_NE(Open(0), nullptr);
  // Calls the handlers directly instead of tapping, so the test need not wait five seconds for the
  // frames.
  view->GO(nullptr);
  screen->ConformBack(nullptr);
  EXPECT_FALSE(fs::exists(account / "Chat"));
  EXPECT_FALSE(fs::exists(account / "GambleData.txt"));
  EXPECT_TRUE(fs::exists(account)) << "only the records go";
}

}  // namespace
