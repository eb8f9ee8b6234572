#include "engine/convert/VCardBuilder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/convert/TablePreparation.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/VCard.h"
#include "engine/vcard/VCardWriter.h"
#include "foundation/base/OrderedPieces.h"
#include "foundation/text/ByteScan.h"

namespace {

struct ColumnPlan {
  int32_t id = kFieldUnused;
  bool written = false;
  bool structured = false;
  std::string_view empty_value;  // a structured value with nothing in it
  std::string head;              // "NAME;PARAMS:"
  std::string qp_head;           // the same, quoted-printable (2.1 only)
  // 2.1 from UTF-8 text: the heads that declare CHARSET=UTF-8, for values
  // holding non-ASCII text (a 2.1 reader takes an undeclared value as ASCII).
  std::string utf8_head, utf8_qp_head;
};

// The columns' plans, and those of the N and FN every card has (RFC 2426
// 3.1.1 and 3.1.2; 4.0 requires FN): strict importers refuse a card without.
// Written after the columns when no column gave them.
struct CardPlan {
  std::vector<ColumnPlan> columns;
  ColumnPlan name, full_name;
};

// The UTF-8 output's table declares no charset; the ANSI one labels its text
// properties GB2312 and leaves the rest as they are.
bool DeclaresUtf8In21(const FieldPropertyTable& properties, int32_t version) {
  if (version != kVCard21) return false;
  for (const FieldPropertyEntry& entry : properties) {
    for (const auto& [key, value] : entry.property.params) {
      if (VCardParams::NormaliseKey(key) == "CHARSET") return false;
    }
  }
  return true;
}

std::vector<ColumnPlan> PlanColumnsOf(const std::vector<int32_t>& ids, const FieldPropertyTable& properties,
                                      int32_t version) {
  const bool declares_utf8 = DeclaresUtf8In21(properties, version);
  std::vector<ColumnPlan> plans(ids.size());
  for (size_t c = 0; c < plans.size(); ++c) {
    const FieldProperty* property = FindFieldProperty(properties, ids[c]);
    ColumnPlan& plan = plans[c];
    plan.id = ids[c];
    if (!property || property->name.empty()) continue;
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
    if (declares_utf8) {
      params.Add("CHARSET", "UTF-8");
      vcardtext::AppendPropertyHead(plan.utf8_head, {}, property->name, params, version, false);
      vcardtext::AppendPropertyHead(plan.utf8_qp_head, {}, property->name, params, version, true);
    }
  }
  return plans;
}

CardPlan PlanColumns(const std::vector<int32_t>& ids, const FieldPropertyTable& properties, int32_t version) {
  CardPlan plan;
  plan.columns = PlanColumnsOf(ids, properties, version);
  std::vector<ColumnPlan> names = PlanColumnsOf({kFieldName, kFieldFullName}, properties, version);
  plan.name = std::move(names[0]);
  plan.full_name = std::move(names[1]);
  return plan;
}

// Room for the whole text up front, so it is never copied while it grows;
// pages reserved and never written cost no memory.
size_t EstimateSize(size_t rows, const CardPlan& plans, size_t cell_bytes) {
  size_t size = rows * 40 + cell_bytes + cell_bytes / 4;
  for (const ColumnPlan& plan : plans.columns) {
    if (plan.written) size += rows * std::max({plan.head.size(), plan.qp_head.size(), plan.utf8_qp_head.size()}) + rows * 2;
  }
  return size;
}

std::string CardBegin(int32_t version) {
  std::string card_begin = "BEGIN:VCARD\r\nVERSION:";
  card_begin += VCardVersionText(version);
  card_begin += "\r\n";
  return card_begin;
}

// Cards go out in pieces of this many rows, made on the machine's cores.
constexpr size_t kRowsPerPiece = 512;

size_t PieceCount(size_t rows) { return std::max<size_t>(1, (rows + kRowsPerPiece - 1) / kRowsPerPiece); }

// One card per row of [begin, end): cell_at(c, r) gives the text of column c
// in row r as the prepared table holds it. False when cancelled.
// clean: NUL bytes (from a CSV field) are left out of every cell.
// The property of the plan with the cell as its value, on a line of its own.
void AppendProperty(std::string& text, const ColumnPlan& plan, std::string_view cell, int32_t version) {
  const bool qp = version == kVCard21 && vcardtext::HasLineBreak(cell);
  if (!plan.utf8_head.empty() && bytescan::HasNonAscii(cell)) {
    text += qp ? plan.utf8_qp_head : plan.utf8_head;
  } else {
    text += qp ? plan.qp_head : plan.head;
  }
  if (plan.structured) {
    vcardtext::AppendStructuredCell(text, cell, version, qp);
  } else {
    vcardtext::AppendComponent(text, cell, version, qp);
  }
  text.append("\r\n", 2);
}

// FN of a card that has none: the name's (an N cell, escaped as
// AppendStructuredComponent escapes), else the organisation's, else empty.
std::string FullNameFallback(std::string_view name_cell, std::string_view org_cell) {
  std::string full_name;
  if (!name_cell.empty()) {
    const std::vector<std::string> parts = SplitVCardValues(name_cell, ';', true);
    AppendFullNameFromParts(full_name, parts.empty() ? std::string() : UnescapeVCardValue(parts[0]),
                            parts.size() < 2 ? std::string() : UnescapeVCardValue(parts[1]));
  }
  if (full_name.empty()) full_name = org_cell;
  return full_name;
}

// One card per row of [begin, end): cell_at(c, r) gives the text of column c
// in row r as the prepared table holds it. False when cancelled.
// clean: NUL bytes (from a CSV field) are left out of every cell.
template <typename CellAt>
bool BuildRowRange(const CardPlan& plans, std::string_view card_begin, size_t begin, size_t end,
                   int32_t version, CellAt& cell_at, std::string& text, const std::atomic<bool>& cancel,
                   bool clean) {
  std::string without_nul;
  std::string name_cell, org_cell;
  for (size_t r = begin; r < end; ++r) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const size_t card_start = text.size();
    text += card_begin;
    bool any = false, has_name = false, has_full_name = false, has_org = false;
    for (size_t c = 0; c < plans.columns.size(); ++c) {
      const ColumnPlan& plan = plans.columns[c];
      if (!plan.written) continue;
      std::string_view cell = cell_at(c, r);
      if (clean && !cell.empty()) {
        without_nul.clear();
        for (char ch : cell)
          if (ch != '\0') without_nul += ch;
        cell = without_nul;
      }
      if (cell.empty() || (plan.structured && cell == plan.empty_value)) continue;
      AppendProperty(text, plan, cell, version);
      any = true;
      if (plan.id == kFieldName && !has_name) {
        has_name = true;
        name_cell = cell;
      }
      has_full_name = has_full_name || plan.id == kFieldFullName;
      if (plan.id == kFieldOrg && !has_org) {
        has_org = true;
        org_cell = cell;
      }
    }
    if (!any) {
      text.resize(card_start);
      continue;
    }
    if (!has_name && plans.name.written) AppendProperty(text, plans.name, plans.name.empty_value, version);
    if (!has_full_name && plans.full_name.written) {
      AppendProperty(text, plans.full_name,
                     FullNameFallback(has_name ? std::string_view(name_cell) : std::string_view(),
                                      has_org ? std::string_view(org_cell) : std::string_view()),
                     version);
    }
    text += "END:VCARD\r\n";
  }
  return true;
}

bool HoldsNul(std::string_view text) {
  return std::memchr(text.data(), '\0', text.size()) != nullptr || text.find("=00") != std::string_view::npos;
}

// The cards of rows [0, rows) in pieces of whole cards, each made on one of
// the machine's cores with its own cell_at (cells copies the one given, so
// scratch text is never shared), passed through finish where it was made and
// handed to take in order. progress gets the share of pieces taken.
template <typename CellAt>
bool BuildPieces(const CardPlan& plans, size_t rows, size_t reserve, int32_t version,
                 const CellAt& cells, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                 const VCardBuilder::PieceCall& finish, const VCardBuilder::PieceCall& take) {
  const std::string card_begin = CardBegin(version);
  const size_t count = PieceCount(rows);
  const size_t piece_reserve = reserve / count + reserve / count / 8;
  const bool built = MakePiecesInOrder(
      count, PieceWorkerCount(count),
      [&](size_t k, std::string& piece) {
        CellAt cell_at = cells;
        piece.reserve(piece_reserve);
        const size_t begin = k * kRowsPerPiece;
        const size_t end = std::min(rows, begin + kRowsPerPiece);
        if (!BuildRowRange(plans, card_begin, begin, end, version, cell_at, piece, cancel, false)) return false;
        // A NUL has no place in a card: one look at the piece (raw, or "=00"
        // in a quoted-printable value) and, rarely, the piece again without.
        if (HoldsNul(piece)) {
          piece.clear();
          if (!BuildRowRange(plans, card_begin, begin, end, version, cell_at, piece, cancel, true)) return false;
        }
        return !finish || finish(piece);
      },
      [&](size_t k, std::string& piece) {
        if (progress) progress->store(static_cast<uint32_t>(k * 100 / count));
        return take(piece);
      });
  if (built && progress) progress->store(100);
  return built;
}

// The whole text in one buffer; out is left as it was on a cancel.
template <typename CellAt>
bool BuildText(const CardPlan& plans, size_t rows, size_t reserve, int32_t version, const CellAt& cells,
               std::string& out, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) {
  std::string text;
  text.reserve(reserve);
  if (!BuildPieces(plans, rows, reserve, version, cells, cancel, progress, nullptr, [&text](std::string& piece) {
        text += piece;
        return true;
      }))
    return false;
  out = std::move(text);
  return true;
}

// The cell as TrimTable leaves it, a view into the cell.
std::string_view Trimmed(std::string_view cell) { return TrimmedCell(cell); }

// A column of the prepared table and where its cells come from in the
// loaded one.
struct SourceColumn {
  enum class Kind { kPlain, kAddress, kBirthday, kName, kFullName };
  Kind kind = Kind::kPlain;
  const ColumnTable::Column* cells = nullptr;  // null: every cell empty
  const ColumnTable::Column* given = nullptr;  // kName's and kFullName's second source
  std::string value;
};

bool IsAddressId(int32_t id) { return id == kFieldAddress || id == kFieldAddressHome || id == kFieldAddressWork; }

// The cells of the prepared table, read from the loaded one. Each copy has
// its own scratch text.
struct LoadedCells {
  std::vector<SourceColumn> sources;
  size_t first_row = 0;

  std::string_view operator()(size_t c, size_t r) {
    SourceColumn& source = sources[c];
    const size_t row = r + first_row;
    std::string_view cell = source.cells ? Trimmed((*source.cells)[row]) : std::string_view();
    switch (source.kind) {
      case SourceColumn::Kind::kPlain:
        return cell;
      case SourceColumn::Kind::kAddress:
        if (cell.empty()) return cell;
        source.value = ";;";
        AppendStructuredComponent(source.value, cell);
        source.value += ";;;;";
        return source.value;
      case SourceColumn::Kind::kBirthday:
        source.value = NormaliseBirthday(cell);
        return source.value;
      case SourceColumn::Kind::kName: {
        source.value.clear();
        AppendStructuredComponent(source.value, cell);
        source.value += ';';
        if (source.given) AppendStructuredComponent(source.value, Trimmed((*source.given)[row]));
        source.value += ";;;";
        return source.value;
      }
      case SourceColumn::Kind::kFullName:
        source.value.clear();
        AppendFullNameFromParts(source.value, cell, source.given ? Trimmed((*source.given)[row]) : std::string_view());
        return source.value;
    }
    return cell;
  }
};

// What building from a loaded table needs: the cells, the plans of the
// prepared columns, the rows and the room the text will take.
struct LoadedPlan {
  LoadedCells cells;
  CardPlan plans;
  size_t rows = 0;
  size_t reserve = 0;
};

LoadedPlan PlanLoaded(const ColumnTable& table, const std::vector<int32_t>& selection, size_t first_row,
                      const FieldPropertyTable& properties, int32_t version) {
  // The columns ApplyFieldSelection and BuildStructuredColumns would leave,
  // in their order: the selected ones without names, then N from the last
  // family and the last given-name column.
  LoadedPlan plan;
  std::vector<SourceColumn>& sources = plan.cells.sources;
  plan.cells.first_row = first_row;
  std::vector<int32_t> ids;
  sources.reserve(selection.size() + 2);
  const ColumnTable::Column* family = nullptr;
  const ColumnTable::Column* given = nullptr;
  bool has_name = false, has_full_name = false;
  for (size_t i = 0; i < selection.size(); ++i) {
    const int32_t id = selection[i];
    if (id == kFieldUnused) continue;
    const ColumnTable::Column* cells = i < table.ColumnCount() ? &table.GetConstColumn(i) : nullptr;
    if (id == kFieldFamilyName || id == kFieldGivenName) {
      (id == kFieldFamilyName ? family : given) = cells;
      has_name = true;
      continue;
    }
    has_full_name = has_full_name || id == kFieldFullName;
    SourceColumn& source = sources.emplace_back();
    source.cells = cells;
    source.kind = IsAddressId(id)         ? SourceColumn::Kind::kAddress
                  : id == kFieldBirthday ? SourceColumn::Kind::kBirthday
                                         : SourceColumn::Kind::kPlain;
    ids.push_back(id);
  }
  if (has_name) {
    SourceColumn& source = sources.emplace_back();
    source.kind = SourceColumn::Kind::kName;
    source.cells = family;
    source.given = given;
    ids.push_back(kFieldName);
    if (!has_full_name) {
      SourceColumn& full_name = sources.emplace_back();
      full_name.kind = SourceColumn::Kind::kFullName;
      full_name.cells = family;
      full_name.given = given;
      ids.push_back(kFieldFullName);
    }
  }

  plan.plans = PlanColumns(ids, properties, version);
  plan.rows = table.RowCount() > first_row ? table.RowCount() - first_row : 0;
  size_t cell_bytes = 0;
  for (size_t c = 0; c < sources.size(); ++c) {
    if (!plan.plans.columns[c].written) continue;
    if (sources[c].cells) cell_bytes += sources[c].cells->TextBytes();
    if (sources[c].given) cell_bytes += sources[c].given->TextBytes();
  }
  plan.reserve = EstimateSize(plan.rows, plan.plans, cell_bytes);
  return plan;
}

}  // namespace

namespace {

// What building from a prepared table needs, as PlanLoaded gives it for a
// loaded one.
struct PreparedPlan {
  CardPlan plans;
  size_t rows = 0;
  size_t reserve = 0;
};

PreparedPlan PlanPrepared(const ColumnTable& table, const FieldPropertyTable& properties, int32_t version) {
  PreparedPlan plan;
  plan.plans = PlanColumns(table.FieldIds(), properties, version);
  size_t cell_bytes = 0;
  for (size_t c = 0; c < plan.plans.columns.size(); ++c) {
    if (plan.plans.columns[c].written) cell_bytes += table.GetConstColumn(c).TextBytes();
  }
  plan.rows = table.RowCount();
  plan.reserve = EstimateSize(plan.rows, plan.plans, cell_bytes);
  return plan;
}

}  // namespace

VCardBuilder::VCardBuilder(VcfCharset charset)
    : properties_(charset == VcfCharset::kAnsi ? GetGb2312FieldProperties() : GetUtf8FieldProperties()) {}

bool VCardBuilder::Build(const ColumnTable& table, std::string& out, VCardVersion version,
                         const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress) const {
  const PreparedPlan plan = PlanPrepared(table, properties_, version);
  const auto cell_at = [&table](size_t c, size_t r) { return std::string_view(table.GetConstColumn(c)[r]); };
  return BuildText(plan.plans, plan.rows, plan.reserve, version, cell_at, out, cancel, progress);
}

bool VCardBuilder::BuildInPieces(const ColumnTable& table, VCardVersion version, const std::atomic<bool>& cancel,
                                 std::atomic<uint32_t>* progress, const PieceCall& finish,
                                 const PieceCall& take) const {
  const PreparedPlan plan = PlanPrepared(table, properties_, version);
  const auto cell_at = [&table](size_t c, size_t r) { return std::string_view(table.GetConstColumn(c)[r]); };
  return BuildPieces(plan.plans, plan.rows, plan.reserve, version, cell_at, cancel, progress, finish, take);
}

bool VCardBuilder::BuildFromLoaded(const ColumnTable& table, const std::vector<int32_t>& selection, size_t first_row,
                                   std::string& out, VCardVersion version, const std::atomic<bool>& cancel,
                                   std::atomic<uint32_t>* progress) const {
  const LoadedPlan plan = PlanLoaded(table, selection, first_row, properties_, version);
  return BuildText(plan.plans, plan.rows, plan.reserve, version, plan.cells, out, cancel, progress);
}

bool VCardBuilder::BuildFromLoadedInPieces(const ColumnTable& table, const std::vector<int32_t>& selection,
                                           size_t first_row, VCardVersion version, const std::atomic<bool>& cancel,
                                           std::atomic<uint32_t>* progress, const PieceCall& finish,
                                           const PieceCall& take) const {
  const LoadedPlan plan = PlanLoaded(table, selection, first_row, properties_, version);
  return BuildPieces(plan.plans, plan.rows, plan.reserve, version, plan.cells, cancel, progress, finish, take);
}
