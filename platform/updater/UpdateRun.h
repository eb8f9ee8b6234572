// One run of the updater: the program's command line, then wait for the
// program to end, read the update description from the web service, fetch
// and check the package, replace the program's files and start it again.
#pragma once

#include <windows.h>

#include <string>

class CUpdaterLog;

struct UpdateRequest {
  std::u16string base_url;      // "/urlbasemain", http or https
  std::u16string version_form;  // "/verinfo"
  std::u16string app_file;      // "/appfile", the program's full path
  DWORD ppid = 0;               // "/ppid"
};

// False (and the reason) when a key is missing or a value is not usable.
bool ParseUpdateRequest(std::u16string_view command_line, UpdateRequest& request, std::u16string& reason);

// The address of the update description for a request.
std::u16string UpdateDescriptionUrl(const UpdateRequest& request);

enum class UpdateOutcome { kApplied = 0, kFailed = 1, kBadRequest = 2 };

// Runs the update; the program is started again whether or not its files
// were replaced, once it had ended.
UpdateOutcome RunUpdate(const UpdateRequest& request, CUpdaterLog& log);
