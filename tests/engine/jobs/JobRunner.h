// Runs one job through the process-wide runnable manager, with message 11110
// arriving on a message-only window as it does on the main window.
#pragma once

#include <vector>

#include "foundation/jobs/RunnableManager.h"
#include "tests/support/GTest.h"
#include "tests/support/WinTestUtil.h"

class JobRunner {
 public:
  JobRunner()
      : window_([](UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
          return GetRunnableManager().HandleMessage(nullptr, msg, wp, lp, result);
        }) {}

  HWND hwnd() const { return window_.hwnd(); }

  // Resets the context with the weights, optionally asks it to stop before a
  // worker picks it up, and pumps until its completion has been handled.
  template <typename Runnable>
  void Run(ContextBase& context, const std::vector<uint32_t>& weights, bool cancel_first = false) {
    bool done = false;
    ASSERT_TRUE(context.Reset(weights));
    if (cancel_first) context.cancel = true;
    ASSERT_TRUE(GetRunnableManager().SubmitRunnable<Runnable>(&context, [&done](ContextBase*) { done = true; }));
    ASSERT_TRUE(testsupport::PumpUntil([&done] { return done; }, 60000));
    EXPECT_EQ(context.GetRunState(), ContextBase::kFinished);
  }

 private:
  testsupport::MessageOnlyWindow window_;
};
