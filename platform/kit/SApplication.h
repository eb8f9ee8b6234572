// The kit's application object: one per process, made by start-up with the
// render factory, the instance and the host window class name, and deleted
// by start-up after the message loop. It knows the element and skin classes
// by XML name, the resource providers, the named-id table, the pools of
// styles, skins, colours, strings and fonts, the tooltip factory and the
// translator, and runs the main message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/MessageLoop.h"
#include "platform/kit/RenderTarget.h"
#include "platform/kit/ResProvider.h"
#include "platform/kit/Skins.h"
#include "platform/kit/Styles.h"
#include "platform/kit/ToolTip.h"
#include "platform/kit/Translator.h"

namespace kit {

class SWindow;

// One entry of the named-id table: a widget name and its fixed id.
struct SNamedID {
  char16_t name[52];
  int id;
};

class SFontPool {
 public:
  // The font of an element: the default, then its "font" attribute applied.
  SFontDesc GetFont(std::u16string_view desc) const;
  const SFontDesc& GetDefaultFont() const { return default_; }
  void SetDefaultFont(const SFontDesc& font) { default_ = font; }
  // Applies a translator's font settings ("face:..." or a bare face name).
  void ApplyFontInfo(const std::u16string& info);

 private:
  SFontDesc default_{u"微软雅黑", 12};
};

class SApplication {
 public:
  SApplication(IRenderFactory* renderFactory, HINSTANCE instance, const char16_t* hostClassName = u"SOUIHOST");
  ~SApplication();
  SApplication(const SApplication&) = delete;
  SApplication& operator=(const SApplication&) = delete;

  static SApplication* getSingletonPtr();
  static SApplication& getSingleton() { return *getSingletonPtr(); }

  HINSTANCE GetInstance() const { return instance_; }
  const std::u16string& GetHostClassName() const { return hostClassName_; }
  IRenderFactory* GetRenderFactory() const { return renderFactory_; }

  // Classes by XML name (case-insensitive). A class registers only as the
  // kind it reports itself to be.
  using Creator = std::function<SObject*()>;
  bool RegisterClass(const std::u16string& name, ObjType type, Creator creator);
  template <typename T>
  bool RegisterWindowClass() {
    if (T::GetClassType() != ObjType::kWindow) return false;
    return RegisterClass(T::GetClassName(), ObjType::kWindow, [] { return static_cast<SObject*>(new T()); });
  }
  template <typename T>
  bool RegisterSkinClass() {
    if (T::GetClassType() != ObjType::kSkin) return false;
    return RegisterClass(T::GetClassName(), ObjType::kSkin, [] { return static_cast<SObject*>(new T()); });
  }
  bool HasClass(const std::u16string& name, ObjType type) const;
  SWindow* CreateWindowByName(const std::u16string& name) const;
  SSkinPtr CreateSkinByName(const std::u16string& name) const;

  // Providers are not owned. Adding one with an init resource ("type:name")
  // loads that UI definition (fonts, strings, colours, skins, styles).
  void AddResProvider(IResProvider* provider, const char16_t* uidef = u"uidef:xml_init");
  bool RemoveResProvider(IResProvider* provider);
  bool HasResProvider(IResProvider* provider) const;
  // Searched after the others: the kit's own system resources.
  void SetSystemNamedResource(IResProvider* provider) { system_ = provider; }
  bool LoadRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) const;
  bool LoadXmlDoc(pugi::xml_document& doc, const std::u16string& type, const std::u16string& name) const;
  // "type:name"; false without a type.
  bool LoadXmlDoc(pugi::xml_document& doc, const std::u16string& resId) const;
  // A decoded image by "type:name" (cached); null when missing or undecodable.
  SBitmapPtr LoadImage(const std::u16string& resId);
  // Reads a UI definition document (the init resource's form).
  bool LoadUiDef(const std::u16string& resId);

  // The named-id table: entries are copied; sorted tables are searched by
  // halving, others from the start.
  void InitXmlNamedID(const SNamedID* table, int count, bool sorted);
  // 0 when the name has no fixed id.
  int Name2ID(const std::u16string& name) const;

  void SetToolTipFactory(IToolTipFactory* factory) { tipFactory_ = factory; }
  IToolTipFactory* GetToolTipFactory() const { return tipFactory_; }
  void SetTranslator(STranslatorMgr* translator) { translator_ = translator; }
  STranslatorMgr* GetTranslator() const { return translator_; }

  SStylePoolMgr& GetStylePoolMgr() { return stylePoolMgr_; }
  SStylePool& GetGlobalStylePool() { return globalStyle_; }
  SSkinPool& GetSkinPool() { return skinPool_; }
  SNamedValues& GetNamedColor() { return namedColor_; }
  SNamedValues& GetNamedString() { return namedString_; }
  SFontPool& GetFontPool() { return fontPool_; }
  // The style pools first (newest first), then the global pool.
  const SAttrList* GetStyle(const std::u16string& name) const;
  SSkinPtr GetSkin(const std::u16string& name) const { return skinPool_.GetSkin(name); }
  // A literal or "@color/name".
  bool ParseColor(const std::u16string& value, SColor& out) const;
  // "@string/name" resolved, then translated.
  std::u16string ResolveText(const std::u16string& value, const std::u16string& context = {}) const;

  // The unit of plain numbers in layouts: 0 px, 1 dp.
  void SetDefUnit(int unit) { defUnit_ = unit == 1 ? SizeUnit::kDp : SizeUnit::kPx; }
  SizeUnit GetDefUnit() const { return defUnit_; }

  SMessageLoop* GetMsgLoop() { return &loop_; }
  // Runs the main loop until WM_QUIT; returns its exit code.
  int Run(HWND mainWnd);

 private:
  IRenderFactory* renderFactory_;
  HINSTANCE instance_;
  std::u16string hostClassName_;
  std::map<std::u16string, std::pair<ObjType, Creator>> classes_;
  std::vector<IResProvider*> providers_;
  IResProvider* system_ = nullptr;
  std::map<std::u16string, SBitmapPtr> images_;
  std::vector<SNamedID> namedIds_;
  bool namedIdsSorted_ = false;
  IToolTipFactory* tipFactory_ = nullptr;
  STranslatorMgr* translator_ = nullptr;
  SStylePoolMgr stylePoolMgr_;
  SStylePool globalStyle_;
  SSkinPool skinPool_;
  SNamedValues namedColor_, namedString_;
  SFontPool fontPool_;
  SizeUnit defUnit_ = SizeUnit::kPx;
  SMessageLoop loop_;
};

}  // namespace kit
