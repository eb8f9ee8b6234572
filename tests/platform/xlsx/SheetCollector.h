// A sheet visitor for tests: every row as "row:col=text" cells, dates as
// "col=D:y-m-d", a date with a time as "col=D:y-m-d time".
#pragma once

#include <string>
#include <vector>

#include "platform/xlsx/XlsxParts.h"

namespace xlsx {

class SheetCollector : public XlsxSheetVisitor {
 public:
  bool OnRow(const XlsxRow& row) override {
    std::string line = std::to_string(row.index) + ":";
    for (const XlsxCell& c : *row.cells) {
      if (line.back() != ':') line += '|';
      line += std::to_string(c.column) + "=";
      if (c.is_date) {
        line += "D:" + std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                std::to_string(c.date.day);
        if (c.number_len) line += " " + std::string(c.text());
      } else {
        line += std::string(c.text());
      }
    }
    rows.push_back(line);
    return stop_after == 0 || rows.size() < stop_after;
  }
  std::vector<std::string> rows;
  size_t stop_after = 0;
};

}  // namespace xlsx
