// Real-world fixtures under tests/data: each input file, named after the
// kind of program that writes such a file, with its expected results beside
// it as "<input>.<what>.ref" (the table a road makes of it as csv, the cards
// it writes). One test walks a folder, makes each result the way the
// program does and compares it with its reference; a mismatch names the
// first cell or line that differs. With ZAVRO_WRITE_GOLDEN=1 in the
// environment the results are written as the references instead (review
// them before they are committed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class GoldenFolder {
 public:
  // tests/data/<name>.
  explicit GoldenFolder(std::string_view name);

  // The names of the files whose names end in the suffix (".vcf"), sorted.
  std::vector<std::string> Files(std::string_view suffix) const;
  std::u16string Path(std::string_view file) const;
  bool Has(std::string_view file) const;
  std::string Read(std::string_view file) const;

  // "" when the reference file holds exactly the actual bytes; else what
  // differs first: the row and column of a csv reference (a ".csv.ref"), the
  // line of any other. A missing reference is a difference.
  std::string Compare(std::string_view reference, std::string_view actual) const;

 private:
  std::u16string folder_;
};

// RFC 4180 records: fields cut at commas and line ends outside double
// quotes, a doubled quote inside them one quote; a leading UTF-8 mark is
// no part of a cell.
std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text);

// The first line (LF-separated, CR kept) that differs, "" for equal texts.
std::string FirstLineDifference(std::string_view expected, std::string_view actual);
// The first cell that differs between two RFC 4180 texts (header row 1 named
// by its cell), then the first line; "" for equal texts.
std::string FirstCellDifference(std::string_view expected, std::string_view actual);

}  // namespace testsupport
