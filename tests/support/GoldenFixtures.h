// Real-world fixtures under tests/data: each input file, named after the
// kind of program that writes such a file, with its expected results beside
// it ("<input>.<what>.ref": the table a road makes of it as csv, the cards
// it writes; or a format of the folder's own). Inputs the build makes from
// sources there (workbooks that spreadsheet programs write) lie in the same
// folder of the build tree. One walk, ForEachInput, hands a test each input
// to take the way the program does; the test compares each result with its
// reference, and a mismatch names the first cell or line that differs. With
// ZAVRO_WRITE_GOLDEN=1 in the environment the results are written as the
// references instead (review them before they are committed).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// One input of a fixture folder.
struct GoldenInput {
  std::string name;     // its file name
  std::u16string path;  // in the folder, or in the build tree's copy of it
};

class GoldenFolder {
 public:
  // tests/data/<name>, and its inputs made into the build tree.
  explicit GoldenFolder(std::string_view name);

  // The inputs whose names end in one of the suffixes (".vcf"): the
  // folder's, then the ones made, each sorted by name (one name may be both).
  std::vector<GoldenInput> Inputs(std::initializer_list<std::string_view> suffixes) const;
  // A file of the folder itself (a reference lies there).
  std::u16string Path(std::string_view file) const;
  bool Has(std::string_view file) const;
  std::string Read(std::string_view file) const;

  // "" when the reference file holds exactly the actual bytes; else what
  // differs first: the row and column of a csv reference (a ".csv.ref"), the
  // line of any other. A missing reference is a difference.
  std::string Compare(std::string_view reference, std::string_view actual) const;

 private:
  std::u16string folder_;
  std::u16string made_;
};

// The walk: visit runs for each of the folder's inputs with those suffixes,
// under a trace naming its path; a test failure when there is none.
void ForEachInput(const GoldenFolder& folder, std::initializer_list<std::string_view> suffixes,
                  const std::function<void(const GoldenInput& input)>& visit);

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
