/*
 * Turns JSON values into 64-bit handles and back. Undefined and ints are coded in the handle;
 * anything else is stored with its text in a ring of 4096 slots shared by all threads under one
 * mutex. A handle carries its serial number, which lookups compare with the slot's to notice that
 * the slot has been reused.
 */
#include "platform/modules/node/JsValues.h"

#include "platform/modules/common/ModuleCommon.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace node {
namespace {

// The top byte is the kind and the rest the payload: JsIntValue(-1) is 0x02000000FFFFFFFF.
constexpr int64_t kUndefined = int64_t(1) << 56;
constexpr int64_t kInt = int64_t(2) << 56;
constexpr int64_t kHeld = int64_t(3) << 56;
constexpr int64_t kTagMask = int64_t(0xff) << 56;
constexpr size_t kRingSize = 4096;

struct Held {
  int64_t serial = 0;
  Json::Value value;
  std::u16string text;
};

struct Ring {
  std::mutex mutex;
  std::vector<Held> slots = std::vector<Held>(kRingSize);
  // Starts at 1 because an unused slot has serial 0.
  int64_t next = 1;
};

Ring& TheRing() {
  static Ring* ring = new Ring;  // lives to the end of the process
  return *ring;
}

std::u16string TextOf(const Json::Value& value) {
  if (value.isString()) return modules::FromUtf8(value.asString());
  if (value.isNull()) return u"undefined";
  if (value.isBool()) return value.asBool() ? u"true" : u"false";
  // JsonCpp counts whole doubles as integral, so 3.0 gives "3", while 2.5 falls through to
  // "2.500000".
  if (value.isIntegral()) return modules::FromUtf8(value.isInt64() ? std::to_string(value.asInt64()) : value.asString());
  if (value.isDouble()) {
    double d = value.asDouble();
    if (std::floor(d) == d && std::fabs(d) < 1e15) return modules::FromUtf8(std::to_string(int64_t(d)));
    return modules::FromUtf8(std::to_string(d));
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return modules::FromUtf8(Json::writeString(builder, value));
}

jsValue Hold(const Json::Value& value, std::u16string text) {
  Ring& ring = TheRing();
  std::lock_guard<std::mutex> lock(ring.mutex);
  int64_t serial = ring.next++ & ~kTagMask;
  // Serials 1 and 4097 share slot 1: storing the second makes the first handle stale.
  Held& slot = ring.slots[size_t(serial) % kRingSize];
  slot.serial = serial;
  slot.value = value;
  slot.text = std::move(text);
  return kHeld | serial;
}

}  // namespace

jsValue JsUndefinedValue() { return kUndefined; }

jsValue JsIntValue(int value) { return kInt | int64_t(uint32_t(value)); }

jsValue JsFromJson(const Json::Value& value) {
  if (value.isNull()) return kUndefined;
  if (value.isInt()) return JsIntValue(value.asInt());
  return Hold(value, TextOf(value));
}

Json::Value JsToJson(jsValue value) {
  switch (value & kTagMask) {
    // Going through uint32_t brings the sign back: 0xFFFFFFFF becomes -1.
    case kInt: return Json::Value(int32_t(uint32_t(value & 0xffffffff)));
    case kHeld: {
      Ring& ring = TheRing();
      std::lock_guard<std::mutex> lock(ring.mutex);
      const Held& slot = ring.slots[size_t(value & ~kTagMask) % kRingSize];
      return slot.serial == (value & ~kTagMask) ? slot.value : Json::Value();
    }
    default: return Json::Value();
  }
}

const char16_t* JsToText(jsValue value) {
  if ((value & kTagMask) == kHeld) {
    Ring& ring = TheRing();
    std::lock_guard<std::mutex> lock(ring.mutex);
    const Held& slot = ring.slots[size_t(value & ~kTagMask) % kRingSize];
    if (slot.serial == (value & ~kTagMask)) return slot.text.c_str();
    return u"";
  }
  Json::Value json = JsToJson(value);
  // An inline value has no stored text, so it is put in the ring first; the repeated call then
  // takes the held branch. The pointer lasts until that slot is reused.
  jsValue held = Hold(json, TextOf(json));
  return JsToText(held);
}

int JsToInteger(jsValue value) {
  Json::Value json = JsToJson(value);
  if (json.isInt()) return json.asInt();
  if (json.isNumeric()) return int(json.asDouble());
  if (json.isString()) {
    try {
      // stoi reads leading digits, so "12px" gives 12; a text with no number or one too large
      // throws and gives 0.
      return std::stoi(json.asString());
    } catch (...) {
      return 0;
    }
  }
  if (json.isBool()) return json.asBool() ? 1 : 0;
  return 0;
}

}  // namespace node
