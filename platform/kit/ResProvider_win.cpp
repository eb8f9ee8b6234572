/*
 * Finds resources by type and name, either in a module's PE resources or in an in-memory map, and
 * copies the bytes into the caller's string, so the result does not point into the provider.
 */
#include "platform/kit/ResProvider.h"

#include "platform/kit/KitTypes.h"

namespace kit {

namespace {
HRSRC FindRes(HMODULE module, const std::u16string& type, const std::u16string& name) {
  if (type.empty() || name.empty()) return nullptr;
  return FindResourceW(module, name.c_str(), type.c_str());
}
}  // namespace

bool SResProviderPE::HasResource(const std::u16string& type, const std::u16string& name) {
  return FindRes(module_, type, name) != nullptr;
}

bool SResProviderPE::GetRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) {
  HRSRC res = FindRes(module_, type, name);
  if (!res) return false;
  HGLOBAL data = LoadResource(module_, res);
  DWORD size = SizeofResource(module_, res);
  const void* bytes = data ? LockResource(data) : nullptr;
  // A zero-sized resource counts as found and gives an empty string; no pointer with a nonzero
  // size is a failure.
  if (!bytes && size) return false;
  out.assign(static_cast<const char*>(bytes), size);
  return true;
}

void SResProviderMem::Add(const std::u16string& type, const std::u16string& name, std::string bytes) {
  // Type "Xml" and name "Main" share the key "xml:main"; adding the pair again replaces its bytes.
  items_[ToLower(type + u":" + name)] = std::move(bytes);
}

bool SResProviderMem::HasResource(const std::u16string& type, const std::u16string& name) {
  return items_.count(ToLower(type + u":" + name)) != 0;
}

bool SResProviderMem::GetRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) {
  auto it = items_.find(ToLower(type + u":" + name));
  if (it == items_.end()) return false;
  out = it->second;
  return true;
}

// Made with new and handed over as a raw pointer, so deleting it is up to the caller.
IResProvider* CreateResProvider(int type) { return type == kResProviderPE ? new SResProviderPE() : nullptr; }

}  // namespace kit
