#include "app/pages/common/ResultTexts.h"

#include <iterator>

#include "app/dialogs/common/DialogText.h"
#include "engine/convert/VcfResultCodes.h"
#include "engine/table/TableLimits.h"
#include "engine/writers/ExportTable.h"

namespace {

// A string resource's name, or a text the engine owns (the limits').
struct PageText {
  const char16_t* resource = nullptr;
  const char16_t* text = nullptr;
};
constexpr PageText R(const char16_t* name) { return {name, nullptr}; }
constexpr PageText T(const char16_t* text) { return {nullptr, text}; }
constexpr PageText kNone{};

struct ResultRow {
  int32_t code;
  PageText pages[3];  // by ResultPage
};

// kVcf* are the codes of the vCard jobs (Excel and TXT pages), writecode::*
// those of the table writers the vCard page's jobs pass on.
constexpr ResultRow kRows[] = {
    {kVcfBadOption, {R(u"result_unknown"), R(u"result_unknown"), R(u"result_unknown")}},
    {kVcfNoData, {R(u"result_source_empty"), kNone, R(u"result_selected_empty")}},
    {kVcfSaveFailed, {R(u"result_save_failed"), R(u"result_save_failed"), R(u"result_save_failed")}},
    {kVcfEncodeFailed, {R(u"result_encoding_failed"), R(u"result_encoding_failed"), kNone}},
    {kVcfBuildFailed, {R(u"result_parse_failed"), R(u"result_parse_failed"), kNone}},
    {kVcfEmptyText, {R(u"result_parsed_empty"), R(u"result_parsed_empty"), kNone}},
    {kVcfTooLarge,
     {T(tablelimits::kTooLargeText), T(tablelimits::kTooLargeText), T(tablelimits::kSheetTooLargeText)}},
    {kVcfNoRoom, {R(u"result_no_room"), R(u"result_no_room"), R(u"result_no_room")}},
    {kVcfDenied, {R(u"result_denied"), R(u"result_denied"), R(u"result_denied")}},
};
static_assert(writecode::kSaveFailed == kVcfSaveFailed && writecode::kTooLarge == kVcfTooLarge &&
                  savecode::kNoRoom == kVcfNoRoom && savecode::kDenied == kVcfDenied,
              "the vCard page's writer codes share the rows of the vCard jobs'");

bool NamesOutputFolder(int32_t code) {
  return code == savecode::kSaveFailed || code == savecode::kNoRoom || code == savecode::kDenied;
}

}  // namespace

std::map<int32_t, std::u16string> PageResultTexts(ResultPage page) {
  std::map<int32_t, std::u16string> texts;
  for (const ResultRow& row : kRows) {
    const PageText& text = row.pages[static_cast<int>(page)];
    if (text.resource) texts[row.code] = DlgText(text.resource);
    if (text.text) texts[row.code] = text.text;
  }
  return texts;
}

std::u16string FailureText(const std::u16string& code_text, int32_t code, const std::u16string& output_folder) {
  if (!NamesOutputFolder(code) || output_folder.empty()) return code_text;
  return code_text + u"（" + output_folder + u"）";
}
