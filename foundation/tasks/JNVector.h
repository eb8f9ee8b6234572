// JNVector: values kept in insertion order and found by key. The task
// manager keeps its tasks in one, so workers take them in the order added.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Thrown by JNVector::Get for a key that is not present.
class JNVectorKeyError : public std::out_of_range {
 public:
  JNVectorKeyError() : std::out_of_range("JNVector::Get: key not found") {}
  // The wide text the program shows for it.
  static const char16_t* Text() { return u"call JNVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key"; }
};

template <typename KEY, typename VALUE>
class JNVector {
 public:
  // A known key has its value replaced in place; a new key is appended.
  void Set(const KEY& key, VALUE value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      values_[it->second] = std::move(value);
      return;
    }
    values_.push_back(std::move(value));
    index_.emplace(key, values_.size() - 1);
  }

  // Ignored when index is out of range.
  void RemoveAt(size_t index) {
    if (index >= values_.size()) return;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto it = index_.begin(); it != index_.end();) {
      if (it->second == index) {
        it = index_.erase(it);
        continue;
      }
      if (it->second > index) --it->second;
      ++it;
    }
  }

  void Remove(const KEY& key) {
    auto it = index_.find(key);
    if (it != index_.end()) RemoveAt(it->second);
  }

  void Clear() {
    std::vector<VALUE>().swap(values_);
    index_.clear();
  }

  size_t Size() const { return values_.size(); }
  // No range check: callers check against Size().
  VALUE& GetAt(size_t index) { return values_[index]; }
  const VALUE& GetAt(size_t index) const { return values_[index]; }

  // Throws JNVectorKeyError for a key that is not present.
  VALUE& Get(const KEY& key) {
    auto it = index_.find(key);
    if (it == index_.end()) throw JNVectorKeyError();
    return values_[it->second];
  }

  bool Has(const KEY& key) const { return index_.count(key) != 0; }

  std::vector<KEY> Keys() const {
    std::vector<KEY> keys;
    keys.reserve(index_.size());
    for (const auto& entry : index_) keys.push_back(entry.first);
    return keys;
  }

  // The index of key, or -1.
  long long IndexOf(const KEY& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? -1 : static_cast<long long>(it->second);
  }

 private:
  std::vector<VALUE> values_;
  std::map<KEY, size_t> index_;
};
