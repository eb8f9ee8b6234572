/*
 * Turns two lists of file counts into one usage record and hands it to CReportParams as an event.
 * The report switch is tested first, so nothing is built while reporting is off.
 */
#include "services/report/ConversionUsageReport.h"

#include "services/report/CodeData.h"
#include "services/report/ReportParams.h"

namespace {

// Kinds with no files are left out.
CjJsonCpp CountsObject(const UsageKindCounts& kinds) {
  CjJsonCpp object;
  for (const auto& [kind, count] : kinds) {
    if (count == 0) continue;
    std::string digits = std::to_string(count);
    // Counts go out as JSON text, not numbers. Decimal digits are ASCII, so widening them char by
    // char gives valid UTF-16: 12 becomes "12".
    object.SetValue(kind, std::u16string(digits.begin(), digits.end()));
  }
  return object;
}

}  // namespace

void ReportConversionUsage(const UsageKindCounts& input_kinds, const UsageKindCounts& output_kinds) {
  CReportParams* params = CReportParams::GetInstance();
  if (!params->IsReportEnabled()) return;
  CCodeData record;
  record.SetType(u"process");
  record.SetExtValue(u"function_module", params->GetParam(u"function_module"));
  record.SetExtObject(u"material_phonology", CountsObject(input_kinds));
  record.SetExtObject(u"export_format", CountsObject(output_kinds));
  params->SendEvent(u"1", record);
}
