#include "foundation/jobs/MsgRunnable.h"

#include "foundation/jobs/RunnableManager.h"

namespace {

constexpr int kPostAttempts = 50;
constexpr DWORD kPostRetryMs = 20;

}  // namespace

void MsgRunnable::Notify() {
  auto* context = dynamic_cast<MsgContext*>(GetContext());
  HWND window = context ? context->GetWindow() : nullptr;
  // A full message queue refuses a post for a moment; a missing window never
  // takes one. Either way the job must not stay submitted for ever.
  for (int attempt = 0; window && attempt < kPostAttempts; ++attempt) {
    if (PostMessageW(window, kRunnableFinishedMessage, 0, reinterpret_cast<LPARAM>(this))) return;
    if (!IsWindow(window)) break;
    Sleep(kPostRetryMs);
  }
  GetRunnableManager().AddUndelivered(this);
}
