// Style pools and the application's named values. A style is a named list of
// attributes that an element takes through its "class" attribute before its
// own attributes; pools are searched per window first (the pools windows add
// to the manager, newest first), then the global pool.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/KitTypes.h"

namespace kit {

using SAttrList = std::vector<std::pair<std::u16string, std::u16string>>;

class SStylePool {
 public:
  // Adds every <class name="..." .../> child of node; later names replace
  // earlier ones. Returns the number of classes read.
  int Init(pugi::xml_node node);
  const SAttrList* GetStyle(const std::u16string& name) const;
  bool IsEmpty() const { return styles_.empty(); }
  size_t Count() const { return styles_.size(); }
  void RemoveAll() { styles_.clear(); }

 private:
  std::map<std::u16string, SAttrList> styles_;
};

using SStylePoolPtr = std::shared_ptr<SStylePool>;

class SStylePoolMgr {
 public:
  void PushStylePool(SStylePoolPtr pool);
  // Removes the pool; false when it was not there.
  bool PopStylePool(const SStylePool* pool);
  bool Contains(const SStylePool* pool) const;
  // Newest pool first.
  const SAttrList* GetStyle(const std::u16string& name) const;
  size_t Count() const { return pools_.size(); }

 private:
  std::vector<SStylePoolPtr> pools_;
};

// Named values: <name value="..."/> children, or the child's text.
class SNamedValues {
 public:
  int Init(pugi::xml_node node);
  bool Get(const std::u16string& name, std::u16string& out) const;
  void Set(const std::u16string& name, const std::u16string& value) { values_[name] = value; }
  size_t Count() const { return values_.size(); }

 private:
  std::map<std::u16string, std::u16string> values_;
};

}  // namespace kit
