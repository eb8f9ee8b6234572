/*
 * Answers questions about field ids from two tables. FieldComboOrder gives the position of an id
 * in the combo, and kFieldTexts gives its label and export header. The id, label and header
 * lookups share FindFieldText, so an id counts as known exactly when it has an entry there.
 */
#include "engine/table/FieldId.h"

namespace {

struct FieldText {
  int32_t id;
  std::u16string_view combo;
  // The home, work and mobile variants have a combo label but no header of their own.
  std::string_view header;  // empty: "未知"
};

// A new FieldId needs an entry here, or IsKnownFieldId rejects it; to be selectable it must also
// be in FieldComboOrder. kFieldName is known but has neither label nor header.
constexpr FieldText kFieldTexts[] = {
    {kFieldUnused, u"未使用", ""},
    {kFieldFamilyName, u"姓", "姓"},
    {kFieldGivenName, u"名", "名"},
    {kFieldName, u"", ""},
    {kFieldFullName, u"全名", "全名"},
    {kFieldNickname, u"昵称", "昵称"},
    {kFieldOrg, u"组织/公司", "组织/公司"},
    {kFieldTitle, u"头衔/职位", "头衔/职位"},
    {kFieldNote, u"备注", "备注"},
    {kFieldBirthday, u"生日", "生日"},
    {kFieldTel, u"电话", "电话"},
    {kFieldTelHome, u"电话（住宅）", ""},
    {kFieldTelWork, u"电话（工作）", ""},
    {kFieldTelCell, u"电话（手机）", ""},
    {kFieldEmail, u"邮箱", "邮箱"},
    {kFieldEmailHome, u"邮箱（私人）", ""},
    {kFieldEmailWork, u"邮箱（单位）", ""},
    {kFieldAddress, u"地址", "地址"},
    {kFieldAddressHome, u"地址（住宅）", ""},
    {kFieldAddressWork, u"地址（单位）", ""},
    {kFieldMsn, u"MSN", "MSN"},
    {kFieldYahoo, u"雅虎", "雅虎"},
    {kFieldSkype, u"Skype", "Skype"},
    {kFieldGoogleTalk, u"Google Talk", "Google Talk"},
    {kFieldIcq, u"ICQ", "ICQ"},
    {kFieldUrl, u"网址", "网址"},
    {kFieldQq, u"QQ", "QQ"},
};

const FieldText* FindFieldText(int32_t id) {
  for (const FieldText& text : kFieldTexts) {
    if (text.id == id) return &text;
  }
  return nullptr;
}

}  // namespace

int32_t FieldIdFromComboItem(int32_t item) {
  if (item < 1 || item > static_cast<int32_t>(FieldComboOrder.size())) return kFieldUnused;
  // Item 0 has no array element, so items are shifted by one: item 5 reads element 4,
  // kFieldTelCell (16), and ComboItemFromFieldId(16) returns 5.
  return FieldComboOrder[item - 1];
}

int32_t ComboItemFromFieldId(int32_t id) {
  for (size_t i = 0; i < FieldComboOrder.size(); ++i) {
    if (FieldComboOrder[i] == id) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

bool IsKnownFieldId(int32_t id) { return FindFieldText(id) != nullptr; }

std::u16string_view FieldComboLabel(int32_t id) {
  const FieldText* text = FindFieldText(id);
  return text ? text->combo : std::u16string_view();
}

std::string_view FieldExportHeader(int32_t id) {
  const FieldText* text = FindFieldText(id);
  // Two cases end in the fallback: an id without an entry, such as 3, and an entry with an empty
  // header, such as 14.
  return text && !text->header.empty() ? text->header : std::string_view("未知");
}
