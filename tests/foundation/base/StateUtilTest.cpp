/*
 * Checks CStateUtil's bit flags: Has needs every asked bit, so 2 lacks 6 until Add(5) makes 7.
 */
#include "foundation/base/StateUtil.h"

#include "tests/support/GTest.h"

namespace {

TEST(StateUtilTest, SetAddRemoveHas) {
  CStateUtil state;
  EXPECT_TRUE(state.Has(0));
  state.Set(2);
  EXPECT_FALSE(state.Has(6));
  state.Add(5);
  EXPECT_TRUE(state.Has(6));
  EXPECT_EQ(state.Get(), 7);
  state.Set(3);
  EXPECT_EQ(state.Remove(1), 2);
  EXPECT_TRUE(state.Has(0));
}

}  // namespace
