// A window timer whose id is made from the window, a name and an index, so
// that independent parts of one window pick distinct ids without a shared
// list: (low byte of the handle) << 16 | (low byte of the name's FNV-1a
// hash) << 8 | (low byte of the index).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

class NamedTimer {
 public:
  NamedTimer() = default;
  ~NamedTimer() { Stop(); }
  NamedTimer(const NamedTimer&) = delete;
  NamedTimer& operator=(const NamedTimer&) = delete;

  // Stops a running timer, then takes the window and computes the id.
  void Init(HWND hwnd, std::string_view name, int index);
  // Starts when a window is set and the timer is not running.
  void Start(UINT periodMs);
  // (Re)arms the timer whether or not it runs.
  void Restart(UINT periodMs);
  void Stop();
  uint32_t GetId() const { return id_; }
  bool IsRunning() const { return running_; }

  static uint32_t MakeId(HWND hwnd, std::string_view name, int index);
  static uint32_t Fnv1a(std::string_view bytes);

 private:
  HWND hwnd_ = nullptr;
  uint32_t id_ = 0;
  bool running_ = false;
};
