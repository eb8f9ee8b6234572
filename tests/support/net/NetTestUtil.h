// Small helpers shared by the network tests.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/net/LoopbackServer.h"
#include "tests/support/TestText.h"
#include "tests/support/WinTestUtil.h"

namespace testnet {

// Writes a certificate to a file in folder and returns its Windows path (in
// UTF-8, as the HTTP classes take it).
inline std::string WriteCaFile(const testsupport::TempFolder& folder, const std::u16string& name,
                               const TlsIdentity& identity) {
  const std::u16string path = folder.File(name);
  testsupport::WriteFileBytes(path, identity.cert_pem);
  return testsupport::ToUtf8(path);
}

// Polls until done() or the time-out; returns done().
inline bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms = 20000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(5);
  }
  return true;
}

}  // namespace testnet
