/*
 * Checks the mapping between positions in a field combo box, field ids and the two texts of an id,
 * its combo label and its export header. One test walks the 25 selectable positions there and
 * back, a parameterised one compares both texts for single ids, and the last probes which numbers
 * count as ids.
 */
#include "engine/table/FieldId.h"

#include <set>

#include "tests/support/GTest.h"

namespace {

TEST(FieldIdTest, ComboItemsAndIdsTranslateBothWays) {
  EXPECT_EQ(FieldIdFromComboItem(0), kFieldUnused);
  EXPECT_EQ(FieldIdFromComboItem(1), kFieldFamilyName);
  EXPECT_EQ(FieldIdFromComboItem(5), kFieldTelCell);
  EXPECT_EQ(FieldIdFromComboItem(25), kFieldUrl);
  EXPECT_EQ(FieldIdFromComboItem(26), kFieldUnused);
  EXPECT_EQ(FieldIdFromComboItem(-1), kFieldUnused);
  std::set<int32_t> seen;
  // A failed insert means two positions share an id, and then the way back could not return both.
  for (int32_t item = 1; item <= 25; ++item) {
    const int32_t id = FieldIdFromComboItem(item);
    EXPECT_TRUE(seen.insert(id).second) << "id " << id << " listed twice";
    EXPECT_EQ(ComboItemFromFieldId(id), item);
    EXPECT_FALSE(FieldComboLabel(id).empty());
  }
  EXPECT_EQ(ComboItemFromFieldId(kFieldName), 0);  // never chosen by the user
  EXPECT_EQ(ComboItemFromFieldId(0), 0);
}

struct FieldTextCase {
  int32_t id;
  std::u16string_view combo;
  std::string_view header;
};

class FieldTextTest : public ::testing::TestWithParam<FieldTextCase> {};

TEST_P(FieldTextTest, LabelAndHeader) {
  EXPECT_EQ(FieldComboLabel(GetParam().id), GetParam().combo);
  EXPECT_EQ(FieldExportHeader(GetParam().id), GetParam().header);
}

// The two texts fall back separately: id 16 has a label but the header 未知, id 6 is known yet has
// an empty label, and 4 and 99 get both fallbacks.
INSTANTIATE_TEST_SUITE_P(Ids, FieldTextTest,
                         ::testing::Values(FieldTextCase{0, u"未使用", "未知"}, FieldTextCase{1, u"姓", "姓"},
                                           FieldTextCase{6, u"", "未知"},
                                           FieldTextCase{16, u"电话（手机）", "未知"},
                                           FieldTextCase{27, u"地址", "地址"},
                                           FieldTextCase{32, u"Skype", "Skype"},
                                           FieldTextCase{4, u"", "未知"}, FieldTextCase{99, u"", "未知"}));

TEST(FieldIdTest, UnassignedValuesAreUnknown) {
  // Ids are not contiguous: 3 to 5, 20 and 26 are holes between known ones, so a range check would
  // not do.
  for (int32_t id : {3, 4, 5, 20, 26, 37, -1}) EXPECT_FALSE(IsKnownFieldId(id)) << id;
  for (int32_t id : {0, 1, 2, 6, 19, 27, 36}) EXPECT_TRUE(IsKnownFieldId(id)) << id;
}

}  // namespace
