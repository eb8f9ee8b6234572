/*
 * Checks single-file downloads against a loopback server, and how a local file name is picked from
 * a URL or a response header. Serve answers from a Resource, and the fixture's Download sets URL,
 * target and timeouts before it calls request. The tests then compare the target byte by byte,
 * look for a leftover .download file beside it and inspect the requests the server recorded. In
 * the failure cases that begin with an earlier target file, that file has to stay as it was.
 */
#include "foundation/net/CurlHttpFile.h"

#include "foundation/files/PathHelpers.h"
#include "foundation/net/CurlInclude.h"
#include "tests/support/net/NetTestUtil.h"
#include "tests/support/GTest.h"

namespace {

using testnet::LoopbackServer;
using testnet::Request;
using testnet::Response;

struct NameCase {
  std::u16string raw;
  std::u16string safe;
};

class CCurlHttpFileSafeName : public ::testing::TestWithParam<NameCase> {};

// A refused name comes back as empty text, not as a repaired one.
TEST_P(CCurlHttpFileSafeName, KeepsAPlainNameOrRefuses) {
  EXPECT_EQ(SafeFileName(GetParam().raw), GetParam().safe);
}

// Directories are cut at either kind of slash, so dir/sub\file.txt gives file.txt, but a .. part
// or a colon refuses the whole name. So do a control character, a |, a trailing dot and an empty
// last part. Windows device names are refused with or without an extension, in either case:
// nul.txt fails, while console.txt merely begins like CON and is kept.
INSTANTIATE_TEST_SUITE_P(Cases, CCurlHttpFileSafeName,
                         ::testing::Values(NameCase{u"report.xlsx", u"report.xlsx"},
                                           NameCase{u"通讯录.vcf", u"通讯录.vcf"},
                                           NameCase{u"dir/sub\\file.txt", u"file.txt"},
                                           NameCase{u"/etc/passwd", u"passwd"},
                                           NameCase{u"..\\..\\evil.exe", u""}, NameCase{u"../x", u""},
                                           NameCase{u"..", u""}, NameCase{u"C:evil.exe", u""},
                                           NameCase{u"C:\\Windows\\evil.dll", u""},
                                           NameCase{u"file.txt:stream", u""}, NameCase{u"dir/", u""},
                                           NameCase{u"a\x01.txt", u""}, NameCase{u"a|b.txt", u""},
                                           NameCase{u"trailing.", u""}, NameCase{u"CON", u""},
                                           NameCase{u"nul.txt", u""}, NameCase{u"com1.log", u""},
                                           NameCase{u"console.txt", u"console.txt"}));

struct DispositionCase {
  std::string headers;
  std::u16string name;
};

class CCurlHttpFileDisposition : public ::testing::TestWithParam<DispositionCase> {};

TEST_P(CCurlHttpFileDisposition, FindsTheName) {
  EXPECT_EQ(CCurlHttpFile::NameFromDisposition(GetParam().headers), GetParam().name);
}

// The header name matches in either case and may follow other lines. Quotes are removed and may
// enclose spaces, and an unquoted value ends at the semicolon. The filename* form is
// percent-decoded as UTF-8: %E9%80%9A is the three bytes of one character. Without the header the
// name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CCurlHttpFileDisposition,
    ::testing::Values(
        DispositionCase{"HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=\"a b.vcf\";\r\n", u"a b.vcf"},
        DispositionCase{"content-disposition: attachment; filename=plain.csv; size=3\r\n", u"plain.csv"},
        DispositionCase{"Content-Disposition: attachment; filename*=UTF-8''%E9%80%9A.vcf\r\n", u"通.vcf"},
        DispositionCase{"Content-Type: text/plain\r\n", u""}));

// Serves one resource, honouring ranges, with optional chunking.
struct Resource {
  std::string body;
  // A chunked answer carries no Content-Length, so the client cannot learn the size in advance.
  bool chunked = false;
  // When false, a range request is answered with the whole body and the configured status.
  bool ranges = true;
  std::string disposition;
  int status = 200;
};

// Understands the open-ended form of a range: stoul reads the start and stops at the dash, and the
// rest of the body follows. For bytes=1234- on 5000 bytes the answer is status 206 with
// Content-Range bytes 1234-4999/5000. The start must not exceed the body size, since substr throws
// beyond it.
Response Serve(const Resource& resource, const Request& request) {
  Response response;
  response.status = resource.status;
  response.chunked = resource.chunked;
  if (!resource.disposition.empty()) response.headers.push_back({"Content-Disposition", resource.disposition});
  auto range = request.headers.find("range");
  if (resource.ranges && range != request.headers.end() && range->second.rfind("bytes=", 0) == 0) {
    const size_t from = std::stoul(range->second.substr(6));
    response.status = 206;
    response.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-" +
                                                     std::to_string(resource.body.size() - 1) + "/" +
                                                     std::to_string(resource.body.size())});
    response.body = resource.body.substr(from);
  } else {
    response.body = resource.body;
  }
  return response;
}

std::string Payload() {
  std::string body;
  // The pattern repeats after 251 bytes, which does not divide block sizes such as 1024 or 4096,
  // so blocks written in the wrong place change the content.
  for (int i = 0; i < 5000; ++i) body += static_cast<char>(i % 251);  // zero bytes included
  return body;
}

class CCurlHttpFileTest : public ::testing::Test {
 protected:
  // The handler reads resource_ when a request arrives, so a test has to fill it before it calls
  // Download.
  CCurlHttpFileTest() : server_([this](const Request& r) { return Serve(resource_, r); }) {}

  std::u16string Target() const { return folder_.File(u"out.bin"); }
  // Leaves the resume flag alone; a test that wants to resume sets it on the file beforehand.
  bool Download(CCurlHttpFile& file) {
    file.setUrl(server_.Url("/files/data.bin"));
    file.setLocalPath(Target());
    file.setConnectTimeout(5000);
    file.setTimeout(15000);
    return file.request();
  }
  // Adds 1 for each recorded GET. The size probe is a GET too, so it is part of the count.
  int Gets() {
    int count = 0;
    for (const auto& request : server_.Requests()) count += request.method == "GET";
    return count;
  }

  // The order of these members matters: server_ comes last, so it is built after the resource its
  // handler reads and destroyed before it.
  Resource resource_;
  testsupport::TempFolder folder_;
  LoopbackServer server_;
};

TEST_F(CCurlHttpFileTest, DownloadsWholeBodyAndLeavesNothingBeside) {
  resource_.body = Payload();
  CCurlHttpFile file;
  ASSERT_TRUE(Download(file)) << testsupport::ToUtf8(file.GetErrorText());
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), resource_.body);
  EXPECT_EQ(file.getDownloaded(), static_cast<int64_t>(resource_.body.size()));
  EXPECT_FALSE(testsupport::FileExists(Target() + u".download"));
}

TEST_F(CCurlHttpFileTest, ChunkedBodyOfUnknownSizeIsASuccess) {
  resource_.body = Payload();
  resource_.chunked = true;
  CCurlHttpFile file;
  ASSERT_TRUE(Download(file)) << testsupport::ToUtf8(file.GetErrorText());
  // -1 stands for an unknown size and must not be compared with the 5000 bytes received as if it
  // were a length.
  EXPECT_EQ(file.getRemoteSize(), -1);
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), resource_.body);
}

TEST_F(CCurlHttpFileTest, EmptyBodyMakesAnEmptyFile) {
  // The untouched resource_ has an empty body and status 200, so no data arrives and the file must
  // be created all the same.
  CCurlHttpFile file;
  ASSERT_TRUE(Download(file)) << testsupport::ToUtf8(file.GetErrorText());
  EXPECT_TRUE(testsupport::FileExists(Target()));
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), "");
}

TEST_F(CCurlHttpFileTest, ErrorPageIsNotSavedAndTheOldFileStays) {
  resource_.body = "not found page";
  resource_.status = 404;
  // The earlier content makes an overwrite visible: the 404 page may reach neither the target nor
  // the .download file.
  ASSERT_TRUE(testsupport::WriteFileBytes(Target(), "precious"));
  CCurlHttpFile file;
  EXPECT_FALSE(Download(file));
  EXPECT_EQ(file.getStatusCode(), 404);
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), "precious");
  EXPECT_FALSE(testsupport::FileExists(Target() + u".download"));
}

TEST_F(CCurlHttpFileTest, ResumeAppendsFromTheLocalSize) {
  resource_.body = Payload();
  // With 1234 of 5000 bytes on disk, the transfer has to fetch the remaining 3766 and append them.
  ASSERT_TRUE(testsupport::WriteFileBytes(Target(), resource_.body.substr(0, 1234)));
  CCurlHttpFile file;
  file.setResume(true);
  ASSERT_TRUE(Download(file)) << testsupport::ToUtf8(file.GetErrorText());
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), resource_.body);
  bool ranged = false;
  // One match is enough, because the server records the size probe along with the transfer.
  for (const auto& request : server_.Requests()) ranged |= request.headers.count("range") && request.headers.at("range") == "bytes=1234-";
  EXPECT_TRUE(ranged);
}

TEST_F(CCurlHttpFileTest, ResumeOfACompleteFileTransfersNothing) {
  resource_.body = Payload();
  // The local size already equals the remote size, so nothing is left to ask for.
  ASSERT_TRUE(testsupport::WriteFileBytes(Target(), resource_.body));
  CCurlHttpFile file;
  file.setResume(true);
  ASSERT_TRUE(Download(file));
  EXPECT_EQ(Gets(), 1);  // the size probe only
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), resource_.body);
}

TEST_F(CCurlHttpFileTest, ResumeWhenTheServerIgnoresRangesFailsAndKeepsThePart) {
  resource_.body = Payload();
  // The server now answers the range request with the full body. Appending that would give 100 +
  // 5000 bytes, so the request has to fail instead.
  resource_.ranges = false;
  ASSERT_TRUE(testsupport::WriteFileBytes(Target(), resource_.body.substr(0, 100)));
  CCurlHttpFile file;
  file.setResume(true);
  EXPECT_FALSE(Download(file));
  EXPECT_EQ(file.getLastCode(), CURLE_RANGE_ERROR);
  // Never the part followed by the whole body.
  EXPECT_EQ(testsupport::ReadFileBytes(Target()), resource_.body.substr(0, 100));
}

// Stops its file once the first bytes have arrived.
class StopSink : public CCurlHttpFileInterface {
 public:
  // Progress can be reported before data arrives, so the stop waits for a positive count. The
  // return value stays 0, which leaves the abort to the stop flag alone.
  int onFileProgress(CCurlHttpFile* file, int64_t downloaded, int64_t) override {
    if (downloaded > 0) file->setStop(true);
    ++calls;
    return 0;
  }
  int calls = 0;
};

TEST(CCurlHttpFileStop, StopMidTransferAbortsAndKeepsTheOldFile) {
  // 200000 bytes in pieces of 1000, 5 ms apart, take about a second, which leaves time to stop in
  // the middle.
  const std::string body(200000, 'q');
  LoopbackServer server([&](const Request&) {
    Response response;
    response.body = body;
    response.piece = 1000;
    response.piece_delay_ms = 5;
    return response;
  });
  testsupport::TempFolder folder;
  const std::u16string target = folder.File(u"kept.bin");
  ASSERT_TRUE(testsupport::WriteFileBytes(target, "old"));
  StopSink sink;
  CCurlHttpFile file(target, server.Url("/slow.bin"), "", 5000, 20000, false);
  file.setProgressSink(&sink);
  EXPECT_FALSE(file.request());
  // A stop is reported with libcurl's code for an abort by callback, which sets it apart from a
  // network failure.
  EXPECT_EQ(file.getLastCode(), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_GT(sink.calls, 0);
  EXPECT_EQ(testsupport::ReadFileBytes(target), "old");
  EXPECT_FALSE(testsupport::FileExists(target + u".download"));
}

struct FolderNameCase {
  std::string disposition;
  std::u16string expected;
};

class CCurlHttpFileFolder : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(CCurlHttpFileFolder, NameFromTheServerStaysInTheFolder) {
  Resource resource;
  resource.body = "card";
  resource.disposition = GetParam().disposition;
  LoopbackServer server([&](const Request& r) { return Serve(resource, r); });
  testsupport::TempFolder folder;
  CCurlHttpFile file;
  // The folder new does not exist yet and is made by this call. The name from the response header
  // is already in the path when it returns, so the call contacts the server ahead of the download.
  ASSERT_TRUE(file.setLocalFile(server.Url("/get/%E9%80%9A%E8%AE%AF.vcf?id=1"), folder.path() + u"\\new"));
  EXPECT_EQ(file.getLocalPath(), folder.path() + u"\\new\\" + GetParam().expected);
  file.setUrl(server.Url("/get/x.vcf"));
  ASSERT_TRUE(file.request()) << testsupport::ToUtf8(file.GetErrorText());
  EXPECT_EQ(testsupport::ReadFileBytes(file.getLocalPath()), "card");
}

// A usable name from the header wins, and its directory part is cut: sub/inner.vcf gives
// inner.vcf. If the name is refused or absent, the last part of the URL is taken instead,
// percent-decoded and without the query ?id=1.
INSTANTIATE_TEST_SUITE_P(Cases, CCurlHttpFileFolder,
                         ::testing::Values(FolderNameCase{"attachment; filename=\"list.vcf\";", u"list.vcf"},
                                           FolderNameCase{"attachment; filename=\"..\\..\\evil.exe\"", u"通讯.vcf"},
                                           FolderNameCase{"attachment; filename=C:\\evil.exe", u"通讯.vcf"},
                                           FolderNameCase{"attachment; filename=\"sub/inner.vcf\"", u"inner.vcf"},
                                           FolderNameCase{"", u"通讯.vcf"}));

TEST(CCurlHttpFileFolderMake, FolderThatCannotBeMadeFails) {
  Resource resource;
  resource.body = "x";
  LoopbackServer server([&](const Request& r) { return Serve(resource, r); });
  testsupport::TempFolder folder;
  // A plain file stands where the parent folder would have to be, so the folder cannot be created.
  // The error text ends with the full path that was asked for.
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.File(u"file"), "x"));
  CCurlHttpFile file;
  EXPECT_FALSE(file.setLocalFile(server.Url("/a.txt"), folder.File(u"file\\sub")));
  EXPECT_EQ(std::u16string(file.GetErrorText()), u"Create Dir Err," + folder.File(u"file\\sub"));
}

}  // namespace
