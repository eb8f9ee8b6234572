/*
 * Drives the download manager against a loopback HTTP server, with a temporary folder as the
 * destination. Downloads are queued, Start sets them going, and results come back through
 * Observer, which records them under a mutex because callbacks and test run on different threads.
 * While downloads run, the tests poll through Finished; they read the record directly after
 * Shutdown.
 */
#include "foundation/net/CurlHttpFileMgr.h"

#include <mutex>
#include <vector>

#include "tests/support/net/NetTestUtil.h"
#include "tests/support/GTest.h"

namespace {

using testnet::LoopbackServer;
using testnet::Request;
using testnet::Response;

class Observer : public CCurlHttpFileMgrInterface2 {
 public:
  int onDownloadProgress(CCurlHttpFileMgr*, CCurlHttpFile*, int64_t, int64_t) override { return 0; }
  void onDownloadFinished(CCurlHttpFileMgr*, CCurlHttpFile* file, bool success) override {
    std::lock_guard<std::mutex> guard(lock);
    finished.push_back({file->getUserData(), success});
  }
  // Returning true ends the retries. A limit of 1 still lets one retry through, as the last retry
  // case shows.
  bool onDownloadRetry(CCurlHttpFileMgr*, CCurlHttpFile*, int attempt) override {
    std::lock_guard<std::mutex> guard(lock);
    retries.push_back(attempt);
    return attempt >= give_up_at;
  }
  size_t Finished() {
    std::lock_guard<std::mutex> guard(lock);
    return finished.size();
  }

  std::mutex lock;
  std::vector<std::pair<int32_t, bool>> finished;
  std::vector<int> retries;
  // Far above the retry counts used here, so by default the manager's own count decides.
  int give_up_at = 1000;
};

Response Named(const Request& request) {
  Response response;
  // The target is part of the body, so a file saved under the wrong name shows up in the
  // comparison.
  response.body = "body of " + request.target;
  return response;
}

TEST(CCurlHttpFileMgr, RunsQueuedDownloadsAndReportsEach) {
  LoopbackServer server(Named);
  testsupport::TempFolder folder;
  Observer observer;
  // Declared after the observer and therefore destroyed before it, so the observer outlives the
  // manager that calls it.
  CCurlHttpFileMgr mgr;
  mgr.setObserver(&observer);
  mgr.setConnectTimeout(5000);
  mgr.setTimeout(15000);
  // Given just a folder, the file takes its name from the URL, a.txt; the next call names the
  // local file itself.
  ASSERT_NE(mgr.AddDownloadToFolder(server.Url("/a.txt"), folder.path(), 1), nullptr);
  ASSERT_NE(mgr.AddDownload(server.Url("/b.txt"), folder.File(u"b-local.txt"), 2), nullptr);
  ASSERT_TRUE(mgr.Start());
  ASSERT_TRUE(testnet::WaitFor([&] { return observer.Finished() == 2; }));
  mgr.Shutdown();
  for (const auto& [data, success] : observer.finished) EXPECT_TRUE(success) << data;
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File(u"a.txt")), "body of /a.txt");
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File(u"b-local.txt")), "body of /b.txt");
}

struct RetryCase {
  int retry_count;
  int give_up_at;
  int attempts;  // transfers tried in all
};

class CCurlHttpFileMgrRetry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(CCurlHttpFileMgrRetry, TriesAgainUntilTheObserverGivesUp) {
  const RetryCase& c = GetParam();
  LoopbackServer server([](const Request&) { return Response{500}; });
  testsupport::TempFolder folder;
  Observer observer;
  observer.give_up_at = c.give_up_at;
  CCurlHttpFileMgr mgr;
  mgr.setObserver(&observer);
  mgr.setRetryCount(c.retry_count);
  mgr.AddDownload(server.Url("/fail"), folder.File(u"x"), 7);
  mgr.Start();
  ASSERT_TRUE(testnet::WaitFor([&] { return observer.Finished() == 1; }));
  mgr.Shutdown();
  EXPECT_FALSE(observer.finished[0].second);
  // Every attempt is a size probe and a transfer.
  EXPECT_EQ(server.Requests().size(), static_cast<size_t>(2 * c.attempts));
  // A failed download leaves no file at the target.
  EXPECT_FALSE(testsupport::FileExists(folder.File(u"x")));
}

// The fields are retries allowed, the observer's limit and the attempts expected. {2, 1000, 3} is
// a first try and 2 retries, or 6 requests at the server. {3, 1, 2} ends after one retry although
// 3 are allowed, or 4 requests.
INSTANTIATE_TEST_SUITE_P(Cases, CCurlHttpFileMgrRetry,
                         ::testing::Values(RetryCase{0, 1000, 1}, RetryCase{2, 1000, 3}, RetryCase{3, 1, 2}));

TEST(CCurlHttpFileMgr, ObjectIsNotHandedOutWhileHeldAndIsResetForReuse) {
  LoopbackServer server(Named);
  testsupport::TempFolder folder;
  Observer observer;
  CCurlHttpFileMgr mgr;
  mgr.setObserver(&observer);
  auto first = mgr.AddDownload(server.Url("/one"), folder.File(u"one"), 5);
  // Set so that the check after reuse can tell whether the flag was cleared.
  first->setResume(true);
  // Held from queueing on: never handed out twice.
  auto other = mgr.getFileObject(server.Url("/two"));
  EXPECT_NE(other, first);
  mgr.Start();
  // The finish report alone is not enough to wait for: the object can be handed out again once it
  // is no longer claimed.
  ASSERT_TRUE(testnet::WaitFor([&] { return observer.Finished() == 1 && !first->isClaimed(); }));
  auto reused = mgr.getFileObject(server.Url("/three"));
  // Getting the same object back is what gives the checks below their meaning. Resume flag, stop
  // flag, user data and local path must not carry over from the earlier download, while the new
  // URL is already in place.
  ASSERT_EQ(reused, first);
  EXPECT_FALSE(reused->getResume());
  EXPECT_FALSE(reused->isStop());
  EXPECT_EQ(reused->getUserData(), 0);
  EXPECT_TRUE(reused->getLocalPath().empty());
  EXPECT_EQ(reused->getUrl(), server.Url("/three"));
  mgr.Shutdown();
}

TEST(CCurlHttpFileMgr, ShutdownStopsARunningDownload) {
  LoopbackServer server([](const Request&) {
    Response response;
    // 100000 bytes in pieces of 100 make 1000 pieces, and at 20 ms each that is about 20 seconds,
    // so the download is still running when Shutdown is called.
    response.body = std::string(100000, 's');
    response.piece = 100;
    response.piece_delay_ms = 20;
    return response;
  });
  testsupport::TempFolder folder;
  Observer observer;
  {
    CCurlHttpFileMgr mgr;
    mgr.setObserver(&observer);
    mgr.AddDownload(server.Url("/long"), folder.File(u"long.bin"), 1);
    mgr.Start();
    // The first request is the size probe; the second shows that the transfer itself has begun.
    ASSERT_TRUE(testnet::WaitFor([&] { return server.Requests().size() >= 2; }));
    mgr.Shutdown();
  }
  // A stopped download is still reported, once and as a failure.
  ASSERT_EQ(observer.finished.size(), 1u);
  EXPECT_FALSE(observer.finished[0].second);
  EXPECT_FALSE(testsupport::FileExists(folder.File(u"long.bin")));
}

}  // namespace
