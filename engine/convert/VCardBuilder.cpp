#include "engine/convert/VCardBuilder.h"

#include <vector>

#include "engine/vcard/VCard.h"
#include "engine/vcard/VCardWriter.h"

namespace {

struct ColumnPlan {
  bool written = false;
  bool structured = false;
  std::string_view empty_value;  // a structured value with nothing in it
  std::string head;              // "NAME;PARAMS:"
  std::string qp_head;           // the same, quoted-printable (2.1 only)
};

int32_t VersionFromCode(int32_t code) {
  if (code == 0) return kVCard21;
  if (code == 1) return kVCard30;
  return kVCard40;
}

std::vector<ColumnPlan> PlanColumns(const ColumnTable& table, const FieldPropertyTable& properties, int32_t version) {
  std::vector<ColumnPlan> plans(table.ColumnCount());
  for (size_t c = 0; c < plans.size(); ++c) {
    const FieldProperty* property = FindFieldProperty(properties, table.GetFieldId(c));
    if (!property || property->name.empty()) continue;
    ColumnPlan& plan = plans[c];
    plan.written = true;
    if (property->name == "N") {
      plan.structured = true;
      plan.empty_value = ";;;;";
    } else if (property->name == "ADR") {
      plan.structured = true;
      plan.empty_value = ";;;;;;";
    }
    VCardParams params;
    for (const auto& [key, value] : property->params) params.Add(key, value);
    vcardtext::AppendPropertyHead(plan.head, {}, property->name, params, version, false);
    if (version == kVCard21) vcardtext::AppendPropertyHead(plan.qp_head, {}, property->name, params, version, true);
  }
  return plans;
}

// Room for the whole text up front, so it is never copied while it grows.
size_t EstimateSize(const ColumnTable& table, const std::vector<ColumnPlan>& plans) {
  size_t size = table.RowCount() * 40;
  for (size_t c = 0; c < plans.size(); ++c) {
    if (!plans[c].written) continue;
    size += table.RowCount() * (plans[c].head.size() + 2);
    for (const std::string& cell : table.GetConstColumn(c)) size += cell.size() + cell.size() / 8;
  }
  return size;
}

}  // namespace

bool VCardBuilder::Build(const ColumnTable& table, std::string& out, int32_t version_code,
                         const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) const {
  const int32_t version = VersionFromCode(version_code);
  const std::vector<ColumnPlan> plans = PlanColumns(table, properties_, version);
  std::string card_begin = "BEGIN:VCARD\r\nVERSION:";
  card_begin += VCardVersionText(version);
  card_begin += "\r\n";

  std::string text;
  text.reserve(EstimateSize(table, plans));
  const size_t rows = table.RowCount();
  for (size_t r = 0; r < rows; ++r) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const size_t card_start = text.size();
    text += card_begin;
    bool any = false;
    for (size_t c = 0; c < plans.size(); ++c) {
      const ColumnPlan& plan = plans[c];
      if (!plan.written) continue;
      const std::string& cell = table.GetConstColumn(c)[r];
      if (cell.empty() || (plan.structured && cell == plan.empty_value)) continue;
      const bool qp = version == kVCard21 && vcardtext::HasLineBreak(cell);
      text += qp ? plan.qp_head : plan.head;
      if (plan.structured) {
        vcardtext::AppendStructuredCell(text, cell, version, qp);
      } else {
        vcardtext::AppendComponent(text, cell, version, qp);
      }
      text += "\r\n";
      any = true;
    }
    if (any) {
      text += "END:VCARD\r\n";
    } else {
      text.resize(card_start);
    }
    if (progress) progress->store(static_cast<uint32_t>(r * 100 / rows));
  }
  out = std::move(text);
  if (progress) progress->store(100);
  return true;
}
