// What a page's list adapter asks of its page processor about the output
// folder (the processor keeps the custom folder and the combo).
#pragma once

#include <string>

class PageOutputHost {
 public:
  virtual ~PageOutputHost() = default;
  // The custom folder plus the attach folder when the combo selects it,
  // else empty (output beside each input).
  virtual std::u16string GetOutputDir() const = 0;
  virtual void SetOutCustomDir(const std::u16string& folder) = 0;
  virtual void RefreshOutputDirCombo() = 0;
};
