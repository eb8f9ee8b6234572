// Where the kit's resources come from. A provider answers by type and name;
// the PE provider reads a module's resources (compiled in by wrc from the
// index under resources/), the memory provider serves tests. Names and types
// are matched without regard to case, as Win32 resource look-ups are.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace kit {

class IResProvider {
 public:
  virtual ~IResProvider() = default;
  virtual bool Init(HMODULE module) = 0;
  virtual bool HasResource(const std::u16string& type, const std::u16string& name) = 0;
  // The resource's bytes; false when there is none.
  virtual bool GetRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) = 0;
};

// Provider type 0: the PE resources of a module.
constexpr int kResProviderPE = 0;

class SResProviderPE : public IResProvider {
 public:
  bool Init(HMODULE module) override {
    module_ = module;
    return true;
  }
  bool HasResource(const std::u16string& type, const std::u16string& name) override;
  bool GetRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) override;
  HMODULE Module() const { return module_; }

 private:
  HMODULE module_ = nullptr;
};

class SResProviderMem : public IResProvider {
 public:
  bool Init(HMODULE) override { return true; }
  void Add(const std::u16string& type, const std::u16string& name, std::string bytes);
  bool HasResource(const std::u16string& type, const std::u16string& name) override;
  bool GetRawBuffer(const std::u16string& type, const std::u16string& name, std::string& out) override;

 private:
  std::map<std::u16string, std::string> items_;  // "type:name" in lower case
};

// The kit's provider factory; null for an unknown type.
IResProvider* CreateResProvider(int type);

}  // namespace kit
