// The stand-in crash catcher: its filter tells every observer once per crash.
#include "tests/support/GTest.h"

#include "platform/modules/include/DumpGuardInterfaces.h"
#include "tests/platform/modules/ModuleTestUtil.h"

#include <string>
#include <vector>

namespace {

// One call to an observer, copied so that it can be checked after the crash pointers are gone. The
// code is 0 when no exception record was passed.
struct Seen {
  bool with_info;
  DWORD code;
  std::string text;
};

class RecordingObserver : public CDumpCatchObserverBase {
 public:
  int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) override {
    // A crash may be reported without a record, so both pointers are tested before the code is
    // read.
    bool with_info = info && info->ExceptionRecord;
    seen.push_back({with_info, with_info ? info->ExceptionRecord->ExceptionCode : 0, text ? text : ""});
    return 1;
  }
  std::vector<Seen> seen;
};

class DumpGuardModuleTest : public ::testing::Test {
 protected:
  // Each result is checked before the next step uses it. A fatal failure here skips the test body,
  // but TearDown still runs, hence its test of manager_.
  void SetUp() override {
    ASSERT_NE(module_.handle(), nullptr);
    auto get = module_.Proc<GetDumpGuardExportFn>("getBLLDumpCatchMgrExportInterface");
    raise_ = module_.Proc<RaiseDumpCatchForTestingFn>("RaiseDumpCatchForTesting");
    ASSERT_NE(get, nullptr);
    ASSERT_NE(raise_, nullptr);
    ASSERT_NE(get(), nullptr);
    manager_ = get()->GetCatchManager();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    if (manager_) {
      // The manager was given the addresses of these fixture members, so they must be unregistered
      // before the fixture is destroyed.
      manager_->RemoveObserver(&first_);
      manager_->RemoveObserver(&second_);
    }
  }

  // Declared first, so it is destroyed after the observers. manager_ and raise_ come from this
  // module.
  testsupport::LoadedModule module_{u"dumpguard.dll"};
  IDumpCatchManager* manager_ = nullptr;
  RaiseDumpCatchForTestingFn raise_ = nullptr;
  RecordingObserver first_;
  RecordingObserver second_;
};

TEST_F(DumpGuardModuleTest, EveryObserverHearsEachCrashOnce) {
  ASSERT_TRUE(manager_->AddObserver(&first_));
  ASSERT_TRUE(manager_->AddObserver(&second_));
  ASSERT_TRUE(manager_->AddObserver(&first_));  // kept once
  // TRUE raises the crash with an exception record, FALSE without one, so the second text carries
  // no code.
  EXPECT_EQ(raise_(EXCEPTION_ACCESS_VIOLATION, TRUE), EXCEPTION_EXECUTE_HANDLER);
  EXPECT_EQ(raise_(EXCEPTION_INT_DIVIDE_BY_ZERO, FALSE), EXCEPTION_EXECUTE_HANDLER);
  for (RecordingObserver* observer : {&first_, &second_}) {
    // Two crashes give two entries. Had the repeated AddObserver registered first_ twice, it would
    // hold four.
    ASSERT_EQ(observer->seen.size(), 2u);
    EXPECT_TRUE(observer->seen[0].with_info);
    EXPECT_EQ(observer->seen[0].code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(observer->seen[0].text, "unhandled exception 0xC0000005");
    EXPECT_FALSE(observer->seen[1].with_info);
    EXPECT_EQ(observer->seen[1].text, "unhandled exception");
  }
}

TEST_F(DumpGuardModuleTest, RemovedAndNullObserversAreNotCalled) {
  EXPECT_FALSE(manager_->AddObserver(nullptr));
  ASSERT_TRUE(manager_->AddObserver(&first_));
  ASSERT_TRUE(manager_->RemoveObserver(&first_));
  EXPECT_FALSE(manager_->RemoveObserver(&first_));
  // Raised after the removal, so an observer still registered would show up in seen.
  raise_(EXCEPTION_ACCESS_VIOLATION, TRUE);
  EXPECT_TRUE(first_.seen.empty());
}

}  // namespace
