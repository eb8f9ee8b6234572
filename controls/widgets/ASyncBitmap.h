// CASyncBitmap: fetches a picture away from the user-interface thread and
// hands the decoded bitmap back to the thread that started it (through a
// message window of its own, so the result runs in that thread's message
// loop).
//
// A source is a local path, a "file:///" URL or an http(s) URL. HTTP goes
// through the foundation's HTTP client; WinINet is tried as well only when
// that client could not reach the server at all (no name, no connection,
// no TLS session, no proxy) - never after the server has answered, after a
// time-out or after a stop. An HTTP error status, a redirect (not followed),
// a cut transfer or bytes that are not a picture fail the attempt.
//
// Stop ends the fetch under way: the HTTP client gives up within about a
// second and nothing is delivered. A fetch that ends after its CASyncBitmap
// is gone touches nothing.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/kit/Bitmap.h"

struct AsyncBitmapResult {
  bool ok = false;
  kit::SBitmapPtr bitmap;  // set on success only
  std::u16string error;
  long httpStatus = 0;        // the last HTTP answer, 0 when none came
  bool usedFallback = false;  // WinINet was tried
};

class CASyncBitmap {
 public:
  using Callback = std::function<void(const AsyncBitmapResult&)>;
  // The largest body or file taken.
  static constexpr size_t kDefaultMaxBytes = size_t(32) << 20;

  CASyncBitmap();
  // Stops the fetch under way; its result is dropped.
  ~CASyncBitmap();
  CASyncBitmap(const CASyncBitmap&) = delete;
  CASyncBitmap& operator=(const CASyncBitmap&) = delete;

  // Stops any fetch under way and starts one. done runs later on this thread
  // unless the fetch is stopped first. False (nothing started, done never
  // called) when no worker could be started.
  bool Start(const std::u16string& source, Callback done);
  void Stop();
  // A fetch was started and has not been delivered or stopped.
  bool IsRunning() const { return job_ != nullptr; }

  // Time-outs in milliseconds for each HTTP attempt.
  void SetTimeouts(int32_t connectMs, int32_t totalMs);
  // The HTTP client's proxy ("host:port"); empty: none.
  void SetProxy(const std::string& proxy) { proxy_ = proxy; }
  void SetMaxBytes(size_t bytes) { maxBytes_ = bytes; }

  // Workers of every CASyncBitmap that have not yet ended (stopped ones
  // included).
  static int LiveWorkerCount();

  struct Job;

 private:
  static LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void OnJobDone(uint32_t serial);

  HWND sink_ = nullptr;
  std::shared_ptr<Job> job_;
  Callback done_;
  uint32_t nextSerial_ = 1;
  int32_t connectMs_ = 10000;
  int32_t totalMs_ = 60000;
  std::string proxy_;
  size_t maxBytes_ = kDefaultMaxBytes;
};

// Is the source fetched over HTTP ("http://", "https://" in any case)?
bool IsHttpSource(std::u16string_view source);
