// Script values handed to the program: jsValue is a number that names a
// value. Whole numbers and undefined are held in the number itself; other
// values (texts, lists) sit in a ring of recent values, so a jsValue stays
// valid for a good while after the call that made it (the program reads
// arguments and results at once).
#pragma once

#include <json/json.h>

#include <string>

#include "platform/modules/include/WkeInterfaces.h"

namespace node {

// A bound call's state (what a jsExecState points to): the view that runs
// the script and the call's arguments.
struct JsCall {
  wkeWebView view;
  Json::Value args;
};

jsValue JsUndefinedValue();
jsValue JsIntValue(int value);
// Numbers that fit an int are kept inline; other values go to the ring.
jsValue JsFromJson(const Json::Value& value);
// The value behind a jsValue; null for undefined or a value no longer held.
Json::Value JsToJson(jsValue value);
// The value as a text (numbers in decimal, undefined as "undefined"), kept
// in the ring so the pointer stays valid with it.
const char16_t* JsToText(jsValue value);
int JsToInteger(jsValue value);

}  // namespace node
