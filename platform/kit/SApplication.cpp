/*
 * Ties the kit together at run time: class names become objects, resource ids become bytes,
 * documents and images, and attribute text becomes colours, strings and ids. Loads of documents
 * and images all end in LoadRawBuffer, which asks the providers from newest to oldest and then the
 * system one. A UI definition read through the same path fills the font, string, colour, skin and
 * style pools that the look-ups use later. A provider must therefore be in the list before
 * anything it holds is asked for.
 */
#include "platform/kit/SApplication.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/Controls.h"
#include "platform/kit/SGifPlayer.h"
#include "platform/kit/SWindow.h"

namespace kit {

namespace {
SApplication* g_app = nullptr;

// Compares code units, so case counts here, unlike in class names. A named-id table passed as
// sorted must be in this order.
int CompareNames(const char16_t* a, const std::u16string& b) {
  std::u16string_view av(a);
  return av.compare(b);
}
}  // namespace

SFontDesc SFontPool::GetFont(std::u16string_view desc) const {
  SFontDesc f = default_;
  if (!desc.empty()) f.Apply(desc);
  return f;
}

void SFontPool::ApplyFontInfo(const std::u16string& info) {
  if (info.empty()) return;
  if (info.find(':') == std::u16string::npos) default_.face = info;
  else default_.Apply(info);
}

SApplication::SApplication(IRenderFactory* renderFactory, HINSTANCE instance, const char16_t* hostClassName)
    : renderFactory_(renderFactory), instance_(instance), hostClassName_(hostClassName ? hostClassName : u"SOUIHOST") {
  // The newest application object becomes the one getSingletonPtr returns. The destructor clears
  // the pointer only if it still names that object.
  g_app = this;
  RegisterBuiltinClasses(*this);
  RegisterSkinClass<SSkinImgFrame>();
  RegisterSkinClass<SSkinColorRect>();
  RegisterSkinClass<SSkinGif>();
}

SApplication::~SApplication() {
  if (g_app == this) g_app = nullptr;
}

SApplication* SApplication::getSingletonPtr() { return g_app; }

bool SApplication::RegisterClass(const std::u16string& name, ObjType type, Creator creator) {
  if (name.empty() || !creator) return false;
  // The key is the name alone, not name and kind, so registering a name again replaces the earlier
  // entry even when the kind differs.
  classes_[ToLower(name)] = {type, std::move(creator)};
  return true;
}

bool SApplication::HasClass(const std::u16string& name, ObjType type) const {
  auto it = classes_.find(ToLower(name));
  return it != classes_.end() && it->second.first == type;
}

SWindow* SApplication::CreateWindowByName(const std::u16string& name) const {
  auto it = classes_.find(ToLower(name));
  if (it == classes_.end() || it->second.first != ObjType::kWindow) return nullptr;
  // The kind check above is what makes this downcast valid. Each call runs the creator again, and
  // the window it returns is a raw pointer for the caller to manage.
  return static_cast<SWindow*>(it->second.second());
}

SSkinPtr SApplication::CreateSkinByName(const std::u16string& name) const {
  auto it = classes_.find(ToLower(name));
  if (it == classes_.end() || it->second.first != ObjType::kSkin) return nullptr;
  return SSkinPtr(static_cast<ISkinObj*>(it->second.second()));
}

void SApplication::AddResProvider(IResProvider* provider, const char16_t* uidef) {
  if (!provider || HasResProvider(provider)) return;
  // Listed before the definition is loaded, since LoadUiDef searches this same list. A provider
  // already present returns earlier, so its definition is not read twice.
  providers_.push_back(provider);
  if (uidef && *uidef) LoadUiDef(uidef);
}

bool SApplication::RemoveResProvider(IResProvider* provider) {
  auto it = std::find(providers_.begin(), providers_.end(), provider);
  if (it == providers_.end()) return false;
  providers_.erase(it);
  return true;
}

bool SApplication::HasResProvider(IResProvider* provider) const {
  return std::find(providers_.begin(), providers_.end(), provider) != providers_.end();
}

bool SApplication::LoadRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) const {
  if (type.empty() || name.empty()) return false;
  // The newest provider wins, as with style pools.
  for (auto it = providers_.rbegin(); it != providers_.rend(); ++it)
    if ((*it)->GetRawBuffer(type, name, out)) return true;
  return system_ && system_->GetRawBuffer(type, name, out);
}

bool SApplication::LoadXmlDoc(pugi::xml_document& doc, const std::u16string& type, const std::u16string& name) const {
  std::string bytes;
  if (!LoadRawBuffer(type, name, bytes)) return false;
  return doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
}

bool SApplication::LoadXmlDoc(pugi::xml_document& doc, const std::u16string& resId) const {
  std::u16string type, name;
  SplitResId(resId, type, name);
  return !type.empty() && LoadXmlDoc(doc, type, name);
}

// The cache key is the lower-cased id, so differently cased ids share one bitmap. Failures are not
// cached, and a later call tries again. A cached image stays in use even after its provider is
// removed or a newer one offers the same id.
SBitmapPtr SApplication::LoadImage(const std::u16string& resId) {
  std::u16string key = ToLower(resId);
  auto it = images_.find(key);
  if (it != images_.end()) return it->second;
  std::u16string type, name;
  SplitResId(resId, type, name);
  std::string bytes;
  SBitmapPtr bmp;
  if (!type.empty() && renderFactory_ && LoadRawBuffer(type, name, bytes))
    bmp = renderFactory_->DecodeImage(bytes.data(), bytes.size());
  if (bmp) images_[key] = bmp;
  return bmp;
}

bool SApplication::LoadUiDef(const std::u16string& resId) {
  pugi::xml_document doc;
  if (!LoadXmlDoc(doc, resId)) return false;
  pugi::xml_node root = doc.first_child();
  if (auto font = root.child("font")) {
    // Starts from the current default, so a missing attribute keeps its old value; a size of zero
    // or less is ignored.
    SFontDesc f = fontPool_.GetDefaultFont();
    if (auto face = font.attribute("face")) f.face = FromUtf8(face.value());
    if (int size = font.attribute("size").as_int(0); size > 0) f.size = size;
    fontPool_.SetDefaultFont(f);
  }
  // Each part may be inline or in a resource of its own (src="values:string").
  auto part = [&](const char* tag, const std::function<void(pugi::xml_node)>& load) {
    // A separate resource must have the part's tag at its top level. Its document is destroyed
    // when this branch ends, so a loader must not keep nodes from it.
    pugi::xml_node node = root.child(tag);
    if (!node) return;
    if (auto src = node.attribute("src")) {
      pugi::xml_document sub;
      if (LoadXmlDoc(sub, FromUtf8(src.value()))) load(sub.child(tag));
    } else {
      load(node);
    }
  };
  part("string", [&](pugi::xml_node n) { namedString_.Init(n); });
  part("color", [&](pugi::xml_node n) { namedColor_.Init(n); });
  part("skin", [&](pugi::xml_node n) { skinPool_.Load(n); });
  part("style", [&](pugi::xml_node n) { globalStyle_.Init(n); });
  return true;
}

void SApplication::InitXmlNamedID(const SNamedID* table, int count, bool sorted) {
  // A null table or a count of zero or less leaves the table empty, and every name then gives 0.
  namedIds_.assign(table, table + (table && count > 0 ? count : 0));
  namedIdsSorted_ = sorted;
}

int SApplication::Name2ID(const std::u16string& name) const {
  if (name.empty()) return 0;
  if (namedIdsSorted_) {
    // Yields the first entry not less than the name, which may be a different one, so equality is
    // checked before its id is used.
    auto it = std::lower_bound(namedIds_.begin(), namedIds_.end(), name,
                               [](const SNamedID& e, const std::u16string& n) { return CompareNames(e.name, n) < 0; });
    return it != namedIds_.end() && CompareNames(it->name, name) == 0 ? it->id : 0;
  }
  for (auto& e : namedIds_)
    if (CompareNames(e.name, name) == 0) return e.id;
  return 0;
}

const SAttrList* SApplication::GetStyle(const std::u16string& name) const {
  if (const SAttrList* s = stylePoolMgr_.GetStyle(name)) return s;
  return globalStyle_.GetStyle(name);
}

bool SApplication::ParseColor(const std::u16string& value, SColor& out) const {
  std::u16string v = Trim(value);
  // The prefix is seven units long, so "@color/text" looks up "text". The value found is parsed as
  // a literal; an unknown name returns false.
  if (v.rfind(u"@color/", 0) == 0) {
    std::u16string named;
    return namedColor_.Get(v.substr(7), named) && ParseColorLiteral(named, out);
  }
  return ParseColorLiteral(v, out);
}

std::u16string SApplication::ResolveText(const std::u16string& value, const std::u16string& context) const {
  std::u16string text = value;
  if (text.rfind(u"@string/", 0) == 0) {
    std::u16string named;
    // An unknown name leaves the whole "@string/..." text in place, and that text still goes to
    // the translator.
    if (namedString_.Get(text.substr(8), named)) text = named;
  }
  return translator_ ? translator_->Tr(text, context) : text;
}

int SApplication::Run(HWND mainWnd) {
  // A null window is accepted and the loop runs; a handle that is no longer a window returns 0
  // without running it.
  if (mainWnd && !IsWindow(mainWnd)) return 0;
  return loop_.Run();
}

}  // namespace kit
