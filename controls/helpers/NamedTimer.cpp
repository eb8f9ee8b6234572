/*
 * Wraps one SetTimer timer per object: Init must supply the window before Start or Restart has any
 * effect.
 */
#include "controls/helpers/NamedTimer.h"

uint32_t NamedTimer::Fnv1a(std::string_view bytes) {
  uint32_t h = 0x811C9DC5u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x01000193u;
  }
  return h;
}

uint32_t NamedTimer::MakeId(HWND hwnd, std::string_view name, int index) {
  // With handle 0x1234, a hash ending in 0xAB and index 2 the id is 0x34AB02.
  uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(hwnd) & 0xFF);
  return handle << 16 | (Fnv1a(name) & 0xFF) << 8 | (uint32_t(index) & 0xFF);
}

void NamedTimer::Init(HWND hwnd, std::string_view name, int index) {
  // The old timer can only be killed while the old window and id are still stored.
  Stop();
  hwnd_ = hwnd;
  id_ = MakeId(hwnd, name, index);
}

void NamedTimer::Start(UINT periodMs) {
  if (!hwnd_ || running_) return;
  running_ = SetTimer(hwnd_, id_, periodMs, nullptr) != 0;
}

void NamedTimer::Restart(UINT periodMs) {
  if (!hwnd_) return;
  // SetTimer with the same window and id replaces the running timer, so the period begins again.
  running_ = SetTimer(hwnd_, id_, periodMs, nullptr) != 0;
}

void NamedTimer::Stop() {
  if (hwnd_ && running_) KillTimer(hwnd_, id_);
  running_ = false;
}
