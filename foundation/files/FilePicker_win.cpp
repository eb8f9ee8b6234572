/*
 * Both pickers build a request through MakeRequest, add what sets them apart (filters, or the
 * folder flag) and hand it to Show. Show runs the dialog and touches the caller's list only on
 * success.
 */
#include "foundation/files/FilePicker.h"

#include <shobjidl.h>

#include "foundation/files/FilesInternal.h"

namespace {

seams::FilePickerRequest MakeRequest(HWND owner, bool single_selection, const std::u16string& start_folder) {
  seams::FilePickerRequest request;
  request.owner = owner;
  // Only items with a file-system path can be picked, and the process's current directory stays as
  // it was, so relative paths keep their meaning after the dialog.
  request.extra_options = FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
  if (!single_selection) request.extra_options |= FOS_ALLOWMULTISELECT;
  if (files_internal::IsExistingFolder(start_folder)) request.start_folder = start_folder;
  return request;
}

HRESULT Show(const seams::FilePickerRequest& request, std::vector<std::u16string>& chosen) {
  // Collected apart from chosen, so entries from earlier dialogs stay in front and a failed call
  // adds nothing.
  std::vector<std::u16string> picked;
  const HRESULT hr = seams::ShowFilePicker(request, picked);
  if (SUCCEEDED(hr)) chosen.insert(chosen.end(), picked.begin(), picked.end());
  return hr;
}

}  // namespace

HRESULT ShowFileOpenDialog(std::vector<std::u16string>& chosen, HWND owner,
                           const std::vector<seams::FilePickerFilter>& filters, bool single_selection,
                           const std::u16string& start_folder) {
  seams::FilePickerRequest request = MakeRequest(owner, single_selection, start_folder);
  request.filters = filters;
  // A request without filters gets this one here, before Show.
  if (request.filters.empty()) request.filters.push_back({u"All File Suport(*.*)", u"*.*"});
  return Show(request, chosen);
}

HRESULT ShowFolderOpenDialog(std::vector<std::u16string>& chosen, HWND owner, bool single_selection,
                             const std::u16string& start_folder) {
  seams::FilePickerRequest request = MakeRequest(owner, single_selection, start_folder);
  request.extra_options |= FOS_PICKFOLDERS;
  return Show(request, chosen);
}
