// A whole JSON text read into a jsoncpp value. jsoncpp throws, rather than
// fails, on a text nested past its depth limit, and a throw out of a window
// procedure or a module's callback ends the program; every reader of a text
// from outside the program goes through here, so such a text is refused like
// any other that is not JSON.
#pragma once

#include <json/value.h>

#include <string_view>

// False (out untouched or partly set) when the text is not JSON. Comments are
// passed over, not kept.
bool ParseJsonText(std::string_view utf8, Json::Value& out);
