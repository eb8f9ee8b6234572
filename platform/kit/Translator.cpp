/*
 * Flattens a language node into one map of translated texts and answers lookups from a list of
 * such maps. Load and Translate build the same key: the context name, the separator U+001F and the
 * source text. Tr tries the translators whatever the current language is; only GetFontInfo
 * compares names with it. Load a translator before installing it, because installation uses its
 * name to find the one it replaces.
 */
#include "platform/kit/Translator.h"

#include <algorithm>

#include "platform/kit/KitTypes.h"

namespace kit {

namespace {
class SXmlTranslator : public ITranslator {
 public:
  bool Load(pugi::xml_node language) override {
    if (!language) return false;
    name_ = FromUtf8(language.attribute("name").value());
    font_ = FromUtf8(language.attribute("font").value());
    // Earlier entries are kept, so a second Load adds to them, and a repeated key takes the later
    // dst.
    for (auto ctx : language.children("context")) {
      std::u16string cname = FromUtf8(ctx.attribute("name").value());
      for (auto item : ctx.children("item"))
        items_[cname + u'\x1f' + FromUtf8(item.attribute("src").value())] = FromUtf8(item.attribute("dst").value());
    }
    return true;
  }
  const std::u16string& GetName() const override { return name_; }
  const std::u16string& GetFontInfo() const override { return font_; }
  bool Translate(const std::u16string& src, const std::u16string& context, std::u16string& out) const override {
    auto it = items_.find(context + u'\x1f' + src);
    // For context "menu" and source "Open", a miss on "menu", U+001F, "Open" leads to a second try
    // without "menu", which finds items of a context that has no name.
    if (it == items_.end() && !context.empty()) it = items_.find(u'\x1f' + src);
    if (it == items_.end()) return false;
    out = it->second;
    return true;
  }

 private:
  std::u16string name_, font_;
  std::map<std::u16string, std::u16string> items_;
};
}  // namespace

ITranslatorPtr STranslatorMgr::CreateTranslator() { return std::make_shared<SXmlTranslator>(); }

void STranslatorMgr::InstallTranslator(ITranslatorPtr translator) {
  if (!translator) return;
  // Removing first and then appending makes the replacement the newest, so Tr asks it first.
  UninstallTranslator(translator->GetName());
  translators_.push_back(std::move(translator));
}

bool STranslatorMgr::UninstallTranslator(const std::u16string& name) {
  auto it = std::find_if(translators_.begin(), translators_.end(),
                         [&](const ITranslatorPtr& t) { return t->GetName() == name; });
  if (it == translators_.end()) return false;
  translators_.erase(it);
  return true;
}

std::u16string STranslatorMgr::GetFontInfo() const {
  for (auto& t : translators_)
    if (t->GetName() == language_) return t->GetFontInfo();
  return {};
}

std::u16string STranslatorMgr::Tr(const std::u16string& src, const std::u16string& context) const {
  std::u16string out;
  for (auto it = translators_.rbegin(); it != translators_.rend(); ++it)
    if ((*it)->Translate(src, context, out)) return out;
  return src;
}

}  // namespace kit
