// The base of everything a layout can name: elements and skins. Each class
// has an XML name; is-a tests walk the class chain; attributes go through
// each class's handler, names compared without regard to case.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/kit/KitTypes.h"

namespace kit {

enum class ObjType { kWindow = 1, kSkin = 2 };

// Declares a kit class: its XML name, its kind and its place in the chain.
#define KIT_CLASS_NAME(theclass, baseclass, classname)                                      \
 public:                                                                                    \
  static const char16_t* GetClassName() { return classname; }                             \
  const char16_t* GetObjectClass() const override { return classname; }                   \
  bool IsClass(std::u16string_view name) const override {                                 \
    return ::kit::EqualsNoCase(name, classname) || baseclass::IsClass(name);               \
  }                                                                                         \
                                                                                            \
 private:

class SObject {
 public:
  virtual ~SObject() = default;
  static const char16_t* GetClassName() { return u"object"; }
  virtual const char16_t* GetObjectClass() const { return u"object"; }
  virtual bool IsClass(std::u16string_view name) const { return EqualsNoCase(name, u"object"); }

  // True when some class in the chain took the attribute. loading is true
  // while the layout is being read (no relayout, no repaint).
  virtual bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
    return false;
  }
  bool SetAttribute(std::u16string_view name, std::u16string_view value) {
    return SetAttribute(std::u16string(name), std::u16string(value), false);
  }
  // Applies every attribute of the node.
  virtual bool InitFromXml(pugi::xml_node node);
};

// Typed cast through the is-a test.
template <typename T>
T* sobj_cast(SObject* obj) {
  return obj && obj->IsClass(T::GetClassName()) ? static_cast<T*>(obj) : nullptr;
}

}  // namespace kit
