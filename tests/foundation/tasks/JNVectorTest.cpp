/*
 * Checks a vector whose values keep the order of insertion while each key maps to a position.
 * Removing a value therefore has to shift the positions of the keys behind it, and Keys lists by
 * key and not by position.
 */
#include "foundation/tasks/JNVector.h"

#include "tests/support/GTest.h"

namespace {

using Vec = JNVector<std::string, int>;

Vec Abc() {
  Vec v;
  v.Set("a", 1);
  v.Set("b", 2);
  v.Set("c", 3);
  return v;
}

TEST(JNVector, SetReplacesKnownKeyInPlace) {
  Vec v = Abc();
  v.Set("a", 10);
  ASSERT_EQ(v.Size(), 3u);
  EXPECT_EQ(v.GetAt(0), 10);
  EXPECT_EQ(v.IndexOf("a"), 0);
}

// Holds the index to remove, the values left over in order, and the position expected for each
// key, with -1 for a key that is gone.
struct RemoveCase {
  size_t index;
  std::vector<int> values;
  std::vector<std::pair<std::string, long long>> indexes;
};

class JNVectorRemoveAt : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(JNVectorRemoveAt, KeepsKeysPointingAtTheirValues) {
  const RemoveCase& c = GetParam();
  Vec v = Abc();
  v.RemoveAt(c.index);
  ASSERT_EQ(v.Size(), c.values.size());
  for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(v.GetAt(i), c.values[i]);
  for (const auto& [key, index] : c.indexes) EXPECT_EQ(v.IndexOf(key), index) << key;
}

// Removing index 0 moves b from 1 to 0 and c from 2 to 1. Index 3 is one past the end and must
// change nothing.
INSTANTIATE_TEST_SUITE_P(Cases, JNVectorRemoveAt,
                         ::testing::Values(RemoveCase{0, {2, 3}, {{"a", -1}, {"b", 0}, {"c", 1}}},
                                           RemoveCase{1, {1, 3}, {{"a", 0}, {"b", -1}, {"c", 1}}},
                                           RemoveCase{2, {1, 2}, {{"a", 0}, {"b", 1}, {"c", -1}}},
                                           RemoveCase{3, {1, 2, 3}, {{"a", 0}, {"b", 1}, {"c", 2}}}));

TEST(JNVector, GetOfMissingKeyThrows) {
  Vec v = Abc();
  EXPECT_EQ(v.Get("b"), 2);
  EXPECT_THROW(v.Get("x"), JNVectorKeyError);
  v.Remove("x");  // ignored
  EXPECT_EQ(v.Size(), 3u);
}

TEST(JNVector, KeysAreInKeyOrder) {
  Vec v;
  v.Set("z", 1);
  v.Set("m", 2);
  v.Set("a", 3);
  EXPECT_EQ(v.Keys(), (std::vector<std::string>{"a", "m", "z"}));
  v.Clear();
  EXPECT_EQ(v.Size(), 0u);
  EXPECT_TRUE(v.Keys().empty());
}

}  // namespace
