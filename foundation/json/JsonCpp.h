// JSON for wide-string code, on jsoncpp. CjJsonCpp builds an object from
// texts, text lists, nested objects and lists of them and writes compact
// UTF-8 (the usage reports' payloads); CJsonCppData is a second builder over
// maps with an optional lock, with a top-level array form; CJsonCppReader
// reads a flat object into texts. Keys and values are UTF-16 inside and
// UTF-8 in the JSON text; members come out in the byte order of their keys.
#pragma once

#include <json/value.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Json {
class CharReader;
class CharReaderBuilder;
}  // namespace Json

class CjJsonCpp {
 public:
  CjJsonCpp();
  CjJsonCpp(const CjJsonCpp& other);
  CjJsonCpp& operator=(const CjJsonCpp& other);
  CjJsonCpp(CjJsonCpp&& other) noexcept;
  CjJsonCpp& operator=(CjJsonCpp&& other) noexcept;
  // Virtual so that a subclass (a report record) can be held by this type.
  virtual ~CjJsonCpp();

  // Each setter replaces the member of its kind under the key.
  void SetValue(const std::u16string& key, const std::u16string& text);
  void SetArray(const std::u16string& key, const std::vector<std::u16string>& texts);
  void AddArrayItem(const std::u16string& key, const std::u16string& text);
  void SetObject(const std::u16string& key, const CjJsonCpp& object);
  void SetObjectArray(const std::u16string& key, const std::vector<CjJsonCpp>& objects);
  void SetValues(const std::map<std::u16string, std::u16string>& values);

  // The member of that kind, made empty when missing, for filling.
  std::u16string& GetValue(const std::u16string& key);
  std::vector<std::u16string>& GetArray(const std::u16string& key);
  // Defined here: windows.h makes GetObject a macro, and a header-only body
  // keeps the two spellings from ever needing each other's symbol.
  CjJsonCpp& GetObject(const std::u16string& key) { return ObjectMember(key); }

  // Null when there are no members (written as "null"); an empty text or
  // object list adds no member.
  Json::Value ToJsonValue() const;
  // Compact UTF-8 JSON: one line, no spaces, non-ASCII as UTF-8 bytes.
  virtual std::string ToJsonString() const;
  std::u16string ToJsonWString() const;

 private:
  CjJsonCpp& ObjectMember(const std::u16string& key);

  std::map<std::u16string, CjJsonCpp> objects_;
  std::map<std::u16string, std::u16string> texts_;
  std::map<std::u16string, std::vector<std::u16string>> text_lists_;
  std::map<std::u16string, std::vector<CjJsonCpp>> object_lists_;
};

// An ordered map whose operations take a lock while locking is switched on
// (off at construction).
template <typename Key, typename Value>
class CLockedMap {
 public:
  CLockedMap() = default;
  CLockedMap(const CLockedMap&) = delete;
  CLockedMap& operator=(const CLockedMap&) = delete;

  void EnableLock(bool on) { locking_ = on; }

  void Set(const Key& key, Value value) {
    Guard guard(*this);
    map_[key] = std::move(value);
  }
  bool Contains(const Key& key) const {
    Guard guard(*this);
    return map_.count(key) != 0;
  }
  // The value under the key, inserted empty when missing. The reference
  // outlives the lock: a caller that shares the map locks around its use.
  Value& GetOrCreate(const Key& key) {
    Guard guard(*this);
    return map_[key];
  }
  std::map<Key, Value>& Get() { return map_; }
  const std::map<Key, Value>& Get() const { return map_; }

 private:
  class Guard {
   public:
    explicit Guard(const CLockedMap& owner) : owner_(owner) {
      if (owner_.locking_) owner_.mutex_.lock();
      locked_ = owner_.locking_;
    }
    ~Guard() {
      if (locked_) owner_.mutex_.unlock();
    }

   private:
    const CLockedMap& owner_;
    bool locked_ = false;
  };

  std::map<Key, Value> map_;
  mutable std::mutex mutex_;
  bool locking_ = false;
};

using JsonFlatObject = std::map<std::u16string, std::u16string>;

class CJsonCppData {
 public:
  CJsonCppData();
  virtual ~CJsonCppData();

  void SetText(const std::u16string& key, const std::u16string& text);
  void AddObjectToList(const std::u16string& key, const JsonFlatObject& object);
  void AddTextToList(const std::u16string& key, const std::u16string& text);
  // Items that make the whole document an array.
  void AddArrayItem(const JsonFlatObject& object);
  void SetObject(const std::u16string& key, const JsonFlatObject& object);

  CLockedMap<std::u16string, std::u16string>& Texts() { return texts_; }
  CLockedMap<std::u16string, std::vector<JsonFlatObject>>& ObjectLists() { return object_lists_; }
  CLockedMap<std::u16string, std::vector<std::u16string>>& TextLists() { return text_lists_; }
  CLockedMap<std::u16string, JsonFlatObject>& Objects() { return objects_; }

  // Compact UTF-8 JSON as a wide text; the empty text when there is nothing
  // to write. Empty lists are written as []; an object without pairs is left
  // out. False (out empty) when named members and array items are mixed: no
  // one JSON value can hold both.
  bool Write(std::u16string& out) const;
  // Write's text, or the empty text when it fails.
  std::u16string ToJsonString() const;

 private:
  CLockedMap<std::u16string, std::u16string> texts_;
  CLockedMap<std::u16string, std::vector<JsonFlatObject>> object_lists_;
  CLockedMap<std::u16string, std::vector<std::u16string>> text_lists_;
  std::vector<JsonFlatObject> array_items_;
  CLockedMap<std::u16string, JsonFlatObject> objects_;
};

// The value as UTF-8 JSON (non-ASCII unescaped) in a wide text: compact, or
// with jsoncpp's default indentation.
std::u16string JsonValueToString(const Json::Value& value, bool indented);

class CJsonCppReader {
 public:
  CJsonCppReader();
  virtual ~CJsonCppReader();
  virtual bool Init();
  // Frees the reader; the next parse makes a new one.
  virtual void Release();
  virtual void Clear();

  // Parses a flat object into texts (keys and texts UTF-8). False when the
  // text is not JSON (nested past the reader's depth limit among it), its
  // top-level value is not an object, or a member is an object or array (the
  // members before it stay in out).
  bool ParseFlatObject(std::string_view utf8, std::map<std::string, std::string>& out);

  // A scalar as text: null "null", numbers in decimal (reals with as many
  // digits as they need to read back exactly, up to 17), booleans "1"/"0",
  // strings as they are. Objects, arrays and errors give false and the texts
  // "jcr_value_object", "jcr_value_array", "jcr_value_unknown" or
  // "jcr_value_exception".
  static bool ValueToText(const Json::Value& value, std::string& out);

  // Throws std::runtime_error (UTF-8 text) when value is not an object or
  // has no member key.
  static void CheckMember(const Json::Value& value, std::string_view key);

 private:
  std::unique_ptr<Json::CharReaderBuilder> builder_;
  std::unique_ptr<Json::CharReader> reader_;
};

inline void CheckMember(const Json::Value& value, std::string_view key) { CJsonCppReader::CheckMember(value, key); }
