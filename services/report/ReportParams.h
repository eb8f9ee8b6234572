// Usage reports: the process-wide report parameters and the events the
// program hands the account service module's report sender, which delivers
// them. Events go out only while the service's report switch is "1".
//
// First used on the main thread; all callers run there (no lock).
#pragma once

#include "foundation/json/JsonCpp.h"

#include <map>
#include <string>

class CReportParams {
 public:
  // Made on first call and kept to the end (it frees nothing of Win32's).
  static CReportParams* GetInstance();

  // A missing key is inserted with the empty text.
  std::u16string GetParam(const std::u16string& key);
  void SetParam(const std::u16string& key, const std::u16string& value);

  // True when the account service's report switch is "1".
  bool IsReportEnabled() const;
  // Hands the record's JSON text to the report sender; nothing without one.
  void SendEvent(const std::u16string& event_name, const CjJsonCpp& record);

  // Event "3": a web page failed to load (its URL in Base64 of UTF-8).
  void ReportPageLoadFail(const std::u16string& url);
  // A log record {"log_type": text, "log_content": object} from a web page;
  // with fill_window a missing or empty "window" of the content becomes
  // "MainWnd". An ill-formed record is dropped.
  void UploadLogContent(const std::u16string& json_text, bool fill_window);

  // Back to the state of a fresh instance.
  void ResetForTesting();

 private:
  CReportParams();
  void Reset();

  std::map<std::u16string, std::u16string> params_;
};
