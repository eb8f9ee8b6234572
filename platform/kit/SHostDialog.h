// SHostDialog: a host window run modally. DoModal creates the window owned
// by the parent, sends WM_INITDIALOG, centres it, disables an enabled
// parent, and runs the dialog's own message loop until EndDialog. The first
// result given during a run is kept. A command from an element with id 1, 2
// or 8 ends the dialog with that id.
#pragma once

#include <functional>

#include "platform/kit/SHostWnd.h"

namespace kit {

class SHostDialog : public SHostWnd {
 public:
  explicit SHostDialog(const char16_t* layoutId) : SHostWnd(layoutId) {}

  // The dialog's result; 0 when its window could not be made.
  virtual INT_PTR DoModal(HWND parent = nullptr);
  virtual void EndDialog(INT_PTR code);
  // While DoModal runs: the dialog's own loop; otherwise the application's.
  SMessageLoop* GetMsgLoop() override;
  BOOL _HandleEvent(EventArgs* evt) override;
  bool IsInModalLoop() const { return inModal_; }

  // Told, on the dialog's own loop, when a modal run starts, so a test can
  // inspect the dialog and end it. Returns the hook it replaces.
  using ModalHook = std::function<void(SHostDialog& dialog)>;
  static ModalHook SetModalHookForTesting(ModalHook hook);

 private:
  SMessageLoop loop_{true};
  bool inModal_ = false;
  bool ended_ = false;
  INT_PTR result_ = 0;
};

// Installs a modal hook for the life of the object.
class ScopedModalHook {
 public:
  explicit ScopedModalHook(SHostDialog::ModalHook hook) : previous_(SHostDialog::SetModalHookForTesting(std::move(hook))) {}
  ~ScopedModalHook() { SHostDialog::SetModalHookForTesting(std::move(previous_)); }
  ScopedModalHook(const ScopedModalHook&) = delete;
  ScopedModalHook& operator=(const ScopedModalHook&) = delete;

 private:
  SHostDialog::ModalHook previous_;
};

}  // namespace kit
