/*
 * Packs a script record into one contiguous block, sends it with WM_COPYDATA, and unpacks it on
 * the receiving side. Sender and receiver share a random key held in a function-local static, so
 * both must run in the same process. The receiver checks the sending window, the block size, the
 * key and the announced length, in that order, before it touches the caller's record.
 */
#include "foundation/window/CopyData.h"

#include <array>
#include <cstring>
#include <vector>

#include "foundation/text/StringHelpers.h"

namespace {

using Key = std::array<uint8_t, sizeof(CopyDataHeader::key)>;

const Key& ProcessKey() {
  // Initialized once even when several threads arrive together, so every header carries the same
  // key.
  static const Key key = [] {
    Key made{};
    // Fills four bytes per round, which needs a key size divisible by 4; 16 bytes take four words.
    for (size_t i = 0; i < made.size(); i += 4) {
      const uint32_t word = RandomNumber(0);
      std::memcpy(made.data() + i, &word, 4);
    }
    return made;
  }();
  return key;
}

// Compares every byte, whatever the first difference.
bool HasProcessKey(const CopyDataHeader& header) {
  uint8_t difference = 0;
  for (size_t i = 0; i < ProcessKey().size(); ++i) difference |= header.key[i] ^ ProcessKey()[i];
  return difference == 0;
}

}  // namespace

CopyDataHeader MakeCopyDataHeader(int32_t id, uint32_t length) {
  CopyDataHeader header{id, length, {}};
  std::memcpy(header.key, ProcessKey().data(), sizeof header.key);
  return header;
}

CopyDataRecord MakeScriptRecord(int32_t id, const std::u16string& script) { return CopyDataRecord{id, script}; }

bool SendCopyData(const CopyDataRecord& record, HWND window, HWND sender) {
  if (!window) return false;
  const CopyDataHeader header = MakeCopyDataHeader(record.id, static_cast<uint32_t>(record.script.size()));
  // The header takes 4 + 4 + 16 = 24 bytes, so a script of three units makes a block of 30.
  std::vector<char> block(sizeof header + record.script.size() * sizeof(char16_t));
  std::memcpy(block.data(), &header, sizeof header);
  if (!record.script.empty())
    std::memcpy(block.data() + sizeof header, record.script.data(), record.script.size() * sizeof(char16_t));
  COPYDATASTRUCT data = {};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(block.size());
  data.lpData = block.data();
  // SendMessageW returns only after the receiver has handled the message, so the local block
  // outlives its use.
  return SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data)) != 0;
}

bool ReceiveCopyData(WPARAM wparam, LPARAM lparam, CopyDataRecord& record) {
  const HWND sender = reinterpret_cast<HWND>(wparam);
  DWORD process = 0;
  if (!sender || !GetWindowThreadProcessId(sender, &process) || process != GetCurrentProcessId()) return false;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  // The size must be checked before the header is copied out, or the copy could read past the
  // block.
  if (!data || data->dwData != 0 || !data->lpData || data->cbData < sizeof(CopyDataHeader)) return false;
  CopyDataHeader header;
  std::memcpy(&header, data->lpData, sizeof header);
  if (!HasProcessKey(header)) return false;
  // The block must hold exactly the text its header announces.
  const size_t text_bytes = data->cbData - sizeof header;
  // A 30-byte block leaves 6 text bytes, so the header must announce 3 units. Dividing the byte
  // count avoids the overflow that doubling a large 32-bit length could cause.
  if (text_bytes % sizeof(char16_t) != 0 || text_bytes / sizeof(char16_t) != header.length) return false;
  // Written only after all checks have passed, so a false return leaves the record unchanged.
  record.id = header.id;
  record.script.resize(header.length);
  if (header.length)
    std::memcpy(record.script.data(), static_cast<const char*>(data->lpData) + sizeof header, text_bytes);
  return true;
}
