/*
 * Checks the tables that give a field id its vCard property name and parameters, one for UTF-8
 * output and one for GB2312, and the map from property names to vCard 4 value types.
 * FindFieldProperty looks an id up in either table and returns null when the table has no entry
 * for it.
 */
#include "engine/vcard/FieldProperties.h"

#include <set>

#include "engine/table/FieldId.h"
#include "tests/support/GTest.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct OutputCase {
  int32_t id;
  std::string name;
  Pairs utf8_params;
  Pairs ansi_params;
};

class OutputTableTest : public ::testing::TestWithParam<OutputCase> {};

// The name has to be the same in both tables; only the parameters may differ. They are compared as
// vectors, so their order counts: a home address in GB2312 has TYPE before CHARSET.
TEST_P(OutputTableTest, PropertyAndParametersOfTheId) {
  const FieldProperty* utf8 = FindFieldProperty(GetUtf8FieldProperties(), GetParam().id);
  const FieldProperty* ansi = FindFieldProperty(GetGb2312FieldProperties(), GetParam().id);
  // A null result has to end the test here, as both pointers are dereferenced below.
  ASSERT_NE(utf8, nullptr);
  ASSERT_NE(ansi, nullptr);
  EXPECT_EQ(utf8->name, GetParam().name);
  EXPECT_EQ(ansi->name, GetParam().name);
  EXPECT_EQ(utf8->params, GetParam().utf8_params);
  EXPECT_EQ(ansi->params, GetParam().ansi_params);
}

const Pairs kGb = {{"CHARSET", "GB2312"}};

INSTANTIATE_TEST_SUITE_P(
    Ids, OutputTableTest,
    ::testing::Values(OutputCase{kFieldName, "N", {}, kGb}, OutputCase{kFieldFullName, "FN", {}, kGb},
                      OutputCase{kFieldNote, "NOTE", {}, kGb}, OutputCase{kFieldAddress, "ADR", {}, kGb},
                      OutputCase{kFieldAddressHome, "ADR", {{"TYPE", "HOME"}}, {{"TYPE", "HOME"}, {"CHARSET", "GB2312"}}},
                      OutputCase{kFieldTelCell, "TEL", {{"TYPE", "CELL"}}, {{"TYPE", "CELL"}}},
                      OutputCase{kFieldEmailWork, "EMAIL", {{"TYPE", "WORK"}}, {{"TYPE", "WORK"}}},
                      OutputCase{kFieldBirthday, "BDAY", {}, {}}, OutputCase{kFieldSkype, "X-SKYPE-USERNAME", {}, {}},
                      OutputCase{kFieldQq, "X-QQ", {}, {}}, OutputCase{kFieldUrl, "URL", {}, {}}));

TEST(FieldPropertiesTest, TablesCoverEveryWrittenIdOnce) {
  for (const FieldPropertyTable* table : {&GetUtf8FieldProperties(), &GetGb2312FieldProperties()}) {
    // 24 entries with no id repeated means 24 different ids, so a field added to the tables
    // changes this number too.
    EXPECT_EQ(table->size(), 24u);
    std::set<int32_t> ids;
    for (const FieldPropertyEntry& entry : *table) EXPECT_TRUE(ids.insert(entry.field_id).second) << entry.field_id;
    // Family and given names are joined into N before writing.
    EXPECT_EQ(FindFieldProperty(*table, kFieldFamilyName), nullptr);
    EXPECT_EQ(FindFieldProperty(*table, kFieldGivenName), nullptr);
    EXPECT_EQ(FindFieldProperty(*table, kFieldUnused), nullptr);
  }
  // The same object on every call.
  EXPECT_EQ(&GetUtf8FieldProperties(), &GetUtf8FieldProperties());
}

TEST(FieldPropertiesTest, VCard4ValueTypes) {
  const auto& types = VCard4ValueTypes();
  EXPECT_EQ(types.size(), 23u);  // "url" is listed twice
  // at() throws for an absent key, so a lost entry fails the test as well.
  EXPECT_EQ(types.at("bday"), "date");
  EXPECT_EQ(types.at("url"), "uri");
  EXPECT_EQ(types.count("org"), 0u);
}

}  // namespace
