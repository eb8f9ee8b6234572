// One run of the updater: the program's command line, then wait for the
// program to end, read the update description from the web service, fetch
// and check the package, replace the program's files and start it again.
#pragma once

#include <windows.h>

#include <string>

class CUpdaterLog;

struct UpdateRequest {
  std::u16string base_url;      // "/urlbasemain"; only https is used
  std::u16string version_form;  // "/verinfo"
  std::u16string app_file;      // "/appfile", the program's full path
  DWORD ppid = 0;               // "/ppid"
};

// False (and the reason) when a key is missing, the program file or the
// process id is not usable. The address is checked by RunUpdate, which
// starts the program again when it refuses it.
bool ParseUpdateRequest(std::u16string_view command_line, UpdateRequest& request, std::u16string& reason);

// The address of the update description for a request.
std::u16string UpdateDescriptionUrl(const UpdateRequest& request);

enum class UpdateOutcome { kApplied = 0, kFailed = 1, kBadRequest = 2 };

// Runs the update over https only (an http address is refused and logged),
// trusting the system's certificates or those of ca_file (UTF-8; empty: the
// system's). The program is started again whether or not its files were
// replaced, once it had ended.
UpdateOutcome RunUpdate(const UpdateRequest& request, const std::string& ca_file, CUpdaterLog& log);
