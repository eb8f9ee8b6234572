// Sends the first crash of the run to the maker's log service and shows its
// answer. Runs on the crashing thread while other threads may still run, so
// it starts nothing new: it only reads the account service instance that
// already exists.
#pragma once

#include "platform/modules/include/DumpGuardInterfaces.h"

#include <atomic>
#include <map>
#include <string>

class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
 public:
  // log_host is "https://host[:port]" (the product values); sys_name the
  // system's name for the exception line.
  CBLLDumpCatchUpload(std::u16string log_host, std::u16string sys_name);
  ~CBLLDumpCatchUpload() override;

  // Reports the first call only; always answers 1.
  int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) override;

  // The report's fields in key order (exception, mcode, uid, vform), UTF-8.
  std::map<std::string, std::string> BuildFields(EXCEPTION_POINTERS* info, const char* text) const;
  // key=value pairs joined by "&", each value URL-encoded.
  static std::string BuildBody(const std::map<std::string, std::string>& fields);

 private:
  std::atomic<int> upload_count_{0};
  std::string log_url_;
  std::string sys_name_;
};
