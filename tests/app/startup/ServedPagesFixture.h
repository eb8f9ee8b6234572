// The main window with the maker's web service served on 127.0.0.1: the
// product values file names the loopback server as the app and advertising
// services, which serve the advertising and about pages; the account
// service shows the advertising page and, when asked, sends its reports to
// the server.
#pragma once

#include <string>

#include "app/main/SPartBottom.h"
#include "controls/web/SWkeWebkit.h"
#include "tests/app/startup/MainDlgFixture.h"
#include "tests/support/net/LoopbackServer.h"

class ServedPagesFixture : public MainDlgTest {
 protected:
  void SetUp() override;
  void BeforeMainWindow() override;
  void TearDown() override;

  SWkeWebkit* AdView();
  // Waits until the advertising page has loaded, shown itself and has its
  // script function bound.
  bool WaitForAdPage();
  std::u16string Eval(const char16_t* script);
  std::u16string Statuses() { return Eval(u"statuses.join('|')"); }
  // The page-load failures reported to the server.
  int LoadFailReports();

  testnet::LoopbackServer server_;
  testsupport::TempFolder product_;
  bool reports_ = false;  // set before SetUp
};
