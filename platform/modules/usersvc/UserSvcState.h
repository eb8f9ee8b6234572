// The stand-in account service's state: where its values come from and the
// report sender's transport. Values are read from "usersvc.ini" beside the
// settings file the program names (section [usersvc]; configuration values
// asked by key in section [values]), on every call, so a test can script
// them by writing that file.
#pragma once

#include <string>

namespace usersvc {

void SetSettingsFile(const std::u16string& path);
// A value of section [usersvc]; empty when the file or key is missing.
std::u16string ReadSetting(const std::u16string& key);
// A value of section [values].
std::u16string ReadValue(const std::u16string& key);

// POSTs the event's JSON text, unchanged, to url + "?event=" + the encoded
// name; short time-outs, the answer is not used. False when it failed.
bool PostEvent(const std::u16string& url, const std::u16string& event_name, const std::u16string& json_text);

}  // namespace usersvc
