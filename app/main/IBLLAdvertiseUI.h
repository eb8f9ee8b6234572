// What the advertising hook asks of the window part that shows the
// advertising page: told of each click in the page before the module is.
#pragma once

class CBLLAdvertiseUI;

class IBLLAdvertiseUI {
 public:
  virtual void OnAdClicked(CBLLAdvertiseUI* hook) = 0;

 protected:
  ~IBLLAdvertiseUI() = default;
};
