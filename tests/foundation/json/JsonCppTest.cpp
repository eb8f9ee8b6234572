/*
 * Pins the JSON text that the writer classes produce and the flat string map that the reader
 * yields. The writers are filled with UTF-16 text and compared as whole documents, so key order,
 * escaping and spacing are part of the check. The reader runs over a table that gives the input,
 * the return value and the map left behind, even after a failure. Further tests cover the locked
 * map, the conversion of a Json::Value and the texts thrown for missing members.
 */
#include "foundation/json/JsonCpp.h"

#include <json/reader.h>

#include <stdexcept>

#include "tests/support/GTest.h"

namespace {

TEST(CjJsonCppTest, WritesCompactUtf8InKeyOrder) {
  CjJsonCpp json;
  // b is set before a, yet a comes first in the output: members follow key order, not the order of
  // insertion.
  json.SetValue(u"b", u"张三");
  json.SetValue(u"a", u"x \"q\"\\");
  EXPECT_EQ(json.ToJsonString(), "{\"a\":\"x \\\"q\\\"\\\\\",\"b\":\"\xE5\xBC\xA0\xE4\xB8\x89\"}");
  EXPECT_EQ(json.ToJsonWString(), u"{\"a\":\"x \\\"q\\\"\\\\\",\"b\":\"张三\"}");
}

TEST(CjJsonCppTest, NestedMembers) {
  CjJsonCpp item;
  item.SetValue(u"n", u"1");
  CjJsonCpp json;
  json.SetArray(u"list", {u"x", u"y"});
  json.AddArrayItem(u"list", u"z");
  // An empty array adds no member: neither empty here nor none below appears in the expected text.
  json.SetArray(u"empty", {});
  json.SetObject(u"obj", item);
  json.SetObjectArray(u"objs", {item, item});
  json.SetObjectArray(u"none", {});
  // GetObject creates the missing member and GetValue gives access to the stored text, so the
  // assignment lands in the document itself.
  json.GetObject(u"made").GetValue(u"k") = u"v";
  json.SetValues({{u"t1", u"a"}, {u"t2", u"b"}});
  EXPECT_EQ(json.ToJsonString(),
            "{\"list\":[\"x\",\"y\",\"z\"],\"made\":{\"k\":\"v\"},\"obj\":{\"n\":\"1\"},"
            "\"objs\":[{\"n\":\"1\"},{\"n\":\"1\"}],\"t1\":\"a\",\"t2\":\"b\"}");
}

// Until a member is set the value is JSON null, not {}.
TEST(CjJsonCppTest, EmptyObjectIsNull) { EXPECT_EQ(CjJsonCpp().ToJsonString(), "null"); }

TEST(CjJsonCppTest, CopiesAreIndependent) {
  CjJsonCpp a;
  a.SetValue(u"k", u"1");
  CjJsonCpp b = a;
  b.SetValue(u"k", u"2");
  EXPECT_EQ(a.ToJsonString(), "{\"k\":\"1\"}");
  EXPECT_EQ(b.ToJsonString(), "{\"k\":\"2\"}");
}

TEST(CJsonCppDataTest, WritesMembersAndEmptyLists) {
  CJsonCppData data;
  data.SetText(u"name", u"李四");
  data.AddObjectToList(u"rows", {{u"a", u"1"}});
  data.AddTextToList(u"tags", u"t");
  // Creating the list without adding to it is enough to get it written as [], whereas the empty
  // object set under skip is left out.
  data.TextLists().GetOrCreate(u"none");
  data.SetObject(u"meta", {{u"v", u"2"}});
  data.SetObject(u"skip", {});
  EXPECT_EQ(data.ToJsonString(),
            u"{\"meta\":{\"v\":\"2\"},\"name\":\"李四\",\"none\":[],\"rows\":[{\"a\":\"1\"}],\"tags\":[\"t\"]}");
}

TEST(CJsonCppDataTest, ArrayDocument) {
  CJsonCppData data;
  data.AddArrayItem({{u"a", u"1"}});
  data.AddArrayItem({{u"b", u"2"}});
  EXPECT_EQ(data.ToJsonString(), u"[{\"a\":\"1\"},{\"b\":\"2\"}]");
}

TEST(CJsonCppDataTest, EmptyDocumentIsTheEmptyText) {
  CJsonCppData data;
  // The old text shows that Write replaces the output even when there is nothing to write, and
  // that this counts as success.
  std::u16string out = u"old";
  EXPECT_TRUE(data.Write(out));
  EXPECT_EQ(out, u"");
}

TEST(CJsonCppDataTest, MixedDocumentFailsCleanly) {
  CJsonCppData data;
  data.SetText(u"k", u"v");
  // Named members and array items cannot share one document. Write then returns false and empties
  // the output, and ToJsonString gives empty text.
  data.AddArrayItem({{u"a", u"1"}});
  std::u16string out = u"old";
  EXPECT_FALSE(data.Write(out));
  EXPECT_EQ(out, u"");
  EXPECT_EQ(data.ToJsonString(), u"");
}

TEST(CLockedMapTest, WorksLockedAndUnlocked) {
  // The same steps must behave alike with the lock off and on. GetOrCreate refers to the stored
  // value, so the second += turns b into bc and the map stays at 2 entries.
  for (bool lock : {false, true}) {
    CLockedMap<int, std::u16string> map;
    map.EnableLock(lock);
    map.Set(1, u"a");
    EXPECT_TRUE(map.Contains(1));
    EXPECT_FALSE(map.Contains(2));
    map.GetOrCreate(2) += u"b";
    map.GetOrCreate(2) += u"c";
    EXPECT_EQ(map.Get().at(2), u"bc");
    EXPECT_EQ(map.Get().size(), 2u);
  }
}

TEST(JsonValueToStringTest, CompactOrIndented) {
  Json::Value value;
  value["k"] = "\xE5\xBC\xA0";
  value["n"] = 1;
  EXPECT_EQ(JsonValueToString(value, false), u"{\"k\":\"张\",\"n\":1}");
  EXPECT_EQ(JsonValueToString(value, true), u"{\n\t\"k\" : \"张\",\n\t\"n\" : 1\n}");
}

struct ReadCase {
  std::string json;
  bool ok;
  // What the map holds afterwards, also on failure: pairs read before the failing member stay in
  // it.
  std::map<std::string, std::string> expected;
};

class ParseFlatObjectTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseFlatObjectTest, Reads) {
  CJsonCppReader reader;
  std::map<std::string, std::string> out;
  EXPECT_EQ(reader.ParseFlatObject(GetParam().json, out), GetParam().ok) << GetParam().json;
  EXPECT_EQ(out, GetParam().expected) << GetParam().json;
}

// Booleans become 1 and 0, and null becomes the word null. The two integers are beyond what a
// double holds exactly: they are 2^64-1 and -(2^53+1), so a detour through double would change
// their digits. With a, b:[1] and c, the pair for a is kept, the array makes the call fail, and c
// is not stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFlatObjectTest,
    testing::Values(
        ReadCase{"{\"n\":1,\"s\":\"\xE5\xBC\xA0\",\"t\":true,\"f\":false,\"z\":null}", true,
                 {{"n", "1"}, {"s", "\xE5\xBC\xA0"}, {"t", "1"}, {"f", "0"}, {"z", "null"}}},
        ReadCase{"{\"big\":18446744073709551615,\"neg\":-9007199254740993}", true,
                 {{"big", "18446744073709551615"}, {"neg", "-9007199254740993"}}},
        // Reals keep every digit they need to read back.
        ReadCase{"{\"r\":0.30000000000000004,\"h\":0.5,\"e\":1e300,\"p\":3.141592653589793}", true,
                 {{"r", "0.30000000000000004"}, {"h", "0.5"}, {"e", "1e+300"}, {"p", "3.141592653589793"}}},
        ReadCase{"{\"a\":\"1\",\"b\":[1],\"c\":\"3\"}", false, {{"a", "1"}}},
        ReadCase{"{\"o\":{}}", false, {}},
        // Not an object at the top: false, no crash.
        ReadCase{"[1,2]", false, {}}, ReadCase{"\"text\"", false, {}}, ReadCase{"42", false, {}},
        ReadCase{"null", false, {}},
        ReadCase{"{\"a\":1", false, {}}, ReadCase{"{} trailing", false, {}}, ReadCase{"", false, {}},
        // Nested past the reader's depth limit: false, not an exception.
        ReadCase{"{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}", false, {}},
        ReadCase{std::string(5000, '['), false, {}}));

TEST(ValueToTextTest, NonScalarsAreNamed) {
  std::string text;
  // The text is filled even though the call fails, so the return value has to be checked to tell
  // this marker from a real string.
  EXPECT_FALSE(CJsonCppReader::ValueToText(Json::Value(Json::objectValue), text));
  EXPECT_EQ(text, "jcr_value_object");
  EXPECT_FALSE(CJsonCppReader::ValueToText(Json::Value(Json::arrayValue), text));
  EXPECT_EQ(text, "jcr_value_array");
}

TEST(ReaderTest, ParsesAgainAfterRelease) {
  CJsonCppReader reader;
  EXPECT_TRUE(reader.Init());
  // After Release the reader can parse again without the caller repeating Init.
  reader.Release();
  std::map<std::string, std::string> out;
  EXPECT_TRUE(reader.ParseFlatObject("{\"a\":\"b\"}", out));
  EXPECT_EQ(out.at("a"), "b");
}

// Turns the exception into its text so that the cases can compare strings; empty text means that
// nothing was thrown.
std::string CheckMemberText(const Json::Value& value, const char* key) {
  try {
    CheckMember(value, key);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(CheckMemberTest, ThrowsForMissingMembers) {
  Json::Value object;
  object["a"] = 1;
  EXPECT_EQ(CheckMemberText(object, "a"), "");
  EXPECT_EQ(CheckMemberText(object, "b"), "Error:json对象key不存在\r\nb");
  // A value that is not an object gets its own text, without the key.
  EXPECT_EQ(CheckMemberText(Json::Value(5), "a"), "Error:json 不是对象");
}

}  // namespace
