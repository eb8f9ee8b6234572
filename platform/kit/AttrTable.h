// A class's attributes as a table of name -> handler, looked up once per
// attribute instead of walking a chain of comparisons. Names are stored in
// lower case; the caller lowers the name it looks up.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/kit/KitTypes.h"

namespace kit {

template <typename T>
class AttrTable {
 public:
  // Returns whether the value was taken; false refuses it (old value kept).
  using Handler = bool (*)(T& self, const std::u16string& value, bool loading);

  AttrTable(std::initializer_list<std::pair<std::u16string_view, Handler>> entries) {
    for (auto& [name, handler] : entries) handlers_.emplace(std::u16string(name), handler);
  }
  // Null when the table has no such attribute.
  Handler Find(std::u16string_view lowerName) const {
    auto it = handlers_.find(lowerName);
    return it == handlers_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::u16string, Handler, std::less<>> handlers_;
};

// Runs the table's handler for name on an element, repainting it after a
// change outside loading. found tells whether the table has the name; the
// result is the handler's.
template <typename T>
bool ApplyAttribute(const AttrTable<T>& table, T& self, const std::u16string& name, const std::u16string& value,
                    bool loading, bool& found) {
  auto handler = table.Find(ToLower(name));
  found = handler != nullptr;
  if (!found) return false;
  bool took = handler(self, value, loading);
  if (took && !loading) self.Invalidate();
  return took;
}

}  // namespace kit
