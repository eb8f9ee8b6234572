// Settings of the two pages that write vCard files (Excel and TXT input).
#pragma once

#include <string>
#include <vector>

#include "engine/convert/VcfOptions.h"
#include "engine/settings/ConfigInfoBase.h"

class ToVcfConfigInfo : public ConfigInfoBase {
 public:
  explicit ToVcfConfigInfo(const PageControls* page = nullptr);
  ToVcfConfigInfo(const ToVcfConfigInfo&) = default;
  ToVcfConfigInfo& operator=(const ToVcfConfigInfo&) = default;

  // cbx_encoding, cbx_card_version, check_combine, check_header and
  // cbx_out_file_path; a combo without a known selection keeps its value.
  void ReadFromPage() override;
  bool HasHeaderSelection() const override;
  // What a job writes the cards with: "2.1" is 2.1, any other version 3.0;
  // "ANSI" is the code page, any other encoding UTF-8 (as the settings
  // file's forms read them).
  VcfOptions GetVcfOptions() const;

  // Settings-file forms.
  int GetOutFormatSel() const { return 0; }
  void SetOutFormatSel(int) { output_extension = u".vcf"; }
  int GetEncodeSel() const;
  void SetEncodeSel(int index);
  int GetVersionSel() const;
  void SetVersionSel(int index);
  bool GetCombineCheck() const { return combine; }
  void SetCombineCheck(bool on) { combine = on; }
  bool GetHeaderCheck() const { return header; }
  void SetHeaderCheck(bool on) { header = on; }
  std::u16string GetHeaderSels() const { return JoinFieldIds(field_ids); }
  void SetHeaderSels(const std::vector<std::u16string>& pieces) { field_ids = ParseFieldIds(pieces); }

  const PageControls* page;
  std::string version = "3.0";
  std::string encoding = "UTF-8";
  std::vector<int32_t> field_ids;
  bool header = true;
};

class ExcelToVcfConfigInfo : public ToVcfConfigInfo {
 public:
  explicit ExcelToVcfConfigInfo(const PageControls* page = nullptr) : ToVcfConfigInfo(page) {}
  ExcelToVcfConfigInfo(const ExcelToVcfConfigInfo&) = default;
  ExcelToVcfConfigInfo& operator=(const ExcelToVcfConfigInfo&) = default;

  int32_t header_line = 1;  // 1-based template row that names the columns
};

class TxtToVcfConfigInfo : public ToVcfConfigInfo {
 public:
  explicit TxtToVcfConfigInfo(const PageControls* page = nullptr) : ToVcfConfigInfo(page) {}
  TxtToVcfConfigInfo(const TxtToVcfConfigInfo&) = default;
  TxtToVcfConfigInfo& operator=(const TxtToVcfConfigInfo&) = default;

  // "[" + delimiter + "]"
  std::u16string GetDelimiterText() const;
  // The second character of a "[x]..." text, else ",".
  void SetDelimiterText(const std::u16string& text);

  char16_t delimiter = u',';
};
