// Bytes sealed for the user: they come back whole, are not readable as
// they were, and anything that was not sealed, or was damaged, does not open.
#include "foundation/crypto/UserProtect.h"

#include "tests/support/GTest.h"

#include <string>

namespace {

TEST(UserProtectTest, SealedBytesOpenWholeAndHideThePlainText) {
  for (const std::string& plain : {std::string("[{\"name\":\"who\",\"value\":\"zavro-秘密\"}]"), std::string(1, '\0'),
                                   std::string(100000, 'x')}) {
    std::string sealed, opened;
    ASSERT_TRUE(ProtectForUser(plain, sealed));
    if (plain.size() >= 8) {
      EXPECT_EQ(sealed.find(plain), std::string::npos);
    }
    ASSERT_TRUE(UnprotectForUser(sealed, opened));
    EXPECT_EQ(opened, plain);
  }
}

TEST(UserProtectTest, WhatWasNotSealedOrIsDamagedDoesNotOpen) {
  std::string sealed, opened = "stale";
  ASSERT_TRUE(ProtectForUser("[{\"name\":\"who\"}]", sealed));
  std::string damaged = sealed;
  damaged[damaged.size() / 2] ^= 0x5a;
  for (const std::string& bad : {std::string(), std::string("[{\"name\":\"who\"}]"), damaged, sealed.substr(0, 20)}) {
    EXPECT_FALSE(UnprotectForUser(bad, opened));
    EXPECT_TRUE(opened.empty());
  }
}

}  // namespace
