// FieldId: the numbering of contact fields shared by the table readers, the
// vCard field tables, the mapping dialogs, the settings and the export
// headers. A column of a ColumnTable carries one of these (0: not used).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum FieldId : int32_t {
  kFieldUnused = 0,
  kFieldFamilyName = 1,
  kFieldGivenName = 2,
  kFieldName = 6,  // structured N, built from 1 and 2
  kFieldFullName = 7,
  kFieldNickname = 8,
  kFieldOrg = 9,
  kFieldTitle = 10,
  kFieldNote = 11,
  kFieldBirthday = 12,
  kFieldTel = 13,
  kFieldTelHome = 14,
  kFieldTelWork = 15,
  kFieldTelCell = 16,
  kFieldEmail = 17,
  kFieldEmailHome = 18,
  kFieldEmailWork = 19,
  kFieldAddress = 27,
  kFieldAddressHome = 28,
  kFieldAddressWork = 29,
  kFieldMsn = 30,
  kFieldYahoo = 31,
  kFieldSkype = 32,
  kFieldGoogleTalk = 33,
  kFieldIcq = 34,
  kFieldUrl = 35,
  kFieldQq = 36,
};

// The selectable ids in the order of the field combo's items 1 to 25; item 0
// ("未使用") stands for id 0.
inline constexpr std::array<int32_t, 25> FieldComboOrder = {
    kFieldFamilyName, kFieldGivenName, kFieldFullName, kFieldNickname,   kFieldTelCell,     kFieldTelHome,
    kFieldTelWork,    kFieldTel,       kFieldOrg,      kFieldTitle,      kFieldAddressHome, kFieldAddressWork,
    kFieldAddress,    kFieldEmailHome, kFieldEmailWork, kFieldEmail,     kFieldNote,        kFieldBirthday,
    kFieldMsn,        kFieldYahoo,     kFieldSkype,    kFieldQq,         kFieldGoogleTalk,  kFieldIcq,
    kFieldUrl};

// Combo item (0 = "未使用") to field id; 0 for an item outside the combo.
int32_t FieldIdFromComboItem(int32_t item);
// Field id to combo item; 0 for id 0 and for ids the combo does not offer.
int32_t ComboItemFromFieldId(int32_t id);

// True for 0 and every assigned id (3, 4, 5 and 20 to 26 are not).
bool IsKnownFieldId(int32_t id);
// The label of the id in the field combo; empty for ids the combo lacks
// (id 0 gives "未使用").
std::u16string_view FieldComboLabel(int32_t id);
// The UTF-8 column header of the id when contacts are exported to a table;
// "未知" for every id without a header of its own.
std::string_view FieldExportHeader(int32_t id);
