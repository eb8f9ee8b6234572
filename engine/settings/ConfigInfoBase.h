// The conversion settings of one page: what its widgets show plus what its
// settings dialogs chose. Jobs take copies, so a change on the page never
// reaches a running job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PageControls;

class ConfigInfoBase {
 public:
  ConfigInfoBase() = default;
  ConfigInfoBase(const ConfigInfoBase&) = default;
  ConfigInfoBase& operator=(const ConfigInfoBase&) = default;
  virtual ~ConfigInfoBase() = default;

  // Pulls the page's widget values in; nothing happens without a page.
  virtual void ReadFromPage() = 0;
  // Whether the user has chosen at least one field; a start is refused until.
  virtual bool HasHeaderSelection() const = 0;

  std::u16string text;
  std::u16string output_extension;
  bool combine = true;
  int32_t output_folder_index = 0;
};

// Field ids as stored in the settings file: decimal, joined with "-".
std::u16string JoinFieldIds(const std::vector<int32_t>& ids);
// Each piece read as a decimal integer (leading digits after blanks; 0 when
// none), as the stored text split at "-" gives them.
std::vector<int32_t> ParseFieldIds(const std::vector<std::u16string>& pieces);
// The stored "headerSels" text split at "-".
std::vector<std::u16string> SplitFieldIdText(const std::u16string& text);
