/*
 * Joins the layers of the client through small adapters: each implements an interface another
 * layer calls, and answers it mostly by looking up a manager in Globals at the time of the call.
 * No adapter keeps a manager pointer, so one process-long object serves whichever holder is
 * current and falls back to a default while a manager is absent. A static initialiser wires the
 * hooks that need no holder. Awake then fills Globals and installs the adapters, and OnDestroy
 * takes down those still in place.
 */
#include "app/ManagersRoot.h"

#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "config/MapAreaConfig.h"
#include "config/ScenesEffectConfig.h"
#include "config/SoundConfig.h"
#include "core/DownloadManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/PlayerPrefsManager.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SDKSender.h"
#include "core/SceneLook.h"
#include "core/ScenesManager.h"
#include "core/ScreenManager.h"
#include "core/SoundManager.h"
#include "core/ThirdPlatformLogin.h"
#include "core/TimeManager.h"
#include "core/VersionManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "net/Net.h"
#include "net/NetHooks.h"
#include "state/NetReceiver.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "state/WorldHooks.h"
#include "ui/battle/BettingHooks.h"
#include "ui/battle/RecordHooks.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "world/ChatManager.h"
#include "world/DeadTideManager.h"
#include "world/GambleManager.h"
#include "world/GuidanceManager.h"
#include "world/MilitaryActionManager.h"
#include "world/RadioManager.h"

// Registers the type from here, since RegisterGameComponents registers only the platform's types.
MF_COMPONENT(ManagersRoot);

namespace {

// The interface calls are dropped while there is no screen manager. The battle queries need no
// such test, because the battle singleton does not depend on a holder.
class ClientHooks final : public NetHooks {
 public:
  void ShowWaiting(bool show, float delay) override {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->ShowUILoading(show, delay);
  }
  // Without a screen manager the question is dropped and onButton is never run, so a caller must
  // not count on an answer.
  void AskPlayer(ClickHandler onButton, const std::string& button, const std::string& message) override {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageBox(std::move(onButton), button, message, 0);
  }
  // Reads isOver, while Fighting below compares BattleState with one exact state, so neither query
  // stands in for the other.
  bool BattleRunning() const override { return !BattleManager::Instance()->isOver; }
  bool Fighting() const override { return BattleManager::Instance()->BattleState == EBattleState::FIGHTING; }
};

// The map reads the tutorial, the radio and the chats through this.
class MapServices final : public IMapServices {
 public:
  // The guidance gets the map first and is shown second, so what it shows can refer to this map
  // and not to an earlier one.
  void InitGuidance(UI_Main& map) override {
    if (GuidanceManager* g = Globals::MGuidanceManager.Get()) {
      g->Initi(&map);
      g->ShowCurrentGuidance();
    }
  }
  bool WaitingGuidance() const override {
    GuidanceManager* g = Globals::MGuidanceManager.Get();
    return g && g->WaitingGuidace();
  }
  bool BranchPending(uint8_t id) const override {
    GuidanceManager* g = Globals::MGuidanceManager.Get();
    return g && g->checkBunchGuidance(id);
  }
  void BranchGuidance(uint8_t startIndex, uint8_t childBranch) override {
    if (GuidanceManager* g = Globals::MGuidanceManager.Get()) g->BranchGuidance(startIndex, childBranch);
  }
  // With no guidance manager the answer is true, unlike the other queries here: nothing is there
  // to lock a function, so it counts as open. The cast carries the bare number across, so a mode
  // must have the same value in both enums.
  bool IsFunctionOpen(EModelOpen mode) const override {
    GuidanceManager* g = Globals::MGuidanceManager.Get();
    return !g || g->IsFunctionOpen(static_cast<GuidanceManager::EModelOpen>(mode));
  }
  // Gives 0 when there is no guidance manager, which a caller cannot tell from a stored step of 0.
  int32_t GuidanceStep() const override {
    GuidanceManager* g = Globals::MGuidanceManager.Get();
    return g ? g->CurrentStep() : 0;
  }
  bool RadioHasNew() const override {
    RadioManager* r = Globals::MRadioManager.Get();
    return r && r->HasNew();
  }
  bool FriendChatHasNew() const override {
    // The chat store belongs to ManagersRoot and is no component of the holder. Its Globals entry
    // is therefore tested directly, and OnDestroy has to clear it.
    if (!Globals::MChatManager) return false;
    for (const auto& [id, info] : Globals::MChatManager->FriendChatInfo)
      if (info.HasNew) return true;
    return false;
  }
  bool MilitaryChatHasNew() const override {
    return Globals::MChatManager && Globals::MChatManager->CurrentMAChatData.HasNew;
  }
};

// Built on first use and kept for the process. OnDestroy recognises its own installation by this
// address, so there must be just one instance.
MapServices& TheMapServices() {
  static MapServices services;
  return services;
}

// The client state's handlers drive the world services through this.
class WorldServices final : public IWorldServices {
 public:
  void OpenChatStore() override {
    if (ChatManager* chat = Globals::MChatManager) chat->InitChatModel();
  }
  void ResetRadio() override {
    if (RadioManager* radio = Globals::MRadioManager.Get()) radio->Init();
  }
  // The result says only that a radio manager was there to take the message, not what Store made
  // of it. MuteRadio follows the same rule.
  bool StoreRadio(const CMsgRadioMsgInfo& msg) override {
    RadioManager* radio = Globals::MRadioManager.Get();
    if (radio) radio->Store(msg);
    return radio != nullptr;
  }
  bool MuteRadio(const CMsgRadioState& msg) override {
    RadioManager* radio = Globals::MRadioManager.Get();
    if (radio) radio->Mute(msg);
    return radio != nullptr;
  }
  void PollDeadTide() override {
    if (DeadTideManager* poll = Globals::MDeadTideManager.Get()) poll->StartCheckState();
  }
  // True means that the manager exists and Init was called. Init runs again on every call, not
  // just on the first.
  bool CountMilitaryAction() override {
    MilitaryActionManager* clock = Globals::MMilitaryActionManager.Get();
    if (clock) clock->Init();
    return clock != nullptr;
  }
};

WorldServices& TheWorldServices() {
  static WorldServices services;
  return services;
}

// The battle reads the tutorial and fills the betting tallies through this.
class BattleWorld final : public IBattleWorld {
 public:
  int32_t GuidanceStep() const override {
    GuidanceManager* g = Globals::MGuidanceManager.Get();
    return g ? g->CurrentStep() : 0;
  }
  void GuidanceStep(int32_t step) override {
    if (GuidanceManager* g = Globals::MGuidanceManager.Get()) g->CurrentStep(step);
  }
  void NextGuidance() override {
    if (GuidanceManager* g = Globals::MGuidanceManager.Get()) g->NextGuidance();
  }
  // The target is set before the branch starts, so the guidance finds it in place. The casts keep
  // only the low eight bits: branch 3 arrives as 3, but 256 would arrive as 0, so both numbers
  // must stay within 0 to 255.
  void BranchGuidance(int32_t branch, int32_t child, eng::Object* target) override {
    GuidanceManager* g = Globals::MGuidanceManager.Get();
    if (!g) return;
    g->TargeObj = target;
    g->BranchGuidance(static_cast<uint8_t>(branch), static_cast<uint8_t>(child));
  }
  // Only 1 and 0 are counted; a gender of 2 or -1 changes neither tally.
  void AddBettor(int32_t gender) override {
    GambleManager* g = Globals::MGambleManager.Get();
    if (!g) return;
    if (gender == 1) ++g->ManNum;
    else if (gender == 0) ++g->WomanNum;
  }
  // The amounts are added to running totals, so pass what one drop gave and not the sum so far:
  // calls with 10 and then 5 money raise DropMoneyNum by 15.
  void AddDropTallies(int32_t money, int32_t food, int32_t ammo) override {
    GambleManager* g = Globals::MGambleManager.Get();
    if (!g) return;
    g->DropMoneyNum += money;
    g->DropFoodNum += food;
    g->DropAmmoNum += ammo;
  }
  void AccountGamble(int32_t result) override {
    if (GambleManager* g = Globals::MGambleManager.Get()) g->AccountGamble(result);
  }
};

BattleWorld& TheBattleWorld() {
  static BattleWorld world;
  return world;
}

// The pre-battle, betting and settlement screens read and place bets through this.
class Betting final : public IBetting {
 public:
  int32_t TitleID() const override {
    GambleManager* g = Globals::MGambleManager.Get();
    return g ? g->TitleID : 0;
  }
  // The cast is by number and relies on the static_asserts after this class. NotStart also covers
  // a missing manager.
  EGambleReslt GambleReslt() const override {
    GambleManager* g = Globals::MGambleManager.Get();
    return g ? static_cast<EGambleReslt>(g->GambleReslt) : EGambleReslt::NotStart;
  }
  // Builds a fresh copy on each call, in the dictionary's order, so changing the result places no
  // bet and a later bet does not show up in it. Empty when there is no manager.
  std::vector<GambleHero> GambleDateDic() const override {
    std::vector<GambleHero> out;
    GambleManager* g = Globals::MGambleManager.Get();
    if (!g) return out;
    out.reserve(g->GambleDateDic.size());
    for (const auto& [id, h] : g->GambleDateDic)
      out.push_back({.ID = h.ID, .PourSide = h.PourSide, .PourMoney = h.PourMoney, .AllMoney = h.AllMoney,
                     .WillGetMoney = h.WillGetMoney});
    return out;
  }
  void SaveGambleInfo(int32_t pourMoney, int32_t side) override {
    if (GambleManager* g = Globals::MGambleManager.Get()) g->SaveGambleInfo(pourMoney, side);
  }
  std::string ResultContent() const override {
    GambleManager* g = Globals::MGambleManager.Get();
    return g ? g->ResultContent() : std::string();
  }
  int32_t WinSide() const override {
    GambleManager* g = Globals::MGambleManager.Get();
    return g ? g->WinSide() : 0;
  }
  void CheckPeopleInGameble() override {
    if (GambleManager* g = Globals::MGambleManager.Get()) g->CheckPeopleInGameble();
  }
  // The player's own bet lies in the same dictionary as the other entries, under kPlayerId, so
  // GambleDateDic above returns it among the rest.
  bool HasPlayerBet() const override {
    GambleManager* g = Globals::MGambleManager.Get();
    return g && g->GambleDateDic.Find(GambleManager::kPlayerId) != nullptr;
  }
  bool CanPlay() const override {
    GambleManager* g = Globals::MGambleManager.Get();
    return g && g->CanPlay;
  }
  // Sets the flag; despite the name it reads nothing.
  void isClickResult(bool clicked) override {
    if (GambleManager* g = Globals::MGambleManager.Get()) g->isClickResult = clicked;
  }
  void SetNewGamble() override {
    if (GambleManager* g = Globals::MGambleManager.Get()) g->SetNewGamble();
  }
};
// The outcome passes by value.
#define MF_SAME_RESULT(name)                                       \
  static_assert(static_cast<int32_t>(IBetting::EGambleReslt::name) == \
                static_cast<int32_t>(GambleManager::EGambleReslt::name))
// Renumbering an outcome in only one of the two enums stops the build here, where the cast in
// GambleReslt would silently turn one result into another. A new outcome needs its own line.
MF_SAME_RESULT(BatttleWin);
MF_SAME_RESULT(BatttleLoseWithPlayer);
MF_SAME_RESULT(BatttleLoseWithOutPlayer);
MF_SAME_RESULT(NotStart);
#undef MF_SAME_RESULT

Betting& TheBetting() {
  static Betting betting;
  return betting;
}

// The game-over screen wipes the chat folder and the bet file through this.
class LocalRecords final : public ILocalRecords {
 public:
  // Works through the live chat store, so with none present nothing is deleted.
  void DeleteChatRecords() override {
    if (ChatManager* chat = Globals::MChatManager) chat->DeleteAllReocrd();
  }
  void DeleteBetRecord() override {
    if (GambleManager* g = Globals::MGambleManager.Get()) g->DeleteAllReocrd();
  }
};

LocalRecords& TheLocalRecords() {
  static LocalRecords records;
  return records;
}

// The tuning parameter of the daily refresh hour.
constexpr int32_t kFreshHourParameter = 88;

// Installed before main, so the first scene's Main already finds it.
[[maybe_unused]] const bool kRestartWired = [] {
  // Only the wiring calls and BattleManager::Instance() run before main; the lambda bodies run
  // when the core calls them. They look up their managers each time because Globals is not filled
  // until a holder wakes.
  Main::Wire({
      .firstStart = [] { CommonPlugins::Net::SetDefaultAddressFamilyQuery(&SDKSender::GetIPv6); },
      .dropState = [] { PlayerData::RestData(); },
  });
  // The battle singleton outlives every holder.
  IBattleState::Install(BattleManager::Instance());
  // The core's managers read rows and the player model through these.
  GameDefine::WirePlayerId([] { return PlayerData::Instance()->BasicData.ID; });
  // The hour is 0 as long as there is no table manager.
  TimeManager::WireFreshHour([] {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    return tables ? tables->GetFuncParaInt(kFreshHourParameter) : 0;
  });
  // Both go to static members of Language and not through Globals, so they need no holder.
  VersionManager::WireTexts({.word = [](int32_t id) { return Language::Instance.GetWord(id); },
                             .reload = [] { Language::ReadConfigFile(); }});
  // No table manager, no ScenesEffectConfig and no row with this id all give nullopt, so the
  // caller cannot tell which one was missing.
  SceneLook::Wire([](int32_t id) -> std::optional<SceneLook> {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    const ScenesEffectConfig* config = tables ? tables->GetConfig<ScenesEffectConfig>() : nullptr;
    const ScenesEffectConfig::ScenesEffectObject* row = config ? config->GetConfigElementByID(id) : nullptr;
    if (!row) return std::nullopt;
    return SceneLook(*row);
  });
  // The resource point's id serves as the row id in MapAreaConfig. The optional keeps a missing
  // row apart from a Location of 0.
  ScenesManager::WireAreaLocation([](int32_t resPointID) -> std::optional<int32_t> {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    const MapAreaConfig* areas = tables ? tables->GetConfig<MapAreaConfig>() : nullptr;
    const auto* area = areas ? areas->GetConfigElementByID(resPointID) : nullptr;
    if (!area) return std::nullopt;
    return area->Location;
  });
  // A missing table gives nullopt, while a table without rows gives an empty map, so the caller
  // can tell the two apart. The whole table is copied on each call.
  SoundManager::WireRows([]() -> std::optional<SoundManager::SoundRows> {
    DataTableManager* tables = Globals::MDataTableManager.Get();
    const SoundConfig* config = tables ? tables->GetConfig<SoundConfig>() : nullptr;
    if (!config) return std::nullopt;
    SoundManager::SoundRows rows;
    // The key is the dictionary's own; row.Name travels as a value and need not equal it.
    for (const auto& [name, row] : config->_dictSoundObject) rows[std::string(name)] = {row.Name, row.Volume};
    return rows;
  });
  // The value itself means nothing: initialising the constant is what runs the wiring.
  return true;
}();

}  // namespace

NetHooks& root::ClientNetHooks() {
  static ClientHooks hooks;
  return hooks;
}

// Only this connection has no reopen request; the game and chat connections both send one.
void root::Wire(LSNetMgr& login) {
  login.SetSession({.handlers = &NetReceiver::LoginServerHandlers(),
                    .open = [] { NetSender::Instance()->OnServerListReq(); },
                    .reopen = nullptr});
  login.SetHooks(&ClientNetHooks());
}

// Opening and reopening send the same request here, in contrast to the chat connection.
void root::Wire(GSNetMgr& game) {
  game.SetSession({.handlers = &NetReceiver::GameServerHandlers(),
                   .open = [] { NetSender::Instance()->OnConnnectReq(); },
                   .reopen = [] { NetSender::Instance()->OnConnnectReq(); }});
  game.SetHooks(&ClientNetHooks());
}

// The first opening and a reopening send different requests, so the two lambdas must not be
// swapped, though the compiler would accept it.
void root::Wire(CSNetMgr& chat) {
  chat.SetSession({.handlers = &NetReceiver::ChatServerHandlers(),
                   .open = [] { NetSender::Instance()->OnLoginChatReq(); },
                   .reopen = [] { NetSender::Instance()->OnFastLoginChatReq(); }});
  chat.SetHooks(&ClientNetHooks());
}

// A holder may lack any of the three managers; the missing ones are skipped.
void root::WireConnections(eng::Object& holder) {
  if (auto* login = holder.GetComponent<LSNetMgr>()) Wire(*login);
  if (auto* game = holder.GetComponent<GSNetMgr>()) Wire(*game);
  if (auto* chat = holder.GetComponent<CSNetMgr>()) Wire(*chat);
}

// Both are defined here because the header only forward-declares ChatManager, and the unique_ptr
// needs the complete type to delete it.
ManagersRoot::ManagersRoot() = default;
ManagersRoot::~ManagersRoot() = default;

// Fills the registry before wiring the connections and installing the adapters, so that a call
// arriving through them finds its manager. A component the holder lacks leaves its entry null,
// which the adapters allow for.
void ManagersRoot::Awake() {
  eng::Object* holder = GetObject();
  Globals::MVersionManager = holder->GetComponent<VersionManager>();
  Globals::MDataTableManager = holder->GetComponent<DataTableManager>();
  Globals::MUIManager = holder->GetComponent<UIManager>();
  // Kept so that OnDestroy can tell whether the installed screen manager is still this one.
  // Without a UIManager nothing is installed and an earlier one stays.
  screens_ = Globals::MUIManager.Get();
  if (screens_) IScreenManager::Install(screens_);
  Globals::MScenesManager = holder->GetComponent<ScenesManager>();
  Globals::MResourceManager = holder->GetComponent<ResourceManager>();
  Globals::MTimeManager = holder->GetComponent<TimeManager>();
  Globals::MPlayerPrefsManager = holder->GetComponent<PlayerPrefsManager>();
  Globals::MCSNetManager = holder->GetComponent<CSNetMgr>();
  Globals::MSoundManager = holder->GetComponent<SoundManager>();
  Globals::MDownloadManager = holder->GetComponent<DownloadManager>();
  Globals::MGuidanceManager = holder->GetComponent<GuidanceManager>();
  Globals::MRadioManager = holder->GetComponent<RadioManager>();
  Globals::MMilitaryActionManager = holder->GetComponent<MilitaryActionManager>();
  Globals::MDeadTideManager = holder->GetComponent<DeadTideManager>();
  Globals::MGambleManager = holder->GetComponent<GambleManager>();
  // chat_ owns the store and Globals only borrows it, so the entry must be cleared before the
  // store is freed.
  chat_ = std::make_unique<ChatManager>();
  Globals::MChatManager = chat_.get();
  Globals::MLSNetManager = holder->GetComponent<LSNetMgr>();
  Globals::MNetManager = holder->GetComponent<GSNetMgr>();
  Globals::MGoogleLogin = holder->GetComponent<ThirdPlatformLogin>();
  root::WireConnections(*holder);
  IMapServices::Install(&TheMapServices());
  IWorldServices::Install(&TheWorldServices());
  IBattleWorld::Install(&TheBattleWorld());
  IBetting::Install(&TheBetting());
  ILocalRecords::Install(&TheLocalRecords());
}

// The screen manager and chat store are removed only if they are still this holder's. If holder B
// woke before holder A is destroyed, MChatManager already points to B's store, and A leaves it
// alone.
void ManagersRoot::OnDestroy() {
  if (IScreenManager::Installed(screens_)) IScreenManager::Install(nullptr);
  if (Globals::MChatManager == chat_.get()) Globals::MChatManager = nullptr;
  // The address compared from here on is that of the process-wide object, so what these tests
  // spare is a different implementation installed in its place.
  if (IMapServices::Get() == &TheMapServices()) IMapServices::Install(nullptr);
  if (IWorldServices::Get() == &TheWorldServices()) IWorldServices::Install(nullptr);
  if (IBattleWorld::Get() == &TheBattleWorld()) IBattleWorld::Install(nullptr);
  if (IBetting::Get() == &TheBetting()) IBetting::Install(nullptr);
  if (ILocalRecords::Get() == &TheLocalRecords()) ILocalRecords::Install(nullptr);
}
