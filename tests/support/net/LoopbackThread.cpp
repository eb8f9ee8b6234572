#include "foundation/base/Win32Thread.h"
#include "tests/support/net/LoopbackServer.h"

namespace testnet {

void* StartTestThread(std::function<void()> fn) { return StartWin32Thread(std::move(fn)); }

void JoinTestThread(void* thread) {
  if (!thread) return;
  // Bounded: every server wait ends on its own within seconds.
  WaitForSingleObject(static_cast<HANDLE>(thread), 30000);
  CloseHandle(static_cast<HANDLE>(thread));
}

}  // namespace testnet
