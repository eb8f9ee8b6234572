#include "foundation/window/CopyData.h"

CopyDataRecord MakeScriptRecord(int32_t id, const std::u16string& script) {
  CopyDataRecord record;
  record.id = id;
  record.script = script.c_str();
  return record;
}

bool SendCopyData(const CopyDataRecord& record, HWND window, WPARAM wparam) {
  if (!window) return false;
  COPYDATASTRUCT data = {};
  data.dwData = 0;
  data.cbData = sizeof(CopyDataRecord);
  data.lpData = const_cast<CopyDataRecord*>(&record);
  return SendMessageW(window, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&data)) != 0;
}

const CopyDataRecord* ReceiveCopyData(LPARAM lparam) {
  // Sent from another thread or process, the pointer inside would be one the
  // sender chose; only a send from this very thread is trusted.
  if (InSendMessageEx(nullptr) != ISMEX_NOSEND) return nullptr;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  if (!data || data->dwData != 0 || data->cbData != sizeof(CopyDataRecord) || !data->lpData) return nullptr;
  return static_cast<const CopyDataRecord*>(data->lpData);
}
