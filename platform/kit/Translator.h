// Translation of layout texts. A translator holds one language file's
// <language name="..."> node: contexts of source/target pairs, and an
// optional font face for that language. The manager asks the installed
// translators, newest first, and falls back to the source text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace kit {

class ITranslator {
 public:
  virtual ~ITranslator() = default;
  // <language name="en" font="face:Arial"><context name="x"><item src="" dst=""/>...
  virtual bool Load(pugi::xml_node language) = 0;
  virtual const std::u16string& GetName() const = 0;
  virtual const std::u16string& GetFontInfo() const = 0;
  virtual bool Translate(const std::u16string& src, const std::u16string& context, std::u16string& out) const = 0;
};

using ITranslatorPtr = std::shared_ptr<ITranslator>;

class STranslatorMgr {
 public:
  virtual ~STranslatorMgr() = default;
  virtual ITranslatorPtr CreateTranslator();
  // Replaces an installed translator of the same name.
  void InstallTranslator(ITranslatorPtr translator);
  bool UninstallTranslator(const std::u16string& name);
  void SetLanguage(const std::u16string& name) { language_ = name; }
  const std::u16string& GetLanguage() const { return language_; }
  // The font face of the current language's translator, if it names one.
  std::u16string GetFontInfo() const;
  std::u16string Tr(const std::u16string& src, const std::u16string& context = {}) const;
  size_t Count() const { return translators_.size(); }

 private:
  std::vector<ITranslatorPtr> translators_;
  std::u16string language_;
};

}  // namespace kit
