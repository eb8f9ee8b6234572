// VCardBuilder: makes one vCard per table row through a field-property
// table. Each column's line head (name and parameters) is made once; a row
// then costs only the appends of its cells to the output, so building is
// linear in the cells. A row without any written property gives no card.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/convert/VcfOptions.h"
#include "engine/table/ColumnTable.h"
#include "engine/vcard/FieldProperties.h"

class VCardBuilder {
 public:
  // The properties of the charset: UTF-8 declares none, ANSI labels the text
  // properties GB2312.
  explicit VCardBuilder(VcfCharset charset);

  // Cards of the version (2.1, 3.0 or 4.0). Structured
  // cells (N, ADR) are taken as BuildStructuredColumns makes them; any other
  // cell is one component. Returns false, out unchanged, when cancel is set
  // before a row; progress (may be null) gets the share of rows done, 100 at
  // the end.
  bool Build(const ColumnTable& table, std::string& out, VCardVersion version, const std::atomic<bool>& cancel,
             std::atomic<uint32_t>* progress) const;
  // The same cards from a table as loaded, without changing or copying it:
  // rows from first_row on, each cell prepared on the way as TrimTable,
  // ApplyFieldSelection(selection), BuildStructuredColumns and
  // NormaliseBirthdays would leave it.
  bool BuildFromLoaded(const ColumnTable& table, const std::vector<int32_t>& selection, size_t first_row,
                       std::string& out, VCardVersion version, const std::atomic<bool>& cancel,
                       std::atomic<uint32_t>* progress) const;

  // Takes or changes one piece of text; false stops the building.
  using PieceCall = std::function<bool(std::string&)>;
  // BuildFromLoaded's cards in pieces of whole cards, made on the machine's
  // cores: finish (may be empty) runs on each piece where it was made, take
  // gets the pieces in order, one at a time. Their concatenation is
  // BuildFromLoaded's text. False when cancelled or when finish or take
  // returns false.
  // Build's cards in pieces, as BuildFromLoadedInPieces makes them.
  bool BuildInPieces(const ColumnTable& table, VCardVersion version, const std::atomic<bool>& cancel,
                     std::atomic<uint32_t>* progress, const PieceCall& finish, const PieceCall& take) const;
  bool BuildFromLoadedInPieces(const ColumnTable& table, const std::vector<int32_t>& selection, size_t first_row,
                               VCardVersion version, const std::atomic<bool>& cancel, std::atomic<uint32_t>* progress,
                               const PieceCall& finish, const PieceCall& take) const;

 private:
  FieldPropertyTable properties_;
};
