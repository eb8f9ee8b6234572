/*
 * Maps conversion result codes to the texts a page shows. PageResultTexts reads one column of a
 * constant table and resolves resource names when called, while FailureText adds the output folder
 * to a save failure.
 */
#include "app/pages/common/ResultTexts.h"

#include "app/dialogs/common/DialogText.h"
#include "engine/table/TableLimits.h"

namespace {

// A string resource's name, or a text the engine owns (the limits').
struct PageText {
  // At most one of the two pointers is set; kNone sets neither and marks a code without a text on
  // that page.
  const char16_t* resource = nullptr;
  const char16_t* text = nullptr;
};
constexpr PageText R(const char16_t* name) { return {name, nullptr}; }
constexpr PageText T(const char16_t* text) { return {nullptr, text}; }
constexpr PageText kNone{};

struct ResultRow {
  ConversionResult code;
  PageText pages[3];  // by ResultPage
};

// The vCard jobs' results (Excel and TXT pages) and the table writers' the
// vCard page's jobs pass on.
constexpr ResultRow kRows[] = {
    {ConversionResult::kOtherError, {R(u"result_unknown"), R(u"result_unknown"), R(u"result_unknown")}},
    {ConversionResult::kNoData, {R(u"result_source_empty"), kNone, R(u"result_selected_empty")}},
    {ConversionResult::kSaveFailed, {R(u"result_save_failed"), R(u"result_save_failed"), R(u"result_save_failed")}},
    {ConversionResult::kEncodeFailed, {R(u"result_encoding_failed"), R(u"result_encoding_failed"), kNone}},
    {ConversionResult::kBuildFailed, {R(u"result_parse_failed"), R(u"result_parse_failed"), kNone}},
    {ConversionResult::kNothingToWrite, {R(u"result_parsed_empty"), R(u"result_parsed_empty"), kNone}},
    {ConversionResult::kTooLarge,
     {T(tablelimits::kTooLargeText), T(tablelimits::kTooLargeText), T(tablelimits::kSheetTooLargeText)}},
    {ConversionResult::kNoRoom, {R(u"result_no_room"), R(u"result_no_room"), R(u"result_no_room")}},
    {ConversionResult::kDenied, {R(u"result_denied"), R(u"result_denied"), R(u"result_denied")}},
};

}  // namespace

std::map<ConversionResult, std::u16string> PageResultTexts(ResultPage page) {
  std::map<ConversionResult, std::u16string> texts;
  for (const ResultRow& row : kRows) {
    // The enum value is the column index, so the order of ResultPage and of the cells in kRows
    // must stay the same.
    const PageText& text = row.pages[static_cast<int>(page)];
    // An empty cell adds no entry: the TXT map has no key for kNoData, while the Excel map has
    // one.
    if (text.resource) texts[row.code] = DlgText(text.resource);
    if (text.text) texts[row.code] = text.text;
  }
  return texts;
}

std::u16string FailureText(const std::u16string& code_text, ConversionResult code,
                           const std::u16string& output_folder) {
  // For a save failure with text X and folder D:\out the result is X（D:\out）; other codes, or an
  // empty folder, give X alone.
  if (!IsSaveFailure(code) || output_folder.empty()) return code_text;
  return code_text + u"（" + output_folder + u"）";
}
