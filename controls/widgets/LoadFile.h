// CLoadFile: one picture load of an image window, run as a task of the
// window's task manager. Up to `retries` attempts: a "file:///" URL is read
// from the disk; an http(s) URL is fetched with the HTTP client and, only
// when that client could not reach the server at all, with WinINet. A
// redirect is not followed; an error status, a cut transfer, a body past
// the size limit or bytes that are no picture fail the attempt. Success
// stores the picture in the shared CASyncBitmap and posts 11025 to the host
// window (wParam 0, lParam the image window). Stop makes a running fetch end
// after its current read, without storing or posting.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "controls/widgets/ASyncBitmap.h"
#include "foundation/tasks/Task.h"

class CLoadFile : public ITask {
 public:
  static constexpr UINT kMsgLoaded = 11025;
  // The largest body taken.
  static constexpr size_t kMaxBodyBytes = size_t(32) << 20;

  CLoadFile() = default;
  bool Run() override;
  bool Stop() override;
  // One attempt; true when the picture was stored.
  virtual bool LoadOnce();

  HWND hostWnd = nullptr;
  std::u16string url;
  std::shared_ptr<CASyncBitmap> bitmap;
  void* imageWnd = nullptr;  // only sent back as lParam, never touched here
  int connectMs = 3000, sendMs = 3000, recvMs = 3000;
  int retries = 3;
  std::string proxy;  // the HTTP client's, empty: none
  size_t maxBytes = kMaxBodyBytes;
  // The attempts that went to WinINet.
  std::atomic<int> fallbacks{0};

 private:
  bool LoadHttp();
  bool LoadWinInet();
  std::atomic<bool> stop_{false};
  bool unreachable_ = false;  // the last HTTP client attempt reached no server
};

// Reads a whole local file of 1..maxBytes bytes; false with a reason.
bool ReadLocalFile(const std::u16string& path, size_t maxBytes, std::string& bytes, std::u16string& error);
// True for text that starts with "file:///" in any case.
bool IsFileUrl(std::u16string_view source);
// Is the source fetched over HTTP ("http://", "https://" in any case)?
bool IsHttpSource(std::u16string_view source);
// The local path of a "file:///" URL: the prefix is removed once, percent
// escapes are decoded as UTF-8 and forward slashes become backslashes.
// False for an escape that decodes to a NUL or to bytes that are not UTF-8.
bool FileUrlToPath(std::u16string_view url, std::u16string& path);
