// The record one window of this program hands another through WM_COPYDATA
// (the advertising code passes a script to a web view this way). The record
// carries a pointer into the sender's memory, valid only during the
// synchronous send, so a receiver takes a record only when it was sent from
// its own thread; a record from another thread or process is refused.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct CopyDataRecord {
  int32_t id = -1;
  char16_t text[260] = {};         // left empty by the senders
  const char16_t* script = nullptr;  // null-terminated, in the sender's memory
};

constexpr int32_t kCopyDataCaptionScript = 20000;
constexpr int32_t kCopyDataAdvertScript = 20002;

// A fresh record with the id set and the pointer on the script.
CopyDataRecord MakeScriptRecord(int32_t id, const std::u16string& script);

// Sends the record with WM_COPYDATA and waits for the receiver; true when it
// returns non-zero. False for a null window.
bool SendCopyData(const CopyDataRecord& record, HWND window, WPARAM wparam);

// For a WM_COPYDATA handler: the record, or null when the data is not one of
// our records or was not sent from this thread.
const CopyDataRecord* ReceiveCopyData(LPARAM lparam);
