/*
 * Prepares a loaded table in place for vCard output: trims cells, assigns field ids to columns,
 * joins name parts and addresses into structured values, and rewrites birthdays as YYYY-MM-DD. The
 * ids set by ApplyFieldSelection are how the later steps find their columns, so it has to run
 * before them. Trimming belongs before the structured step, since blanks around a part end up
 * inside the joined value, out of its reach. BuildStructuredColumns must run only once per table:
 * address columns keep their ids, and a second pass would escape and wrap them again.
 */
#include "engine/convert/TablePreparation.h"

#include <algorithm>
#include <cstdio>

#include "engine/table/FieldId.h"
#include "foundation/text/ByteScan.h"
#include "foundation/text/Utf8.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }


// End of the run of digits that starts at i.
size_t DigitRunEnd(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// End of the one separator character at i (a whole UTF-8 sequence), or i
// when there is none.
size_t SeparatorEnd(std::string_view text, size_t i) {
  // A letter is no separator, so "1990a5" gives no date, while the three bytes of a Chinese year
  // sign are passed as one separator.
  if (i >= text.size() || IsDigit(text[i]) || IsAsciiLetter(text[i])) return i;
  size_t end = i + 1;
  if (static_cast<unsigned char>(text[i]) >= 0xC0) {
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return end;
}

// Expects digits only; DateAt passes at most four, so the int cannot overflow.
int Number(std::string_view text, size_t begin, size_t end) {
  int value = 0;
  for (size_t i = begin; i < end; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

std::string FormatDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::string();
  char text[16];
  if (year < 0 || year > 9999) {
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
    return text;
  }
  // By hand: a birthday column formats a date per row.
  const auto put = [](char* at, int value, int width) {
    // Fills from the right and pads with zeros: month 5 at width 2 becomes "05".
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  put(text, year, 4);
  text[4] = '-';
  put(text + 5, month, 2);
  text[7] = '-';
  put(text + 8, day, 2);
  return std::string(text, 10);
}

// The date of the digit run [begin, end), or empty.
std::string DateAt(std::string_view text, size_t begin, size_t end) {
  // Eight digits in a row are read as year, month and day: "19900503" gives "1990-05-03".
  if (end - begin == 8) {
    return FormatDate(Number(text, begin, begin + 4), Number(text, begin + 4, begin + 6), Number(text, begin + 6, end));
  }
  // Otherwise the run must be a four-digit year followed by a month and a day of one or two
  // digits, each after exactly one separator. "1990-5-3 12:00" gives "1990-05-03", as text after
  // the day is not looked at; "1990--5-3" gives nothing.
  if (end - begin != 4) return std::string();
  const size_t month_begin = SeparatorEnd(text, end);
  if (month_begin == end) return std::string();
  const size_t month_end = DigitRunEnd(text, month_begin);
  if (month_end == month_begin || month_end - month_begin > 2) return std::string();
  const size_t day_begin = SeparatorEnd(text, month_end);
  if (day_begin == month_end) return std::string();
  const size_t day_end = DigitRunEnd(text, day_begin);
  if (day_end == day_begin || day_end - day_begin > 2) return std::string();
  return FormatDate(Number(text, begin, end), Number(text, month_begin, month_end), Number(text, day_begin, day_end));
}

}  // namespace

void TrimTable(ColumnTable& table) {
  std::string trimmed;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    ColumnTable::Column& column = table.GetColumn(c);
    for (size_t r = 0; r < column.size(); ++r) {
      const CellText cell = column[r];
      // Looking at the two end bytes is enough to tell whether there is anything to trim, so the
      // other cells are not written again.
      if (cell.empty() || (!IsTrimmedByte(cell.front()) && !IsTrimmedByte(cell.back()))) continue;
      trimmed.assign(TrimmedCell(cell));
      column.Set(r, trimmed);
    }
  }
}

namespace {

// Han, kana and hangul, where a name is written family name first and
// without a blank.
bool HoldsCjk(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // ASCII, the most of Latin names, is passed over without decoding.
    if (static_cast<unsigned char>(text[i]) < 0xE2) {
      // U+2E80, the lowest character looked for, starts with byte 0xE2 in UTF-8. Smaller bytes,
      // including two-byte leads and continuation bytes, therefore cannot begin a match and are
      // stepped over singly.
      ++i;
      continue;
    }
    char32_t c = 0;
    const size_t length = DecodeUtf8At(text, i, c);
    if (length == 0) {
      ++i;
      continue;
    }
    i += length;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0x20000 && c <= 0x3FFFF))
      return true;
  }
  return false;
}

}  // namespace

void AppendFullNameFromParts(std::string& out, std::string_view family, std::string_view given) {
  // With one part missing the other stands alone, without a stray blank; with both missing nothing
  // is appended.
  if (family.empty() || given.empty()) {
    out += family.empty() ? given : family;
  } else if (HoldsCjk(family) || HoldsCjk(given)) {
    out += family;
    out += given;
  } else {
    out += given;
    out += ' ';
    out += family;
  }
}

bool ApplyFieldSelection(ColumnTable& table, const std::vector<int32_t>& selection) {
  const size_t rows = table.RowCount();
  while (table.ColumnCount() < selection.size()) table.AddColumn(kFieldUnused, ColumnTable::Column(rows));
  while (table.ColumnCount() > selection.size()) table.EraseColumn(table.ColumnCount() - 1);
  // The column count now equals the selection's length, so entry i belongs to column i and each
  // index is valid.
  for (size_t i = 0; i < selection.size(); ++i) table.SetFieldId(i, selection[i]);
  // Unused columns go only after all ids are set, and from the back, so that an erase does not
  // shift the columns still to be checked.
  for (size_t i = table.ColumnCount(); i-- > 0;) {
    if (table.GetFieldId(i) == kFieldUnused) table.EraseColumn(i);
  }
  return true;
}

void AppendStructuredComponent(std::string& cell, std::string_view component) {
  // Runs between the escaped characters go over whole.
  size_t run = 0;
  // For a;b\c the runs are "a", ";b" and "\c", with a backslash put before the second and third,
  // which gives a\;b\\c.
  for (size_t i = bytescan::FindAnyOf(component, 0, ';', '\\'); i != std::string_view::npos;
       i = bytescan::FindAnyOf(component, i + 1, ';', '\\')) {
    cell.append(component.data() + run, i - run);
    cell += '\\';
    run = i;  // the character itself opens the next run
  }
  cell.append(component.data() + run, component.size() - run);
}

bool BuildStructuredColumns(ColumnTable& table) {
  const ColumnTable::Column* family = nullptr;
  const ColumnTable::Column* given = nullptr;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) == kFieldFamilyName) family = &table.GetConstColumn(c);
    if (table.GetFieldId(c) == kFieldGivenName) given = &table.GetConstColumn(c);
  }
  bool has_full_name = false;
  for (size_t c = 0; c < table.ColumnCount(); ++c)
    has_full_name = has_full_name || table.GetFieldId(c) == kFieldFullName;
  // Either part is enough to build the name; the missing one is read as empty in each row.
  if (family || given) {
    const size_t rows = table.RowCount();
    // A full name column already in the table is kept as it is, so no rows are made for a second
    // one.
    ColumnTable::Column name(rows), full_name(has_full_name ? 0 : rows);
    std::string cell;
    for (size_t r = 0; r < rows; ++r) {
      const std::string_view family_cell = family ? std::string_view((*family)[r]) : std::string_view();
      const std::string_view given_cell = given ? std::string_view((*given)[r]) : std::string_view();
      cell.clear();
      AppendStructuredComponent(cell, family_cell);
      cell += ';';
      AppendStructuredComponent(cell, given_cell);
      // The vCard N value has five parts, of which only the first two are filled: "Lee" and "Ann"
      // give "Lee;Ann;;;".
      cell += ";;;";
      name.Set(r, cell);
      if (has_full_name) continue;
      cell.clear();
      AppendFullNameFromParts(cell, family_cell, given_cell);
      full_name.Set(r, cell);
    }
    // The family and given pointers lead into the table's own columns, so columns are added and
    // erased only after the row loop has finished with them.
    table.AddColumn(kFieldName, std::move(name));
    if (!has_full_name) table.AddColumn(kFieldFullName, std::move(full_name));
    for (size_t c = table.ColumnCount(); c-- > 0;) {
      if (table.GetFieldId(c) == kFieldFamilyName || table.GetFieldId(c) == kFieldGivenName) table.EraseColumn(c);
    }
  }
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    const int32_t id = table.GetFieldId(c);
    if (id != kFieldAddress && id != kFieldAddressHome && id != kFieldAddressWork) continue;
    ColumnTable::Column& column = table.GetColumn(c);
    std::string address;
    for (size_t r = 0; r < column.size(); ++r) {
      const CellText cell = column[r];
      // An empty address stays empty instead of turning into a value made of separators alone.
      if (cell.empty()) continue;
      // The vCard ADR value has seven parts; the whole address goes into the third, the street,
      // with two separators before it and four after.
      address = ";;";
      AppendStructuredComponent(address, cell);
      address += ";;;;";
      column.Set(r, address);
    }
  }
  return true;
}

std::string NormaliseBirthday(std::string_view cell) {
  for (size_t i = 0; i < cell.size();) {
    if (!IsDigit(cell[i])) {
      ++i;
      continue;
    }
    const size_t end = DigitRunEnd(cell, i);
    std::string date = DateAt(cell, i, end);
    if (!date.empty()) return date;
    // Skips the whole run, so the tail of a longer number is never taken for a date: the nine
    // digits "119900503" give nothing. In "1234 19900503" the first run fails and the second gives
    // the date.
    i = end;
  }
  return std::string();
}

void NormaliseBirthdays(ColumnTable& table) {
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    if (table.GetFieldId(c) != kFieldBirthday) continue;
    ColumnTable::Column& column = table.GetColumn(c);
    // A cell in which no date is found becomes empty; one already in the form YYYY-MM-DD comes out
    // the same.
    for (size_t r = 0; r < column.size(); ++r) column.Set(r, NormaliseBirthday(column[r]));
  }
}
