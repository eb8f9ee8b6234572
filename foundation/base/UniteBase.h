// CUniteBase: the base of classes that report failure by result and leave an
// error text (and an information text) behind for the caller to show.
#pragma once

#include <string_view>

#include "foundation/base/TextBuffer.h"

class CUniteBase {
 public:
  CUniteBase();
  virtual ~CUniteBase();

  virtual void Init();
  virtual const char16_t* GetErrorText();
  virtual void ClearErrorText();
  virtual const char16_t* GetInfoText();
  virtual void ClearInfoText();
  virtual const char16_t* GetLastErr();
  virtual void ClearLastErr();
  virtual const char16_t* GetLastInfo();
  virtual void ClearLastInfo();

  // Copies the text verbatim: a "%" in a library's message stays as it is.
  void SetErrorText(std::u16string_view text);
  // Formats the error text from a format and one argument.
  template <typename Arg>
  void SetErrorText(FormatText<Arg> format, const Arg& arg) {
    error_text_.Format(format, arg);
  }

 protected:
  CTextBuffer error_text_;
  CTextBuffer info_text_;
};
