// One usage-report record: top-level members plus an "ext_data" object,
// written as compact UTF-8 JSON with members in key order.
#pragma once

#include "foundation/json/JsonCpp.h"

#include <string>
#include <vector>

class CCodeData : public CjJsonCpp {
 public:
  void SetWindow(const std::u16string& window) { SetValue(u"window", window); }
  void SetButton(const std::u16string& button) { SetValue(u"button", button); }
  void SetType(const std::u16string& type) { SetValue(u"type", type); }

  void SetExtValue(const std::u16string& key, const std::u16string& text) { ext_data_.SetValue(key, text); }
  void SetExtArray(const std::u16string& key, const std::vector<std::u16string>& texts) {
    ext_data_.SetArray(key, texts);
  }
  void SetExtObject(const std::u16string& key, const CjJsonCpp& object) { ext_data_.SetObject(key, object); }
  void SetExtObjectArray(const std::u16string& key, const std::vector<CjJsonCpp>& objects) {
    ext_data_.SetObjectArray(key, objects);
  }

  // The record with "ext_data" set to the ext data ("null" when it is empty).
  std::string ToJsonString() const override;

 private:
  CjJsonCpp ext_data_;
};
