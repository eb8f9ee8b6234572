/*
 * Carries traffic both ways between the advertising module and its web page. Status text is
 * escaped into a script and sent to the host window as copy-data, while a click in the page comes
 * in through the bound adClick function and goes to the window part and then to the module's
 * manager. The binding holds a bare pointer to this object, so the object has to outlive it.
 */
#include "app/main/BLLAdvertiseUI.h"

#include "controls/web/SWkeWebkit.h"
#include "controls/web/WkeApi.h"
#include "foundation/window/CopyData.h"
#include "services/product/ServiceOrigins.h"

namespace {

void AppendEscaped(std::u16string& out, char16_t c) {
  static const char16_t kHex[] = u"0123456789abcdef";
  switch (c) {
    case u'\\': out += u"\\\\"; return;
    case u'\'': out += u"\\'"; return;
    case u'"': out += u"\\\""; return;
    case u'\n': out += u"\\n"; return;
    case u'\r': out += u"\\r"; return;
    case u'\t': out += u"\\t"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029) {
    out += u"\\u";
    // Writes four hex digits from the highest down: 0x2028 at shifts 12, 8, 4 and 0 gives 2, 0, 2,
    // 8.
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xf];
    return;
  }
  out += c;
}

std::u16string TextArg(jsExecState es, int index) {
  const WkeApi* api = GetWkeApi();
  const char16_t* text = api->jsToTempStringW(es, api->jsArg(es, index));
  // Copied at once because the engine's string is temporary; a null one becomes empty.
  return text ? text : u"";
}

}  // namespace

CBLLAdvertiseUI::CBLLAdvertiseUI() {
  manager_ = loader_.GetManager();
  if (manager_) manager_->RegisterUI(this);
}

CBLLAdvertiseUI::CBLLAdvertiseUI(SWkeWebkit* view) : CBLLAdvertiseUI() { view_ = view; }

CBLLAdvertiseUI::~CBLLAdvertiseUI() = default;

std::u16string CBLLAdvertiseUI::AdStatusScript(const std::u16string& text) {
  std::u16string script = u"adStatus('";
  for (char16_t c : text) AppendEscaped(script, c);
  script += u"')";
  return script;
}

void CBLLAdvertiseUI::RunAdStatus(const std::u16string& text) {
  // The host's part routing runs it in the advertising page; a failed send
  // changes nothing.
  SendCopyData(MakeScriptRecord(kCopyDataAdvertScript, AdStatusScript(text)), host_, host_);
}

bool CBLLAdvertiseUI::BindAdClick() {
  if (const WkeApi* api = GetWkeApi()) {
    TrustPageOrigins(ServiceOrigins());
    api->wkeJsBindFunction("adClick", &CBLLAdvertiseUI::OnAdClick, this, 1);
  }
  return true;
}

jsValue WINAPI CBLLAdvertiseUI::OnAdClick(jsExecState es, void* param) {
  auto* self = static_cast<CBLLAdvertiseUI*>(param);
  if (self) {
    // The part goes first: it sets the user id in the manager, which must be there before OnClick.
    if (self->ui_) self->ui_->OnAdClicked(self);
    const std::u16string first = TextArg(es, 0), second = TextArg(es, 1), third = TextArg(es, 2);
    if (!first.empty() && self->manager_) self->manager_->OnClick(first, second, third);
  }
  return GetWkeApi()->jsUndefined();
}
