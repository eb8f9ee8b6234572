/*
 * Holds named attribute lists and named strings read from XML, and finds styles through a stack of
 * pools. SStylePool::Init fills one pool from its class elements; SStylePoolMgr searches the
 * pushed pools from newest to oldest, so a later pool hides an earlier one's style of the same
 * name. SNamedValues is a separate lookup that shares no data with them.
 */
#include "platform/kit/Styles.h"

#include <algorithm>

namespace kit {

int SStylePool::Init(pugi::xml_node node) {
  int n = 0;
  for (auto cls : node.children("class")) {
    std::u16string name = FromUtf8(cls.attribute("name").value());
    if (name.empty()) continue;
    SAttrList attrs;
    for (auto a : cls.attributes())
      if (std::string_view(a.name()) != "name") attrs.emplace_back(FromUtf8(a.name()), FromUtf8(a.value()));
    // A repeated name replaces the earlier list but is counted again.
    styles_[name] = std::move(attrs);
    ++n;
  }
  return n;
}

const SAttrList* SStylePool::GetStyle(const std::u16string& name) const {
  auto it = styles_.find(name);
  // The pointer leads into the map, so it must not outlive the pool.
  return it == styles_.end() ? nullptr : &it->second;
}

void SStylePoolMgr::PushStylePool(SStylePoolPtr pool) {
  if (pool && !Contains(pool.get())) pools_.push_back(std::move(pool));
}

bool SStylePoolMgr::PopStylePool(const SStylePool* pool) {
  // The pool may sit anywhere in the stack, not just on top.
  auto it = std::find_if(pools_.begin(), pools_.end(), [pool](const SStylePoolPtr& p) { return p.get() == pool; });
  if (it == pools_.end()) return false;
  pools_.erase(it);
  return true;
}

bool SStylePoolMgr::Contains(const SStylePool* pool) const {
  return std::any_of(pools_.begin(), pools_.end(), [pool](const SStylePoolPtr& p) { return p.get() == pool; });
}

const SAttrList* SStylePoolMgr::GetStyle(const std::u16string& name) const {
  for (auto it = pools_.rbegin(); it != pools_.rend(); ++it)
    if (const SAttrList* s = (*it)->GetStyle(name)) return s;
  return nullptr;
}

int SNamedValues::Init(pugi::xml_node node) {
  int n = 0;
  for (auto child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    auto value = child.attribute("value");
    // A value attribute wins over the element's text, even when it is empty.
    values_[FromUtf8(child.name())] = FromUtf8(value ? value.value() : child.text().get());
    ++n;
  }
  return n;
}

bool SNamedValues::Get(const std::u16string& name, std::u16string& out) const {
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace kit
