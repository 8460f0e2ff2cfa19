// HTTP downloads against a real server on loopback, and file reads.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "platform/files.h"
#include "platform/http.h"
#include "support/EngineFixture.h"
#include "support/HeldWriter.h"
#include "support/HttpServer.h"

namespace {

using namespace std::chrono_literals;
using mftest::HttpResponse;

// Puts a loopback server beside the engine that the base fixture owns. Being a member of the
// derived class, the server is destroyed before the base's members, so it stops before the
// fixture's engine goes unless a case has reset that engine itself.
class HttpTest : public mftest::EngineTest {
 protected:
  // Steps frames on the real clock until `op` is done; false after `seconds`.
  bool StepUntilDone(const eng::AsyncOperation& op, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!op.IsDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // The step is what lets a result through: a download's state moves between frames, so
      // sleeping alone would run into the deadline. The game clock gets 1/60 s while about 2 ms of
      // real time pass.
      engine->Step(1.0 / 60.0);
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  std::string FileUrl(const std::filesystem::path& p) { return "file://" + p.string(); }

  mftest::HttpServer server;
};

// A routine that fetches one address and keeps what it got.
class Fetcher : public eng::Component {
 public:
  std::string text;
  std::string error;
  uint64_t doneFrame = 0;
  bool finished = false;
  // The address is taken by value because the coroutine outlives the call: a reference to the
  // temporary string from server.Url would dangle after the first wait. The local `request` lives
  // in the coroutine's frame too, which keeps the download alive meanwhile.
  eng::Routine Fetch(std::string url) {
    auto request = eng::Http::Get(url);
    co_await eng::WaitAsync(request);
    text = request->Text();
    error = request->Error();
    doneFrame = eng::Time::FrameCount();
    // Set last, so a test that sees it true finds text and error already filled in.
    finished = true;
  }
};

TEST_F(HttpTest, RoutineAwaitsTheDownloadAndTheQueryReachesTheServer) {
  server.Route("/AssetBundle/Android/ServerList.txt", HttpResponse::Ok(R"({"List":[]})"));
  auto* fetcher = engine->CreateObject("fetcher")->AddComponent<Fetcher>();
  fetcher->StartRoutine(fetcher->Fetch(server.Url("/AssetBundle/Android/ServerList.txt?vs=4711")));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // Waits for the routine's own flag and not for a request, which the test never gets to hold, so
  // it needs its own deadline in place of StepUntilDone.
  while (!fetcher->finished && std::chrono::steady_clock::now() < deadline) {
    Frames(1);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(fetcher->finished);
  EXPECT_EQ(fetcher->text, R"({"List":[]})");
  EXPECT_EQ(fetcher->error, "");
  const auto requests = server.Requests();
  // Asserted, not just expected, since the next lines index the first element.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // The route was registered without a query, so the server matches on the path and reports the
  // query apart from it, without the question mark.
  EXPECT_EQ(requests[0].query, "vs=4711");
}

TEST_F(HttpTest, SuccessGivesStatusBytesAndFullProgress) {
  // The length is given because the body holds a zero byte, where a plain C string would end: 3
  // bytes of byte-order mark, 5 of hello, the zero and 5 of world make 14. The escape \xBF ends
  // before the h, which is no hex digit.
  std::string body("\xEF\xBB\xBFhello\0world", 14);
  server.Route("/bin", HttpResponse::Ok(body));
  auto request = eng::Http::Get(server.Url("/bin"));
  EXPECT_FALSE(request->IsDone());  // never completes inside the call
  ASSERT_TRUE(StepUntilDone(*request));
  EXPECT_FALSE(request->Failed());
  EXPECT_EQ(request->StatusCode(), 200);
  // The raw bytes keep the byte-order mark, 14 in all, while the text below has 11.
  EXPECT_EQ(request->Bytes(), std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_EQ(request->Text(), std::string("hello\0world", 11));  // byte-order mark dropped
  EXPECT_EQ(request->BytesReceived(), body.size());
  // Signed, unlike the received count, because -1 stands for a length not known.
  EXPECT_EQ(request->ExpectedBytes(), static_cast<int64_t>(body.size()));
  EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(eng::HttpClient::Current().PendingCount(), 0u);
}

// One way for a download to fail. The fragment has to appear in the error of both the stepped and
// the blocking form. The status is the one the request is left with: a transfer that breaks after
// good headers has failed and still says 200, so the status alone does not tell success.
struct FailureCase {
  const char* name;
  HttpResponse response;
  const char* errorFragment;
  int status;
};

class HttpFailureTest : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, FailsWithAClearErrorAndNoBody) {
  const FailureCase& c = GetParam();
  server.Route("/f", c.response);
  eng::HttpOptions options;
  // Set before the request starts. The stall limit of 1 s lies well under the 4 s that Stalled
  // stays silent, and both lie under the 10 s that StepUntilDone allows.
  options.connectTimeout = 5;
  options.stallTimeout = 1;
  eng::HttpClient::Current().SetOptions(options);
  auto request = eng::Http::Get(server.Url("/f"));
  ASSERT_TRUE(StepUntilDone(*request));
  EXPECT_TRUE(request->Failed());
  EXPECT_THAT(request->Error(), ::testing::HasSubstr(c.errorFragment));
  EXPECT_EQ(request->StatusCode(), c.status);
  // Covers two kinds of leftover: the 400 bytes that arrived before a cut, and the page text a 404
  // or 503 sends along. Neither may reach a caller as if it were the file.
  EXPECT_TRUE(request->Bytes().empty());
  // The blocking form agrees.
  const eng::WebResult blocking = eng::Http::GetBlocking(server.Url("/f"));
  // In the Stalled case this also shows that the client's stall limit holds for the blocking form.
  EXPECT_THAT(blocking.error, ::testing::HasSubstr(c.errorFragment));
  EXPECT_TRUE(blocking.bytes.empty());
}

// Announces 1000 bytes and closes after 400, so the client can tell the loss from the length.
HttpResponse Cut() {
  HttpResponse r = HttpResponse::Ok(std::string(1000, 'x'));
  r.cutAfter = 400;
  return r;
}
// A chunked body ends with a chunk of length zero. Cut at 400 of 1000 bytes, that last chunk does
// not come, and its absence marks the failure.
HttpResponse CutChunked() {
  HttpResponse r = Cut();
  r.chunked = true;
  r.pieceSize = 100;
  return r;
}
// The headers arrive at once and only the body is held back, hence status 200 in the table
// together with an error.
HttpResponse Stalled() {
  HttpResponse r = HttpResponse::Ok("late");
  r.stallAfterHeaders = 4000ms;
  return r;
}
// The server's own reason phrase must turn up in the error, "503 Maintenance", in place of the
// standard phrase for 503.
HttpResponse Custom() {
  HttpResponse r = HttpResponse::Status(503, "down");
  r.reason = "Maintenance";
  return r;
}

// In the last case the server sends the client to a local file. The redirect is refused, so the
// request keeps the status of the reply that asked for it, 302, and no byte of the file is handed
// out. The names at the front become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailureTest,
    ::testing::Values(FailureCase{"NotFound", HttpResponse::Status(404, "missing page"), "404 Not Found", 404},
                      FailureCase{"ServerError", HttpResponse::Status(500), "500 Internal Server Error", 500},
                      FailureCase{"ReasonFromServer", Custom(), "503 Maintenance", 503},
                      FailureCase{"CutBody", Cut(), "transfer closed", 200},
                      FailureCase{"CutChunked", CutChunked(), "transfer closed", 200},
                      FailureCase{"Stalled", Stalled(), "Operation too slow", 200},
                      FailureCase{"RedirectToFile", HttpResponse::Redirect("file:///etc/hostname"), "Protocol", 302}),
    [](const auto& info) { return std::string(info.param.name); });

// Every body has a limit, the request's own or the client's default; one
// byte over it fails the request, however the body is framed.
struct LimitCase {
  const char* name;
  // The two flags together choose the framing: a length header, chunks, or, with both false, a
  // body that ends when the server closes.
  bool sendLength;
  bool chunked;
};

class HttpBodyLimitTest : public HttpTest, public ::testing::WithParamInterface<LimitCase> {};

// Sizes 100 and 101 sit on both sides of the limit, so a comparison that is off by one fails one
// of the two.
TEST_P(HttpBodyLimitTest, OneByteOverTheLimitFailsExactlyAtItPasses) {
  auto serve = [&](const std::string& path, size_t n) {
    HttpResponse r = HttpResponse::Ok(std::string(n, 'x'));
    r.sendLength = GetParam().sendLength;
    r.chunked = GetParam().chunked;
    // In pieces of 30 the large body goes out as 30, 30, 30 and 11 bytes: it crosses the limit
    // inside its last piece, with no announced length to warn of it.
    r.pieceSize = GetParam().chunked ? 30 : 0;
    server.Route(path, r);
  };
  serve("/over", 101);
  serve("/at", 100);
  // The braces fill the request's own limits: the body size in bytes first, then the total time in
  // seconds, left out here.
  auto over = eng::Http::Get(server.Url("/over"), {100});
  auto at = eng::Http::Get(server.Url("/at"), {100});
  ASSERT_TRUE(StepUntilDone(*over));
  ASSERT_TRUE(StepUntilDone(*at));
  EXPECT_EQ(over->Error(), "Body larger than the limit of 100 bytes");
  EXPECT_TRUE(over->Bytes().empty());
  EXPECT_EQ(at->Bytes().size(), 100u) << at->Error();
  const eng::WebResult blocking = eng::Http::GetBlocking(server.Url("/over"), {100});
  EXPECT_EQ(blocking.error, "Body larger than the limit of 100 bytes");

  // Without a limit of its own, a request gets the client's.
  eng::HttpOptions options;
  // Changed after the requests above are done, so those were judged by their own limit and the
  // next two by the client's.
  options.maxBodyBytes = 100;
  eng::HttpClient::Current().SetOptions(options);
  EXPECT_EQ(eng::Http::GetBlocking(server.Url("/over")).error, "Body larger than the limit of 100 bytes");
  EXPECT_TRUE(eng::Http::GetBlocking(server.Url("/at")).Ok());
}

INSTANTIATE_TEST_SUITE_P(Framing, HttpBodyLimitTest,
                         ::testing::Values(LimitCase{"Length", true, false}, LimitCase{"UntilClose", false, false},
                                           LimitCase{"Chunked", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, AFileOverTheLimitIsNotRead) {
  mftest::TempDir dir;
  dir.Write("big.bin", std::string(101, 'x'));
  const std::string url = FileUrl(dir.Path() / "big.bin");
  auto request = eng::Http::Get(url, {100});
  ASSERT_TRUE(StepUntilDone(*request));
  EXPECT_THAT(request->Error(), ::testing::HasSubstr("Body larger than the limit of 100 bytes"));
  EXPECT_THAT(eng::Http::GetBlocking(url, {100}).error, ::testing::HasSubstr("Body larger than the limit"));
  // 101 bytes under a limit of 101 pass, so the limit is inclusive for files as it is for
  // downloads.
  EXPECT_TRUE(eng::Http::GetBlocking(url, {101}).Ok());
}

// Whether a body's end can be told from a cut: a length or chunks can, a body
// that ends when the server closes cannot.
TEST_F(HttpTest, ABodyEndedByTheServerClosingIsNotDelimited) {
  // The same four bytes go out in all three framings and arrive as the same text, so the flag is
  // the one thing that tells the caller the end was not proven.
  HttpResponse close = HttpResponse::Ok("a:1\n");
  close.sendLength = false;
  HttpResponse chunked = HttpResponse::Ok("a:1\n");
  chunked.chunked = true;
  server.Route("/length", HttpResponse::Ok("a:1\n"));
  server.Route("/close", close);
  server.Route("/chunked", chunked);
  for (const auto& [path, delimited] :
       std::vector<std::pair<std::string, bool>>{{"/length", true}, {"/close", false}, {"/chunked", true}}) {
    auto request = eng::Http::Get(server.Url(path));
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_EQ(request->Text(), "a:1\n") << path;
    EXPECT_EQ(request->BodyDelimited(), delimited) << path;
    EXPECT_EQ(eng::Http::GetBlocking(server.Url(path)).delimited, delimited) << path;
  }
}

// A server that trickles a byte every 100 ms never trips the stall limit;
// only the total limit ends it.
HttpResponse Trickle() {
  HttpResponse r = HttpResponse::Ok(std::string(100, 't'));  // 10 s at that pace
  r.pieceSize = 1;
  r.pieceDelay = 100ms;
  return r;
}

TEST_F(HttpTest, ATricklingTransferEndsAtItsTotalLimit) {
  server.Route("/trickle", Trickle());
  eng::HttpOptions options;
  // The whole body would take about 10 s, so both this limit and the longer one below end the
  // transfer early.
  options.totalTimeout = 0.3;
  eng::HttpClient::Current().SetOptions(options);
  auto byDefault = eng::Http::Get(server.Url("/trickle"));
  // The 0 means no body limit of its own. Were it taken as a limit of zero bytes, the first byte
  // to arrive would fail the request with the size message instead of the time one.
  auto ownLimit = eng::Http::Get(server.Url("/trickle"), {0, 0.6});
  // The shorter limit has to be awaited first: at about 0.3 s the other request must still be
  // running, and it has some 0.3 s left. In the other order the check below would find it done.
  ASSERT_TRUE(StepUntilDone(*byDefault, 5));
  EXPECT_THAT(byDefault->Error(), ::testing::StartsWith("Transfer took longer than the limit of 0.3 s"));
  EXPECT_FALSE(ownLimit->IsDone()) << "a request's own limit replaces the client's";
  ASSERT_TRUE(StepUntilDone(*ownLimit, 5));
  EXPECT_THAT(ownLimit->Error(), ::testing::StartsWith("Transfer took longer than the limit of 0.6 s"));
}

// A blocking fetch holds its caller's thread (the main thread: the frame) no
// longer than the blocking limit, whatever the request asks for.
TEST_F(HttpTest, ABlockingFetchNeverOutlastsTheBlockingLimit) {
  server.Route("/trickle", Trickle());
  eng::HttpOptions options;
  options.blockingTimeout = 0.3;
  eng::HttpClient::Current().SetOptions(options);
  const auto start = std::chrono::steady_clock::now();
  // The request asks for 30 s, longer than the 10 s the body takes. If that won over the blocking
  // limit, the fetch would succeed and both checks on time and error would fail.
  const eng::WebResult r = eng::Http::GetBlocking(server.Url("/trickle"), {0, 30});
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the server would take 10 s";
  EXPECT_THAT(r.error, ::testing::StartsWith("Transfer took longer than the limit of 0.3 s"));
  EXPECT_TRUE(r.bytes.empty());
}

TEST_F(HttpTest, UnreachableAndUnsupportedAddressesFail) {
  // A port nobody listens on: take one from a server that then stops.
  std::string refused;
  {
    // The inner block ends the server's life before its address is used, which leaves a
    // well-formed address with a closed port.
    mftest::HttpServer gone;
    refused = gone.Url("/x");
  }
  const std::vector<std::string> urls = {refused, "ftp://127.0.0.1/x", "", "http://", "/etc/hostname"};
  std::vector<std::shared_ptr<eng::WebRequest>> requests;
  // All are started before the first is awaited, so the failures must not disturb one another.
  for (const auto& u : urls) requests.push_back(eng::Http::Get(u));
  for (size_t i = 0; i < urls.size(); ++i) {
    SCOPED_TRACE(urls[i]);
    ASSERT_TRUE(StepUntilDone(*requests[i]));
    EXPECT_TRUE(requests[i]->Failed());
    EXPECT_FALSE(requests[i]->Error().empty());
    // No reply came, so there is no status to report; 0 stands for that.
    EXPECT_EQ(requests[i]->StatusCode(), 0);
    EXPECT_FALSE(eng::Http::GetBlocking(urls[i]).Ok());
  }
  EXPECT_THAT(requests[1]->Error(), ::testing::HasSubstr("Unsupported address"));
}

TEST_F(HttpTest, StateChangesOnlyBetweenFrames) {
  HttpResponse slow = HttpResponse::Ok(std::string(4000, 'a'));
  // Four pieces 150 ms apart keep the body on its way for about half a second. The loop samples
  // roughly every 60 ms, so several samples fall between the first piece and the last.
  slow.pieceSize = 1000;
  slow.pieceDelay = 150ms;
  server.Route("/slow", slow);
  auto request = eng::Http::Get(server.Url("/slow"));
  std::vector<uint64_t> seen;
  std::vector<float> progress;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
    Frames(1);
    const uint64_t received = request->BytesReceived();
    const bool done = request->IsDone();
    const float p = request->Progress();
    std::this_thread::sleep_for(60ms);  // the worker goes on meanwhile
    // Nothing moves inside a frame.
    ASSERT_EQ(request->BytesReceived(), received);
    // The three values are compared with those taken just after the frame. The worker may have
    // received a piece during the sleep, but it must not show before the next frame.
    ASSERT_EQ(request->IsDone(), done);
    ASSERT_EQ(request->Progress(), p);
    seen.push_back(received);
    progress.push_back(p);
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Failed());
  // Neither count may go back from one frame to the next.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Partial progress was seen on the way: some frame had part of the body.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](uint64_t n) { return n > 0 && n < 4000; }));
  // Pieces of 1000 out of 4000 bytes give steps of 0.25, 0.5 and 0.75, all well inside these
  // bounds.
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.1f && p < 0.9f; }));
  EXPECT_EQ(request->Bytes().size(), 4000u);
}

TEST_F(HttpTest, UnknownLengthGivesNoProgressUntilDone) {
  HttpResponse chunked = HttpResponse::Ok(std::string(3000, 'c'));
  chunked.chunked = true;
  chunked.pieceSize = 1000;
  chunked.pieceDelay = 100ms;
  server.Route("/chunked", chunked);
  HttpResponse closing = HttpResponse::Ok("until close");
  closing.sendLength = false;
  server.Route("/close", closing);
  auto a = eng::Http::Get(server.Url("/chunked"));
  auto b = eng::Http::Get(server.Url("/close"));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!(a->IsDone() && b->IsDone()) && std::chrono::steady_clock::now() < deadline) {
    Frames(1);
    // Checked only while the request is pending, since a finished one reports full progress.
    if (!a->IsDone()) {
      EXPECT_EQ(a->Progress(), 0.0f);
      EXPECT_EQ(a->ExpectedBytes(), -1);
    }
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(a->Bytes().size(), 3000u);
  EXPECT_EQ(b->Text(), "until close");
  EXPECT_FALSE(a->Failed());
  // An end by closing is a success when no length was promised, unlike the cut bodies among the
  // failure cases.
  EXPECT_FALSE(b->Failed());
}

TEST_F(HttpTest, RedirectsAreFollowedOnTheWeb) {
  // The target is a path without a host, so the client has to resolve it against the address it
  // asked first.
  server.Route("/old", HttpResponse::Redirect("/new"));
  server.Route("/new", HttpResponse::Ok("moved here"));
  auto request = eng::Http::Get(server.Url("/old"));
  ASSERT_TRUE(StepUntilDone(*request));
  EXPECT_EQ(request->Text(), "moved here");
  // The status of the last reply, not the 302 on the way.
  EXPECT_EQ(request->StatusCode(), 200);
  EXPECT_EQ(eng::Http::GetBlocking(server.Url("/old")).Text(), "moved here");
}

TEST_F(HttpTest, AbortCompletesAtOnceAndStaysAborted) {
  HttpResponse slow = HttpResponse::Ok(std::string(2000, 's'));
  // Twenty pieces 100 ms apart take about 2 s, so the download is still running when it is aborted
  // three frames in.
  slow.pieceSize = 100;
  slow.pieceDelay = 100ms;
  server.Route("/slow", slow);
  auto request = eng::Http::Get(server.Url("/slow"));
  Frames(3);
  request->Abort();
  // True without another frame: an abort does not wait for the next step as a finished download
  // does.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "Aborted");
  // Gives the worker about 200 ms and ten frames, time for a late piece or result to come in.
  // Neither may replace the error or bring back a body.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(request->Error(), "Aborted");
  EXPECT_TRUE(request->Bytes().empty());
  EXPECT_EQ(eng::HttpClient::Current().PendingCount(), 0u);
}

// Between requests the worker sleeps until it is woken: it takes no round of
// its own while idle, and the next request still starts at once.
TEST_F(HttpTest, AnIdleWorkerSleepsUntilTheNextRequest) {
  server.Route("/a", HttpResponse::Ok("a"));
  auto first = eng::Http::Get(server.Url("/a"));
  ASSERT_TRUE(StepUntilDone(*first));
  eng::HttpClient& client = eng::HttpClient::Current();
  // The round that published the result may still be ending.
  std::this_thread::sleep_for(100ms);
  const uint64_t rounds = client.WorkerRounds();
  // Longer than a second, so a worker that woke once a second to look for work would add a round
  // and fail the check.
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(client.WorkerRounds(), rounds);
  const auto asked = std::chrono::steady_clock::now();
  auto second = eng::Http::Get(server.Url("/a"));
  ASSERT_TRUE(StepUntilDone(*second));
  EXPECT_EQ(second->Text(), "a");
  // Under a second for the same reason: the request must wake the worker and not wait for a timer.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 900ms);
}

TEST_F(HttpTest, EngineShutdownEndsPendingRequests) {
  HttpResponse stall = HttpResponse::Ok("never");
  // Far longer than the 5 s allowed for the shutdown, so a shutdown that waited for the reply
  // would fail.
  stall.delayBeforeHeaders = 20s;
  server.Route("/stall", stall);
  auto request = eng::Http::Get(server.Url("/stall"));
  Frames(2);
  const auto start = std::chrono::steady_clock::now();
  // The test's own shared pointer keeps the request alive past the engine, so its final state can
  // still be read.
  engine.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(request->IsDone());
  EXPECT_THAT(request->Error(), ::testing::HasSubstr("Aborted"));
  engine = std::make_unique<eng::Engine>();
}

TEST_F(HttpTest, ManyRequestsAtOnceEachGetTheirOwnBody) {
  constexpr int kCount = 40;
  for (int i = 0; i < kCount; ++i) {
    // Size and letter together make each body unique. Letters repeat after 26, so items 0 and 26
    // are both made of A, but they have 500 and 1462 bytes; a mix-up between requests would show.
    HttpResponse r = HttpResponse::Ok(std::string(static_cast<size_t>(500 + i * 37), static_cast<char>('A' + i % 26)));
    r.pieceSize = 200;
    r.pieceDelay = 5ms;
    server.Route("/item" + std::to_string(i), r);
  }
  std::vector<std::shared_ptr<eng::WebRequest>> requests;
  // All forty are in flight before the first is awaited, and the pieces with their pauses let the
  // transfers overlap. Each step then advances all of them, whichever one is being awaited.
  for (int i = 0; i < kCount; ++i) requests.push_back(eng::Http::Get(server.Url("/item" + std::to_string(i))));
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(StepUntilDone(*requests[static_cast<size_t>(i)]));
    const std::string text = requests[static_cast<size_t>(i)]->Text();
    EXPECT_EQ(text, std::string(static_cast<size_t>(500 + i * 37), static_cast<char>('A' + i % 26))) << i;
  }
}

TEST_F(HttpTest, FileAddressesReadFilesWithEncodedSpaces) {
  data.Write("package/ABs/_FileSize.txt", "ui.ab:20480\n");
  const std::filesystem::path file = data.Path() / "package" / "ABs" / "_FileSize.txt";
  std::string encoded = FileUrl(file);
  // The download queue replaces spaces with %20 even in file addresses.
  data.Write("with space/a b.ab", std::string("\x01\x02\x00\x03", 4));
  // The folder on disk has a real space in its name, so this address works only if %20 is decoded
  // before the file is opened.
  const std::string spaced = FileUrl(data.Path() / "with%20space" / "a%20b.ab");

  auto a = eng::Http::Get(encoded);
  auto b = eng::Http::Get(spaced);
  auto missing = eng::Http::Get(FileUrl(data.Path() / "nothing.txt"));
  auto folder = eng::Http::Get(FileUrl(data.Path()));
  for (auto* r : {&a, &b, &missing, &folder}) ASSERT_TRUE(StepUntilDone(**r));
  EXPECT_EQ(a->Text(), "ui.ab:20480\n");
  // A file has no HTTP status, so a successful read reports 0. Code that takes 200 as the sign of
  // success would reject it.
  EXPECT_EQ(a->StatusCode(), 0);
  EXPECT_EQ(b->Bytes(), (std::vector<uint8_t>{1, 2, 0, 3}));
  EXPECT_TRUE(missing->Failed());
  EXPECT_THAT(missing->Error(), ::testing::HasSubstr("nothing.txt"));
  EXPECT_TRUE(folder->Failed());

  EXPECT_EQ(eng::Http::GetBlocking(encoded).Text(), "ui.ab:20480\n");
  // The host localhost is accepted and means the same as the empty host.
  EXPECT_EQ(eng::Http::GetBlocking("file://localhost" + file.string()).Text(), "ui.ab:20480\n");
  EXPECT_EQ(eng::Http::GetBlocking(spaced).bytes.size(), 4u);
  EXPECT_FALSE(eng::Http::GetBlocking(FileUrl(data.Path() / "nothing.txt")).Ok());
}

TEST_F(HttpTest, VersionedCacheAnswersAtOnceAndRefetchesANewVersion) {
  // Counts downloads, so the body tells which one it came from. It has nothing to do with the
  // version passed to GetCached.
  int served = 0;
  server.Route("/scene.ab", [&served](const mftest::HttpRequestRecord&) {
    return HttpResponse::Ok("version " + std::to_string(++served));
  });
  auto first = eng::Http::GetCached(server.Url("/scene.ab"), 3);
  EXPECT_FALSE(first->IsDone());
  ASSERT_TRUE(StepUntilDone(*first));
  EXPECT_EQ(first->Text(), "version 1");
  EXPECT_FALSE(first->FromCache());

  auto hit = eng::Http::GetCached(server.Url("/scene.ab"), 3);
  // A hit is complete before any frame is stepped, whereas the first request above was still
  // pending after its call.
  EXPECT_TRUE(hit->IsDone());  // inside the call
  EXPECT_TRUE(hit->FromCache());
  EXPECT_EQ(hit->Text(), "version 1");
  EXPECT_EQ(server.Hits("/scene.ab"), 1);

  auto newer = eng::Http::GetCached(server.Url("/scene.ab"), 4);
  ASSERT_TRUE(StepUntilDone(*newer));
  EXPECT_EQ(newer->Text(), "version 2");
  // Read without a step, which works only because this is a hit.
  EXPECT_EQ(eng::Http::GetCached(server.Url("/scene.ab"), 4)->Text(), "version 2");
  // Version 3 was replaced, so asking for it downloads again.
  auto older = eng::Http::GetCached(server.Url("/scene.ab"), 3);
  ASSERT_TRUE(StepUntilDone(*older));
  // This is the third download; that it was also asked for as version 3 is chance. One version is
  // kept per address, so storing 4 had displaced the first body.
  EXPECT_EQ(older->Text(), "version 3");
  EXPECT_EQ(server.Hits("/scene.ab"), 3);
  // The cache survives the engine (it lives in the persistent folder).
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  // The new engine must be pointed at the same folder again before the cache is asked, or it would
  // look elsewhere. Version 3 hits because it was stored last.
  eng::Application::SetPersistentDataPath(data.Str());
  EXPECT_TRUE(eng::Http::GetCached(server.Url("/scene.ab"), 3)->FromCache());
}

TEST_F(HttpTest, ACacheEntryLargerThanABodyMayBeIsAMissAndIsFetchedAgain) {
  server.Route("/big.ab", HttpResponse::Ok("fresh"));
  auto first = eng::Http::GetCached(server.Url("/big.ab"), 1);
  ASSERT_TRUE(StepUntilDone(*first));
  // Starts from the client's present options and not from defaults, so the body limit is the one
  // thing that changes.
  eng::HttpOptions options = eng::HttpClient::Current().Options();
  options.maxBodyBytes = 64;
  eng::HttpClient::Current().SetOptions(options);
  // The stored body grows past what any reply may now bring.
  eng::files::FlushPendingWrites();  // the entry is written off the frame
  // Only the body file is rewritten, to 65 bytes, one over the limit of 64. The stored version
  // still matches, so the size alone must make this a miss. The flush above has to come first:
  // there must be a file on disk to overwrite.
  for (const auto& entry : std::filesystem::directory_iterator(eng::HttpClient::Current().CacheFolder()))
    if (entry.path().extension() == ".bin") std::ofstream(entry.path(), std::ios::binary) << std::string(65, 'x');
  auto again = eng::Http::GetCached(server.Url("/big.ab"), 1);
  EXPECT_FALSE(again->FromCache());
  ASSERT_TRUE(StepUntilDone(*again));
  EXPECT_EQ(again->Text(), "fresh");
  EXPECT_EQ(server.Hits("/big.ab"), 2);
}

TEST_F(HttpTest, FailedDownloadIsNotCached) {
  server.Route("/flaky", HttpResponse::Status(500));
  auto bad = eng::Http::GetCached(server.Url("/flaky"), 1);
  ASSERT_TRUE(StepUntilDone(*bad));
  EXPECT_TRUE(bad->Failed());
  server.Route("/flaky", HttpResponse::Ok("good"));
  // The same version as the failed request: had the failure been stored, this would be a hit and
  // complete inside the call.
  auto again = eng::Http::GetCached(server.Url("/flaky"), 1);
  EXPECT_FALSE(again->IsDone());
  ASSERT_TRUE(StepUntilDone(*again));
  EXPECT_EQ(again->Text(), "good");
  EXPECT_FALSE(std::filesystem::exists(eng::HttpClient::Current().CacheFolder() + "/x.tmp"));
}

TEST_F(HttpTest, UnwritableCacheIsLoggedAndTheDownloadStillSucceeds) {
  server.Route("/x.ab", HttpResponse::Ok("body"));
  // A plain file at that path makes creating the folder fail whatever rights the user running the
  // test has.
  data.Write("blocker", "a file where the cache folder should be");
  eng::HttpOptions options;
  options.cacheFolder = (data.Path() / "blocker").string();
  eng::HttpClient::Current().SetOptions(options);
  auto request = eng::Http::GetCached(server.Url("/x.ab"), 1);
  ASSERT_TRUE(StepUntilDone(*request));
  EXPECT_EQ(request->Text(), "body");
  EXPECT_TRUE(log->Contains("Web cache: could not store"));
  // Nothing was stored, so the same version has to be downloaded again.
  EXPECT_FALSE(eng::Http::GetCached(server.Url("/x.ab"), 1)->IsDone());
}

// The entry is written off the frame: it answers from what is queued before
// it lands, and both of its files are on disk once the writer is done.
TEST_F(HttpTest, ACacheEntryAnswersBeforeItLandsAndIsOnDiskAfter) {
  ExpectError(mftest::HeldWriter::kError, 1);
  server.Route("/scene.ab", HttpResponse::Ok("body"));
  const std::string folder = eng::HttpClient::Current().CacheFolder();
  {
    // The block sets how long the writer is held. It must end before the folder is read below, as
    // the files land only after that.
    mftest::HeldWriter held(data.Str());
    auto first = eng::Http::GetCached(server.Url("/scene.ab"), 3);
    ASSERT_TRUE(StepUntilDone(*first));
    auto hit = eng::Http::GetCached(server.Url("/scene.ab"), 3);
    EXPECT_TRUE(hit->FromCache());
    EXPECT_EQ(hit->Text(), "body");
    // The folder may not have been created yet, and is_empty throws for a missing path, so
    // existence is asked first.
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder))
        << "nothing written while the writer is held";
  }
  // Keyed by extension, so a temporary file left behind would add an entry and break the
  // comparison: one file holds the body, the other the version as text.
  std::map<std::string, std::string> stored;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    stored[entry.path().extension().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(stored, (std::map<std::string, std::string>{{".bin", "body"}, {".ver", "3"}}));
  EXPECT_EQ(server.Hits("/scene.ab"), 1);
}

// A body that cannot be written is told once, by the frame after, and the
// entry never hits: not at the new version, and not at the old one.
TEST_F(HttpTest, ACacheBodyThatCannotBeWrittenIsToldOnceAndNeverHits) {
  int served = 0;
  server.Route("/scene.ab", [&served](const mftest::HttpRequestRecord&) {
    return HttpResponse::Ok("version " + std::to_string(++served));
  });
  ASSERT_TRUE(StepUntilDone(*eng::Http::GetCached(server.Url("/scene.ab"), 1)));
  // Brings the first body to disk, so the loop below can find its name by looking instead of
  // working it out.
  eng::files::FlushPendingWrites();
  const std::string folder = eng::HttpClient::Current().CacheFolder();
  std::string body;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".bin") body = entry.path().string();
  ASSERT_FALSE(body.empty());
  // A folder of that name makes opening the temporary file for writing fail, and it stays there,
  // so the later attempts to store a body fail too.
  std::filesystem::create_directory(body + ".tmp");  // the body's temporary name is taken

  ASSERT_TRUE(StepUntilDone(*eng::Http::GetCached(server.Url("/scene.ab"), 2)));
  eng::files::FlushPendingWrites();
  // The write fails off the frame, during the flush; the step after it is what brings the message
  // to the log.
  engine->Step(1.0 / 60.0);
  EXPECT_EQ(log->Count("Web cache: could not store " + server.Url("/scene.ab") + ": cannot create " + body + ".tmp"),
            1);
  for (int version : {2, 1}) {
    SCOPED_TRACE(version);
    auto again = eng::Http::GetCached(server.Url("/scene.ab"), version);
    EXPECT_FALSE(again->FromCache());
    ASSERT_TRUE(StepUntilDone(*again));
  }
  // One download each for versions 1 and 2, then one for each pass of the loop. A hit on either
  // version would leave the count short.
  EXPECT_EQ(server.Hits("/scene.ab"), 4);
}

TEST_F(HttpTest, BlockingFetchReturnsTheWholeBody) {
  HttpResponse slow = HttpResponse::Ok(std::string(3000, 'b'));
  slow.pieceSize = 1000;
  slow.pieceDelay = 30ms;
  server.Route("/_FileSize.txt", slow);
  // No frame is stepped here: the call itself waits for all three pieces, about 60 ms at least,
  // before it returns.
  const eng::WebResult r = eng::Http::GetBlocking(server.Url("/_FileSize.txt"));
  EXPECT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.statusCode, 200);
  EXPECT_EQ(r.bytes.size(), 3000u);
}

}  // namespace
