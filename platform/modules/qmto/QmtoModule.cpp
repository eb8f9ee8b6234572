// Stand-in partner module: records what the program calls; partner values
// come from section [qmto] of "qmto.ini" beside the module.
#include "platform/modules/common/ModuleCommon.h"
#include "platform/modules/include/QmtoInterfaces.h"

#include <windows.h>

using modules::RecordCall;

namespace {

std::u16string ModuleFolder() {
  HMODULE self = nullptr;
  // Looking the module up by an address inside it finds this DLL, not the program's executable.
  // The reference count is left alone, so there is no handle to free.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleFolder), &self);
  char16_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, and 0 means failure; both give an empty
  // folder.
  std::u16string folder(path, n < MAX_PATH ? n : 0);
  size_t slash = folder.find_last_of(u'\\');
  // The trailing backslash is kept, so the caller can append a file name directly.
  return slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);
}

class PartnerService : public IQmtoPartnerService {
 public:
  void Shutdown() override { RecordCall(u"Shutdown"); }
};

class QmtoExport : public IQmtoExport {
 public:
  IQmtoPartnerService* GetPartnerService() override {
    RecordCall(u"GetPartnerService");
    return &service_;
  }
  std::u16string GetPartnerValue(const std::u16string& key) override {
    RecordCall(u"GetPartnerValue", {key});
    std::u16string ini = ModuleFolder() + u"qmto.ini";
    char16_t buffer[1024] = {};
    // A missing file or key gives an empty string; longer values are cut to 1023 characters.
    GetPrivateProfileStringW(u"qmto", key.c_str(), u"", buffer, ARRAYSIZE(buffer), ini.c_str());
    return buffer;
  }

 private:
  PartnerService service_;
};

}  // namespace

extern "C" IQmtoExport* WINAPI GetExport() {
  RecordCall(u"GetExport");
  static QmtoExport* instance = new QmtoExport;
  return instance;
}

// Only recorded: the instance stays, so pointers from GetExport remain usable.
extern "C" void WINAPI FreeExport() { RecordCall(u"FreeExport"); }
