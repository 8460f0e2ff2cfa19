// The merged web download queue against a loopback server.
#include <gmock/gmock.h>

#include "core/EventManager.h"
#include "core/WwwLoaderManager.h"
#include "support/UpdateFixture.h"

namespace {

using mftest::HttpResponse;

// Sends requests to WwwLoaderManager and turns frames until their callbacks have run, while the
// server counts how many transfers really happened. A request waits in _mRequestList, moves to
// _mDownLoadList while it runs and ends in _mLoadedList if it succeeds, so these lists show its
// progress. The blocking fetches are static and are called here without frames or callbacks.
class WwwLoaderTest : public mftest::UpdateTest {
 protected:
  WwwLoaderTest() { loader = holder->AddComponent<WwwLoaderManager>(); }
  WwwLoaderManager* loader = nullptr;
};

TEST_F(WwwLoaderTest, TwoRequestsOfOneAddressShareOneTransferAndBothAreCalledBack) {
  server.Route("/a", HttpResponse::Ok("body"));
  std::vector<std::string> names;
  auto sub = EventManager::Subscribe("WwwLoader:complete");
  sub->Handler([&](const EventArgs& args) { names.push_back(std::any_cast<std::string>(args[0])); });
  int calls = 0;
  std::string got;
  auto cb = [&](const std::shared_ptr<eng::WebRequest>& www) {
    ++calls;
    got = www->Text();
  };
  loader->Download(server.Url("/a"), -1, cb);
  loader->Download(server.Url("/a"), -1, cb);
  ASSERT_TRUE(FramesUntil([&] { return calls == 2; }));
  EXPECT_EQ(server.Hits("/a"), 1);
  EXPECT_EQ(got, "body");
  // One entry for two requests: the event is sent once per transfer, while the callback runs once
  // per request.
  EXPECT_EQ(names, std::vector<std::string>{server.Url("/a")});
  EXPECT_TRUE(log->Contains("[WWW-Loaded:] " + server.Url("/a")));

  // A finished address answers at once, inside the call.
  loader->Download(server.Url("/a"), -1, cb);
  // No frame has run since the call, so the third callback came from inside Download.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(server.Hits("/a"), 1);
  sub->Unsubscribe();
}

TEST_F(WwwLoaderTest, FailedAddressIsReportedAndFetchedAgainOnTheNextRequest) {
  server.Route("/missing", HttpResponse::Status(404));
  int calls = 0;
  bool failed = false;
  loader->Download(server.Url("/missing"), -1, [&](const std::shared_ptr<eng::WebRequest>& www) {
    ++calls;
    failed = www->Failed();
  });
  ASSERT_TRUE(FramesUntil([&] { return calls == 1; }));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(log->Contains("[WWW-Error:] "));
  // A failure leaves nothing in the loaded list, and the second request reaches the server again,
  // which makes the hit count 2.
  EXPECT_TRUE(loader->_mLoadedList.empty());
  loader->Download(server.Url("/missing"), -1, [&](const std::shared_ptr<eng::WebRequest>&) { ++calls; });
  ASSERT_TRUE(FramesUntil([&] { return calls == 2; }));
  EXPECT_EQ(server.Hits("/missing"), 2);
}

TEST_F(WwwLoaderTest, AtMostOneTransferStartsPerFrame) {
  for (const char* p : {"/1", "/2", "/3"}) server.Route(p, HttpResponse::Ok(p));
  for (const char* p : {"/1", "/2", "/3"}) loader->Download(server.Url(p), -1, nullptr);
  Frames(1);
  // The first transfer may already have finished within the frame, so both lists are added: 1
  // started plus 2 waiting makes the 3 requests.
  EXPECT_EQ(loader->_mDownLoadList.size() + loader->_mLoadedList.size(), 1u);
  EXPECT_EQ(loader->_mRequestList.size(), 2u);
  Frames(1);
  EXPECT_EQ(loader->_mRequestList.size(), 1u);
  ASSERT_TRUE(FramesUntil([&] { return loader->_mLoadedList.size() == 3; }));
}

TEST_F(WwwLoaderTest, BlockingFetchesGiveEmptyResultsOnError) {
  server.Route("/t", HttpResponse::Ok("text"));
  std::string text = "x";
  EXPECT_TRUE(WwwLoaderManager::DownLoadText(server.Url("/t"), text));
  EXPECT_EQ(text, "text");
  // The variable still holds the body of the fetch before, so an empty result shows that a failure
  // overwrites the output.
  EXPECT_FALSE(WwwLoaderManager::DownLoadText(server.Url("/none"), text));
  EXPECT_EQ(text, "");
  int64_t len = 9;
  EXPECT_FALSE(WwwLoaderManager::DownLoadByte(server.Url("/none"), len));
  EXPECT_EQ(len, 0);
  EXPECT_TRUE(WwwLoaderManager::DownLoadByte(server.Url("/t"), len));
  EXPECT_EQ(len, 4);
}

}  // namespace
