/*
 * Answers script calls from the pages of web dialogs. The engine passes its execution state,
 * DialogOf turns it into the open dialog, and a call from any other view has no effect. Functions
 * that close post a message to the dialog instead of ending it, so the script call returns first.
 */
#include "app/dialogs/web/WkeDlgScripts.h"

#include <cstring>

#include "app/dialogs/web/SDlgWke.h"
#include "controls/helpers/UrlOpen.h"
#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "services/product/ServiceOrigins.h"

namespace {

constexpr int kAboutClose = -1;
constexpr int kAboutOpenUrl = 2;

SDlgWke* DialogOf(jsExecState es) { return SDlgWke::FromWebView(GetWkeApi()->jsGetWebView(es)); }

// Returns a copy, so the text outlives the engine's temporary string.
std::u16string TextArg(jsExecState es, int index) {
  const WkeApi* api = GetWkeApi();
  jsValue value = api->jsArg(es, index);
  return api->jsToTempStringW(es, value);
}

// The text on the clipboard as CF_UNICODETEXT, the clipboard opened with the
// dialog's window; the block is freed when it does not reach the clipboard.
void PutOnClipboard(HWND owner, const std::u16string& text) {
  // The extra zeroed character ends the text: "ab" takes 6 bytes, of which 4 are copied.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(char16_t));
  if (!block) return;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    GlobalUnlock(block);
  } else {
    GlobalFree(block);
    return;
  }
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return;
  }
  // Once SetClipboardData succeeds the system owns the block, and freeing it here would break the
  // clipboard.
  if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}

jsValue WINAPI JsCopyTextData(jsExecState es) {
  if (SDlgWke* dialog = DialogOf(es)) PutOnClipboard(dialog->m_hWnd, TextArg(es, 0));
  return GetWkeApi()->jsUndefined();
}

jsValue WINAPI JsCommonTipDlg(jsExecState es) {
  // Goes through WM_CLOSE, so closeAllowed_ can still refuse it.
  if (SDlgWke* dialog = DialogOf(es)) PostMessageW(dialog->m_hWnd, WM_CLOSE, 0, 0);
  return GetWkeApi()->jsUndefined();
}

jsValue WINAPI JsAboutDlgNotify(jsExecState es) {
  const WkeApi* api = GetWkeApi();
  if (SDlgWke* dialog = DialogOf(es)) {
    // -1 closes the dialog and 2 opens the address in the second argument; other codes do nothing.
    int code = api->jsToInt(es, api->jsArg(es, 0));
    if (code == kAboutClose) PostMessageW(dialog->m_hWnd, kMsgWebPageResult, WPARAM(-1), 0);
    else if (code == kAboutOpenUrl) OpenUrlOrDefault(dialog->m_hWnd, TextArg(es, 1), u"");
  }
  return api->jsUndefined();
}

jsValue WINAPI FbClose(jsExecState es) {
  if (SDlgWke* dialog = DialogOf(es)) {
    // Closing is allowed from here on, so a WM_CLOSE handled before the posted result ends the
    // dialog too.
    dialog->SetCloseAllowed(true);
    PostMessageW(dialog->m_hWnd, kMsgWebPageResult, WPARAM(-1), 0);
  }
  return GetWkeApi()->jsUndefined();
}

jsValue WINAPI FbOpenUrl(jsExecState es) {
  SDlgWke* dialog = DialogOf(es);
  // Only the feedback page opens addresses this way, and only web ones.
  if (dialog && dialog->GetDlgKind() == 10) OpenUrlOrDefault(GetDesktopWindow(), TextArg(es, 0), u"");
  return GetWkeApi()->jsUndefined();
}

}  // namespace

// Runs on every load, reloads included. Kind 5 gets three functions, kind 10 four and other kinds
// two.
void BindWebDialogScripts(int kind) {
  const WkeApi* api = GetWkeApi();
  if (!api) return;
  TrustPageOrigins(ServiceOrigins());
  api->jsBindFunction("jsCopyTextData", &JsCopyTextData, 1);
  api->jsBindFunction("jsCommonTipDlg", &JsCommonTipDlg, 1);
  if (kind == 5) api->jsBindFunction("jsAboutDlgNotify", &JsAboutDlgNotify, 2);
  if (kind == 10) {
    api->jsBindFunction("fb_close", &FbClose, 1);
    api->jsBindFunction("fb_OpenUrl", &FbOpenUrl, 1);
  }
}
