/*
 * Lets several objects watch a window by replacing its procedure once and keeping a list of
 * handlers for it. Hook adds an entry to the registry of its class, whose static procedure leads
 * to Dispatch; that runs the before handlers, the previous procedure if they let the message
 * through, and then the after handlers. Entries hold raw owner pointers, so an owner must leave
 * the list before it dies, which both destructors see to through Unhook.
 */
#include "controls/helpers/CjHookWndProc.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

struct HookRegistry {
  struct Entry {
    void* owner;
    CjHookWndProc::Handler before, after;
  };
  struct Window {
    WNDPROC previous = nullptr;
    std::vector<Entry> entries;  // in hook order
  };
  // One registry per hook class: each subclasses on its own.
  std::map<HWND, Window> windows;
  WNDPROC proc;
  explicit HookRegistry(WNDPROC p) : proc(p) {}

  static HookRegistry& Plain();
  static HookRegistry& Ex();
  static LRESULT CALLBACK PlainProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK ExProc(HWND, UINT, WPARAM, LPARAM);

  int Add(HWND hwnd, void* owner, CjHookWndProc::Handler before, CjHookWndProc::Handler after) {
    Window& w = windows[hwnd];
    // The list can be empty while previous is set, when Remove left the record because another
    // subclass sits on top. Subclassing again would store that other procedure as previous, and
    // the two would call each other without end.
    if (w.entries.empty() && !w.previous) {
      w.previous = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    }
    w.entries.push_back(Entry{owner, std::move(before), std::move(after)});
    return 0;
  }

  // Removes owner's entry; when nothing is left and the window still runs
  // our procedure, the previous one is put back. (When someone subclassed
  // on top of us, the entry stays and passes everything to the previous.)
  void Remove(HWND hwnd, void* owner) {
    auto it = windows.find(hwnd);
    if (it == windows.end()) return;
    auto& entries = it->second.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [owner](const Entry& e) { return e.owner == owner; }),
                  entries.end());
    if (!entries.empty()) return;
    // Putting previous back while a later subclass is on top would cut that subclass out of the
    // chain.
    if (IsWindow(hwnd) && GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(proc)) {
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
      windows.erase(it);
    }
  }

  static LRESULT Call(const CjHookWndProc::Handler& h, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // An exception must not leave a window procedure through the system's callback frames.
    try {
      return h(hwnd, msg, wp, lp);
    } catch (...) {
      return 1;  // a failing handler passes the message on
    }
  }

  LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

HookRegistry& HookRegistry::Plain() {
  // Allocated once and never freed, so hooks that are destroyed during program exit still find
  // their registry.
  static auto* r = new HookRegistry(&HookRegistry::PlainProc);
  return *r;
}

HookRegistry& HookRegistry::Ex() {
  static auto* r = new HookRegistry(&HookRegistry::ExProc);
  return *r;
}

LRESULT CALLBACK HookRegistry::PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return Plain().Dispatch(h, m, w, l); }
LRESULT CALLBACK HookRegistry::ExProc(HWND h, UINT m, WPARAM w, LPARAM l) { return Ex().Dispatch(h, m, w, l); }

LRESULT HookRegistry::Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = windows.find(hwnd);
  if (it == windows.end()) return DefWindowProcW(hwnd, msg, wp, lp);
  // Copied before any handler runs, because a handler that unhooks may erase the record and leave
  // the iterator invalid.
  WNDPROC previous = it->second.previous;
  // Handlers may unhook while they run: walk a copy.
  std::vector<Entry> entries = it->second.entries;
  // Starts at 1 so that a message no before handler looks at is passed on. Handlers returning 5
  // and then 1 also pass it on, while 1 and then 5 make 5 the result and skip the previous
  // procedure.
  LRESULT result = 1;
  for (auto& e : entries)
    if (e.before && (result = Call(e.before, hwnd, msg, wp, lp)) == 0) break;
  bool anyBefore = std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return bool(e.before); });
  if (result == 1 || !anyBefore)
    result = previous ? CallWindowProcW(previous, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  for (auto& e : entries)
    if (e.after && Call(e.after, hwnd, msg, wp, lp) == 0) break;
  if (msg == WM_NCDESTROY) {
    // The window is gone: every hook of it ends here.
    auto again = windows.find(hwnd);
    // The record is looked up again because handlers may have changed the map. Clearing hwnd_
    // keeps a later Unhook away from a handle value that Windows may reuse.
    if (again != windows.end()) {
      for (auto& e : again->second.entries) {
        // The owner is stored as a void pointer, so the registry's identity tells which class to
        // cast it to.
        if (this == &Plain()) static_cast<CjHookWndProc*>(e.owner)->hwnd_ = nullptr;
        else static_cast<CjHookWndProcEx*>(e.owner)->hwnd_ = nullptr;
      }
      windows.erase(again);
    }
  }
  return result;
}

CjHookWndProc::CjHookWndProc(HWND hwnd) {
  // The call is virtual, so a derived override takes effect once its constructor has begun; a
  // message arriving earlier gets the base version, which passes it on.
  Hook(hwnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnHookWndProc(h, m, w, l); });
}

CjHookWndProc::~CjHookWndProc() { Unhook(); }

int CjHookWndProc::Hook(HWND hwnd, Handler handler) {
  if (hwnd_ || !hwnd || !IsWindow(hwnd) || !handler) return -1;
  HookRegistry::Plain().Add(hwnd, this, std::move(handler), nullptr);
  hwnd_ = hwnd;
  return 0;
}

// Can be repeated, and does nothing after the window's destruction, when Dispatch has already
// cleared hwnd_.
int CjHookWndProc::Unhook() {
  if (hwnd_) HookRegistry::Plain().Remove(hwnd_, this);
  hwnd_ = nullptr;
  return 0;
}

CjHookWndProcEx::~CjHookWndProcEx() { Unhook(); }

int CjHookWndProcEx::Hook(HWND hwnd, Handler before, Handler after) {
  if (hwnd_ || !hwnd || !IsWindow(hwnd) || (!before && !after)) return -1;
  HookRegistry::Ex().Add(hwnd, this, std::move(before), std::move(after));
  hwnd_ = hwnd;
  return 0;
}

int CjHookWndProcEx::Unhook() {
  if (hwnd_) HookRegistry::Ex().Remove(hwnd_, this);
  hwnd_ = nullptr;
  return 0;
}
