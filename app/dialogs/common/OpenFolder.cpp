/*
 * Hands one quoted folder path to explorer.exe through the shell seam.
 */
#include "app/dialogs/common/OpenFolder.h"

#include "platform/core/Seams.h"

bool OpenFolderInExplorer(HWND owner, const std::u16string& folder) {
  // A quote inside the path would end the quoted argument early.
  if (folder.empty() || folder.find(u'"') != std::u16string::npos) return false;
  std::u16string argument = u"\"" + folder + u"\"";
  // ShellExecute reports success with values above 32.
  return seams::ShellExecuteOpen(owner, u"open", u"explorer.exe", argument, u"", SW_SHOWDEFAULT) > 32;
}
