// SDlgQmtoInviteComment: the partner edition's small always-on-top window
// ("LAYOUTGLOBAL:XML_DLG_QMTO_INVITE_COMMENT") asking for a five-star review
// of the product named by its second text. It follows its owner window's
// bottom-right corner. Closed with its close button it is not offered again
// in this run; once its window is gone the object deletes itself.
#pragma once

#include <windows.h>

#include <string>

#include "controls/helpers/CjHookWndProc.h"
#include "platform/kit/SDpiHandler.h"
#include "platform/kit/SHostWnd.h"

class SDlgQmtoInviteComment : public kit::SHostWnd, public kit::SDpiHandler<SDlgQmtoInviteComment> {
 public:
  // A name up to this wide (pixels) fits the layout; a wider one widens the
  // window by its width less kNameSlack (one more than kNameWidth).
  static constexpr int kNameWidth = 194;
  static constexpr int kNameSlack = 195;
  // From the owner's right and bottom edges, at scale 100.
  static constexpr int kRightOffset = 22;
  static constexpr int kBottomOffset = 50;

  // The dialog of this run, made on the first call (its window not yet
  // created); null once the user has closed it.
  static SDlgQmtoInviteComment* GetInviteCommentDlg();
  // The dialog when one exists, without making one.
  static SDlgQmtoInviteComment* FindInviteCommentDlg();
  // Forgets that the user closed it (tests).
  static void ResetForTesting();

  // Before the window is made: the first text is kept, the second (the
  // product's name) is shown.
  void SetTexts(const std::u16string& first, const std::u16string& second);
  const std::u16string& GetFirstText() const { return first_; }
  // Creates the window (top-most, no taskbar button) and initialises it.
  bool CreateAndShow(HWND owner);
  // Follows owner's moves; null stops following.
  void FollowOwner(HWND owner);
  // Puts the window at the owner's bottom-right corner.
  void Reposition();
  // How far a name w pixels wide widens the window (to the left).
  static int WideningFor(int width);

  BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, DWORD msgMapID = 0) override;
  BOOL _HandleEvent(kit::EventArgs* evt) override;

 protected:
  void OnFinalMessage(HWND hwnd) override;

 private:
  SDlgQmtoInviteComment();
  ~SDlgQmtoInviteComment() override;
  void OnInitDialog();
  void OnCloseButton();

  BOOL handled_ = FALSE;
  CjHookWndProc ownerHook_;
  kit::SWindow* text_ = nullptr;
  std::u16string first_;
  std::u16string second_;
};
