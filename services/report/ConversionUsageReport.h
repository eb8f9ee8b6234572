// Event "1": what one successful conversion read and wrote, sent by the page
// list adapters while the service's report switch is "1".
#pragma once

#include <string>
#include <utility>
#include <vector>

// (kind text such as "XLSX", file count) in the adapter's order.
using UsageKindCounts = std::vector<std::pair<std::u16string, int>>;

void ReportConversionUsage(const UsageKindCounts& input_kinds, const UsageKindCounts& output_kinds);
