// The record one window of this program hands another through WM_COPYDATA
// (the caption and the advertising code pass a script to a web view this
// way). The script travels by value: a fixed header followed by its UTF-16
// text, of any length, which Windows copies to the receiver. A receiver takes
// a record only from this process, from whichever thread it was sent: the
// sending window (the message's wParam) must belong to this process, and
// the header must carry this process's key. Any program can name one of our
// windows as the sender; none outside can know the key, which is drawn from
// the system's random source at first use and never leaves the process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct CopyDataRecord {
  int32_t id = -1;
  std::u16string script;
};

// What goes before the script's text in the data block.
struct CopyDataHeader {
  int32_t id;
  uint32_t length;  // UTF-16 units of the script that follow
  uint8_t key[16];  // this process's copy-data key
};

// A header for id and length with this process's key.
CopyDataHeader MakeCopyDataHeader(int32_t id, uint32_t length);

constexpr int32_t kCopyDataCaptionScript = 20000;
constexpr int32_t kCopyDataAdvertScript = 20002;

CopyDataRecord MakeScriptRecord(int32_t id, const std::u16string& script);

// Sends the record with WM_COPYDATA and waits for the receiver; true when it
// returns non-zero. sender is a window of this process that sends it (a
// thread without a window of its own passes the receiving window). False for
// a null window.
bool SendCopyData(const CopyDataRecord& record, HWND window, HWND sender);

// For a WM_COPYDATA handler: true with the record filled when the data is one
// of our records, whole, sent from a window of this process with its key.
bool ReceiveCopyData(WPARAM wparam, LPARAM lparam, CopyDataRecord& record);
