// The files real programs write, each taken the way the program takes it:
// every file of tests/data/vcard read or written by its road, the result
// compared with the reference beside it (see tests/support/GoldenFixtures.h).
// A road per kind of input; a folder of another kind of file adds its own.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/convert/BuildVcfText.h"
#include "engine/convert/ConversionResult.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/readers/TableFileReader.h"
#include "engine/settings/VcfToExcelConfigInfo.h"
#include "engine/table/FieldId.h"
#include "engine/writers/DelimitedTextWriter.h"
#include "foundation/jobs/ProgressSteps.h"
#include "tests/support/GTest.h"
#include "tests/support/GoldenFixtures.h"
#include "tests/support/TestText.h"

namespace {

using testsupport::GoldenFolder;
using testsupport::GoldenInput;

// What the road made of one input: (reference file, bytes) pairs.
using Results = std::vector<std::pair<std::string, std::string>>;

struct Road {
  const char* suffix;  // of the inputs it takes
  std::function<void(const GoldenInput& input, Results& results)> run;
};

// The table the vCard-to-table page makes of the file, as its csv export
// writes it with the page's default columns.
void ReadVCardToCsv(const GoldenInput& input, Results& results) {
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  ASSERT_EQ(ReadTableFile(input.path, cancel, nullptr, table), LoadResult::kOk);
  const ExportTable exported = VcfToExcelRunnable::BuildExportTable(table, DefaultExportFieldIds(), true);
  std::string csv;
  ASSERT_EQ(BuildDelimitedText(exported, ',', nullptr, cancel, csv), ConversionResult::kSuccess);
  results.emplace_back(input.name + ".csv.ref", csv);
}

// The cards the table-to-vCard page writes of a table whose header row
// holds the field combo's labels (each column mapped to that field), in
// UTF-8 as 3.0 and as 2.1.
void WriteCsvToCards(const GoldenInput& input, Results& results) {
  const std::atomic<bool> cancel{false};
  ColumnTable table;
  ASSERT_EQ(ReadTableFile(input.path, cancel, nullptr, table), LoadResult::kOk);
  std::vector<int32_t> selection;
  for (size_t c = 0; c < table.ColumnCount(); ++c) {
    int32_t id = kFieldUnused;
    for (int32_t candidate : FieldComboOrder) {
      if (testsupport::ToUtf8(FieldComboLabel(candidate)) == std::string_view(table.GetConstColumn(c)[0]))
        id = candidate;
    }
    ASSERT_NE(id, kFieldUnused) << "no field has the title of column " << c + 1;
    selection.push_back(id);
  }
  for (const VCardVersion version : {kVCard30, kVCard21}) {
    ProgressSteps progress({1, 1});
    ConversionResult result = ConversionResult::kSuccess;
    const std::string cards =
        BuildVcfText(table, {version, VcfCharset::kUtf8, selection, true}, cancel, progress, result);
    ASSERT_EQ(result, ConversionResult::kSuccess) << version;
    results.emplace_back(input.name + (version == kVCard30 ? ".30.ref" : ".21.ref"), cards);
  }
}

const Road kRoads[] = {
    {".vcf", ReadVCardToCsv},
    {".csv", WriteCsvToCards},
};

TEST(RealWorldFilesTest, EveryFileGivesItsReferences) {
  const GoldenFolder folder("vcard");
  for (const Road& road : kRoads) {
    testsupport::ForEachInput(folder, {road.suffix}, [&](const GoldenInput& input) {
      Results results;
      road.run(input, results);
      for (const auto& [reference, bytes] : results) EXPECT_EQ(folder.Compare(reference, bytes), "");
    });
  }
}

}  // namespace
