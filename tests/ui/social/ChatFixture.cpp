/*
 * Writes the chat store's files byte by byte, opens the chat window in its three modes, and reads
 * back what it shows, stores and sends. A test writes its conversation files, then calls Bind,
 * which adds the friend list and starts the chat manager on them, and only then opens a window.
 * Requests are picked by message id out of the two connections' queues and turned into frames,
 * while answers are delivered to those same connection objects. The files sit in a folder named
 * after the account id, which the constructor gives to the player data.
 */
#include "ui/social/ChatFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Chat.h"
#include "world/ChatManager.h"

namespace mftest {

namespace fs = std::filesystem;

namespace {
// A text of the chat files: i32 byte count, the bytes.
Bytes& ChatText(Bytes& b, const std::string& s) {
  b.i32(static_cast<int32_t>(s.size()));
  return b.raw(s);
}

// Reads the queue without emptying it, so the frames of earlier sends are still there on a later
// call and counts add up over a test. A null entry or a message whose write does not report Ok is
// left out.
std::vector<ByteVec> QueuedFrames(const std::deque<MsgPtr>& queue, uint16_t id) {
  std::vector<ByteVec> out;
  for (const MsgPtr& m : queue) {
    if (!m || m->m_wMsgId != id) continue;
    ByteVec buf(8192);
    const FrameWrite w = m->WriteFrame(buf);
    if (!w.Ok()) continue;
    // Cuts the buffer to the written length, so that a byte-for-byte comparison does not meet the
    // unused rest of the 8192 bytes.
    buf.resize(static_cast<size_t>(w.length));
    out.push_back(std::move(buf));
  }
  return out;
}
}  // namespace

ChatScreenTest::ChatScreenTest() {
  PlayerBasicData& me = PlayerData::Instance()->BasicData;
  me.ID = kMe;
  me.Name = "Me";
  // Taken once, so that the times written to files and the times expected back come from the same
  // second.
  now = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
}

std::string ChatScreenTest::ChatFolder() const {
  return eng::Application::PersistentDataPath() + "/" + std::to_string(kMe) + "/Chat";
}

void ChatScreenTest::Bind(const std::vector<Friend>& friends) {
  fs::create_directories(ChatFolder());
  Bytes list;
  for (const Friend& f : friends) {
    // Each friend is a u64 id, a u8 unread flag and the name as a counted text.
    list.u64(f.id).u8(f.unread ? 1 : 0);
    ChatText(list, f.name);
  }
  // A record with id 0 and an empty name closes the list; with no friends the file is just these 8
  // + 1 + 4 = 13 bytes.
  list.u64(0).u8(0).i32(0);
  // The temporary stream closes at the end of this statement, so the bytes have left it before
  // InitChatModel runs.
  std::ofstream(ChatFolder() + "/firends", std::ios::binary)
      .write(reinterpret_cast<const char*>(list.data().data()), static_cast<std::streamsize>(list.size()));
  Globals::MChatManager->InitChatModel();
}

void ChatScreenTest::WriteConversation(uint64_t friendId, const std::string& name, const std::vector<Line>& lines) {
  Bytes b;
  for (const Line& l : lines) {
    b.i64(l.time);
    // An empty name is what marks a line as the player's own.
    ChatText(b, l.mine ? std::string() : name);
    ChatText(b, l.text);
  }
  fs::create_directories(ChatFolder());
  std::ofstream(ChatFolder() + "/" + std::to_string(friendId), std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data().data()), static_cast<std::streamsize>(b.size()));
}

void ChatScreenTest::WriteNumbered(uint64_t friendId, const std::string& name, int n) {
  std::vector<Line> lines;
  for (int i = 0; i < n; ++i) lines.push_back({now - 60 * (n - i), i % 3 == 0, "line " + std::to_string(i)});
  WriteConversation(friendId, name, lines);
}

ByteVec ChatScreenTest::ReadFile(const std::string& name) const {
  eng::files::FlushPendingWrites();  // the store writes off the frame
  std::ifstream in(ChatFolder() + "/" + name, std::ios::binary);
  // A file that cannot be opened gives an empty result, so an empty return does not tell a missing
  // file from an empty one.
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ChatScreenTest::FileExists(const std::string& name) const {
  // Without the flush the answer could miss a change that is still waiting to be written.
  eng::files::FlushPendingWrites();
  return fs::exists(ChatFolder() + "/" + name);
}

UI_Chat* ChatScreenTest::OpenConversation(uint64_t friendId) {
  // Mode 1 is the private conversation and takes the friend's id; OpenGroup uses mode 2 with id 0.
  ui->AddUI<UI_Chat>([friendId](UI_Chat* c) { c->Show(1, friendId); });
  return ui->GetUI<UI_Chat>();
}

UI_Chat* ChatScreenTest::OpenWriting() {
  ui->AddUI<UI_Chat>([](UI_Chat* c) { c->ShowOnlyWritte(); });
  return ui->GetUI<UI_Chat>();
}

UI_Chat* ChatScreenTest::OpenGroup() {
  ui->AddUI<UI_Chat>([](UI_Chat* c) { c->Show(2, 0); });
  return ui->GetUI<UI_Chat>();
}

std::vector<eng::Object*> ChatScreenTest::Rows() const {
  std::vector<eng::Object*> out;
  UI_Chat* chat = ui->GetUI<UI_Chat>();
  // With no window open there are no rows, and callers get an empty list rather than a failure.
  if (!chat || !chat->spui || !chat->spui->FR_Chat) return out;
  for (eng::Object* c : chat->spui->FR_Chat->Children())
    if (c != chat->spui->ChatItem && c->ActiveSelf()) out.push_back(c);
  return out;
}

std::vector<std::string> ChatScreenTest::RowTexts() const {
  std::vector<std::string> out;
  for (eng::Object* row : Rows()) out.push_back(LabelOf(row->Find("BG/LB_Text")));
  return out;
}

std::vector<ByteVec> ChatScreenTest::SentToGame(uint16_t id) const {
  return QueuedFrames(Globals::MNetManager->sendListTemp, id);
}

std::vector<ByteVec> ChatScreenTest::SentToChat(uint16_t id) const {
  return QueuedFrames(Globals::MCSNetManager->sendList, id);
}

void ChatScreenTest::GameAnswers(uint16_t id, const ByteVec& payload) {
  // The payload is the body alone; the message id travels beside it.
  DeliverBody(*Globals::MNetManager.Get(), id, payload);
}

void ChatScreenTest::ChatAnswers(uint16_t id, const ByteVec& payload) {
  DeliverBody(*Globals::MCSNetManager.Get(), id, payload);
}

void ChatScreenTest::Type(const std::string& text) {
  UI_Chat* chat = ui->GetUI<UI_Chat>();
  // A failed ASSERT leaves only this function, so the calling test carries on after it.
  ASSERT_TRUE(chat && chat->spui && chat->spui->IP_Dialog);
  ASSERT_TRUE(driver.Type(chat->spui->IP_Dialog->GetObject(), text));
}

}  // namespace mftest
