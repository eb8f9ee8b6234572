// ExportTable: what the table writers take: an optional header row and the
// contacts. The writers pick nothing themselves; the export jobs choose the
// writer by output extension and build the labels.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/convert/ConversionResult.h"
#include "engine/table/ColumnTable.h"

// The columns a writer reads: those of a table it owns, or columns lent by a
// table that outlives the export, so choosing columns copies no cell. A
// per-file job runs many times on the same input and lends its columns.
class ExportColumns {
 public:
  ExportColumns() = default;
  // Takes the table over; every column of it is exported. Not explicit, so
  // ExportTable{header, std::move(table)} reads as it always did.
  ExportColumns(ColumnTable&& owned);
  // Takes the table over; export only what Pick then chooses from it.
  static ExportColumns Owning(ColumnTable&& owned);

  ExportColumns(ExportColumns&&) noexcept = default;
  ExportColumns& operator=(ExportColumns&&) noexcept = default;
  ExportColumns(const ExportColumns&) = delete;
  ExportColumns& operator=(const ExportColumns&) = delete;

  // The owned table, to pick from.
  const ColumnTable& Owned() const { return owned_; }
  // Adds a column to the export; it must belong to the owned table or to a
  // table that outlives this one.
  void Pick(const ColumnTable::Column& column, int32_t id);

  bool IsEmpty() const { return columns_.empty(); }
  size_t ColumnCount() const { return columns_.size(); }
  size_t RowCount() const { return columns_.empty() ? 0 : columns_.front()->size(); }
  const ColumnTable::Column& GetConstColumn(size_t column) const { return *columns_[column]; }
  int32_t GetFieldId(size_t column) const { return field_ids_[column]; }

 private:
  // Moving keeps the pointers valid: the owned columns keep their storage.
  ColumnTable owned_;
  std::vector<const ColumnTable::Column*> columns_;
  std::vector<int32_t> field_ids_;
};

struct ExportTable {
  std::vector<std::string> header;  // UTF-8 labels, one per column; empty: no header row
  ExportColumns table;
};

// The progress cell a writer advances (the job's current step), or null.
using ProgressCell = std::atomic<uint32_t>*;
