// The texts of the result codes the conversion and merge jobs give, for the
// rows' tooltips and the summaries of every page: one table, a column per
// page, so a code a page can receive never goes without its text.
#pragma once

#include <map>
#include <string>

#include "engine/convert/ConversionResult.h"

enum class ResultPage { kExcelToVcf, kTxtToVcf, kVcfToExcel };

// The page's texts by code; a code the page's jobs never give has none.
std::map<ConversionResult, std::u16string> PageResultTexts(ResultPage page);

// The text a failure is shown with: the code's text and, for an output file
// that could not be saved, the folder it was to be written into.
std::u16string FailureText(const std::u16string& code_text, ConversionResult code, const std::u16string& output_folder);
