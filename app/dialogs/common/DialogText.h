// The dialogs' user-facing texts, taken from the string resources by name,
// and the one-line notice the dialogs show when they refuse an action.
#pragma once

#include <string>

// The text of string resource `name` ("@string/name"); the name itself when
// the application has no such string.
std::u16string DlgText(const char16_t* name);

// The tip dialog: title "提示", the line, OK "确认", no icon, no No button,
// over the top dialog; 1 when confirmed.
int ShowNotice(const std::u16string& line);
