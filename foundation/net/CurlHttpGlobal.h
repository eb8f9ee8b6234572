// libcurl's process-wide initialisation: once, under a process-wide lock,
// before the first request; undone only by an explicit Uninit.
#pragma once

// True once the initialisation has succeeded; a failure is retried by the
// next call.
bool CurlGlobalInitOnce();

class CCurlHttpGlobal {
 public:
  virtual ~CCurlHttpGlobal() = default;
  // curl_global_cleanup; the next request initialises again.
  static bool Uninit();
};
