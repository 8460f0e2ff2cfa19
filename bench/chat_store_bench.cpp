// The chat record store's cost per stored line, with real files in a
// persistent folder inside the run's own temporary folder. Lines wait for the
// end of the frame's updates, which appends them, one append per
// conversation, and queues the friend list once for the writer thread: the
// times are the main thread's (goal: a live line's frame under 1 ms), the
// synced replacements land beside them.
//   LiveLine/n: one live private line and its frame, into a conversation
//               already holding n lines (the friend list holds 20 friends)
//   History/n:  the history replay of n lines of one friend into an empty
//               conversation, in one frame
//   Load/n:     loading a conversation of n lines (over 24 are cut to 12 and
//               the file rewritten; the file is restored between runs)
//   OneRead/lines/senders: one network read's worth of live private lines,
//               spread over that many senders into an empty folder, and the
//               frame that follows (which writes what the lines left
//               pending). Goal: 2,000 lines under 20 ms, however many senders.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "net/messages/RadioChatMessages.h"
#include "platform/files.h"
#include "state/PlayerData.h"
#include "world/ChatManager.h"

namespace {

namespace fs = std::filesystem;

struct ChatWorld {
  ChatWorld() {
    world.tables->InitDataTable();
    dir = benchsupport::Folder() + "/chat";
    eng::Application::SetPersistentDataPath(dir);
    fs::remove_all(dir);
    fs::create_directories(dir);
    PlayerData::Instance()->BasicData.ID = 5150;
    chat = Globals::MChatManager;
    chat->InitChatModel();
    for (uint64_t f = 1; f <= 20; ++f) chat->FriendChatInfo[f] = {f, "friend " + std::to_string(f), 0, false};
    chat->SaveReadSignFile();
  }
  static std::shared_ptr<const CMsgRefreshChatRes> Live(uint64_t from, const std::string& text) {
    auto m = std::make_shared<CMsgRefreshChatRes>();
    m->wType = 1;
    m->ddRoleId = from;
    m->strName = "Friend Name";
    m->tmTime = 1700000000;
    m->strChatInfo = text;
    return m;
  }
  static std::shared_ptr<const CMsgOtherP2pChatInfoRes> Old(uint64_t from, const std::string& text) {
    auto m = std::make_shared<CMsgOtherP2pChatInfoRes>();
    m->ddRoleId = from;
    m->strName = "Friend Name";
    m->tmTime = 1700000000;
    m->strChatInfo = text;
    return m;
  }
  benchsupport::TableWorld world{MF_ASSETS_DIR_BENCH};
  std::string dir;
  ChatManager* chat = nullptr;
};

ChatWorld& World() {
  static ChatWorld w;
  return w;
}

const std::string kLine(60, 'x');  // a typical line of 60 bytes

void Fill(uint64_t friendID, int lines) {
  ChatWorld& w = World();
  w.chat->DeleteP2PMessage(friendID);
  for (int i = 0; i < lines; ++i)
    EventManager::Notify(EventNames::Chat::P2PMessageFriend, {ChatWorld::Old(friendID, kLine)});
  w.world.engine.Step(1.0 / 30.0);
}

void LiveLine(benchmark::State& state) {
  ChatWorld& w = World();
  const uint64_t f = 900;
  Fill(f, static_cast<int>(state.range(0)));
  int64_t added = 0;
  for (auto _ : state) {
    EventManager::Notify(EventNames::Chat::CommonFresh, {ChatWorld::Live(f, kLine)});
    w.world.engine.Step(1.0 / 30.0);
    if (++added == 24) {
      state.PauseTiming();
      Fill(f, static_cast<int>(state.range(0)));
      added = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LiveLine)->Arg(0)->Arg(24)->Arg(200)->Unit(benchmark::kMicrosecond);

void History(benchmark::State& state) {
  const uint64_t f = 901;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) Fill(f, n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(History)->Arg(24)->Arg(200)->Unit(benchmark::kMillisecond);

void Load(benchmark::State& state) {
  ChatWorld& w = World();
  const uint64_t f = 902;
  Fill(f, static_cast<int>(state.range(0)));
  const std::string file = w.chat->ChatPath + "/" + std::to_string(f);
  const std::string copy = file + ".orig";
  eng::files::FlushPendingWrites();
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  for (auto _ : state) {
    w.chat->ReadOneP2PChat(f);
    benchmark::DoNotOptimize(w.chat->CurrentChat.Messages.data());
    state.PauseTiming();
    eng::files::FlushPendingWrites();  // the cut file lands before the copy replaces it
    fs::copy_file(copy, file, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
  }
}
BENCHMARK(Load)->Arg(24)->Arg(25)->Arg(200)->Unit(benchmark::kMicrosecond);

void OneRead(benchmark::State& state) {
  ChatWorld& w = World();
  const int lines = static_cast<int>(state.range(0));
  const auto senders = static_cast<uint64_t>(state.range(1));
  std::vector<std::shared_ptr<const CMsgRefreshChatRes>> read;
  for (int i = 0; i < lines; ++i) read.push_back(ChatWorld::Live(10000 + static_cast<uint64_t>(i) % senders, kLine));
  auto reset = [&] {
    w.chat->DeleteAllReocrd();
    w.chat->FriendChatInfo.clear();
    fs::create_directories(w.chat->ChatPath);
    w.chat->SaveReadSignFile();
    w.world.engine.Step(1.0 / 30.0);
  };
  reset();
  for (auto _ : state) {
    for (const auto& m : read) EventManager::Notify(EventNames::Chat::CommonFresh, {m});
    w.world.engine.Step(1.0 / 30.0);
    state.PauseTiming();
    reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(OneRead)->Args({2000, 1})->Args({2000, 20})->Args({2000, 1000})->Unit(benchmark::kMillisecond);

}  // namespace
