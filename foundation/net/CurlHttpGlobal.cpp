/*
 * Sets libcurl up and tears it down, with one mutex guarding the flag that both functions share.
 */
#include "foundation/net/CurlHttpGlobal.h"

#include <mutex>

#include "foundation/net/CurlInclude.h"

namespace {

std::mutex& InitLock() {
  static auto* lock = new std::mutex;  // left for the process on purpose
  return *lock;
}

bool g_initialised = false;

}  // namespace

bool CurlGlobalInitOnce() {
  std::lock_guard<std::mutex> guard(InitLock());
  // The flag stays false after a failure, so the next call tries again.
  if (!g_initialised) g_initialised = curl_global_init(CURL_GLOBAL_WIN32) == CURLE_OK;
  return g_initialised;
}

bool CCurlHttpGlobal::Uninit() {
  std::lock_guard<std::mutex> guard(InitLock());
  if (g_initialised) curl_global_cleanup();
  g_initialised = false;
  return true;
}
