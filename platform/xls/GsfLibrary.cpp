/*
 * Loads libgsf at run time and resolves the functions the reader calls into one static table. Gsf
 * triggers the load on its first call and hands out the same result afterwards.
 */
#include "platform/xls/GsfLibrary.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <dlfcn.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace xls::internal {
namespace {

template <typename F>
bool Find(void* library, const char* name, F& out) {
  // F comes from the table's field, so the address takes the signature declared in the library's
  // headers.
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

GsfLibrary* Load() {
  // Kept loaded for the life of the process, as a linked library would be.
  void* library = dlopen(ZAVRO_LIBGSF_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static GsfLibrary gsf;
  // The chain stops at the first missing symbol and Load then returns null, so callers do not see
  // a half-filled table.
  const bool found = Find(library, "gsf_input_stdio_new", gsf.input_stdio_new) &&
                     Find(library, "gsf_input_memory_new", gsf.input_memory_new) &&
                     Find(library, "gsf_input_size", gsf.input_size) &&
                     Find(library, "gsf_input_seek", gsf.input_seek) &&
                     Find(library, "gsf_input_read", gsf.input_read) &&
                     Find(library, "gsf_infile_msole_new", gsf.infile_msole_new) &&
                     Find(library, "gsf_infile_num_children", gsf.infile_num_children) &&
                     Find(library, "gsf_infile_name_by_index", gsf.infile_name_by_index) &&
                     Find(library, "gsf_infile_child_by_index", gsf.infile_child_by_index) &&
                     Find(library, "g_object_unref", gsf.object_unref);  // GLib's, found through libgsf
  return found ? &gsf : nullptr;
}

}  // namespace

const GsfLibrary* Gsf() {
  // A failed load is remembered too: later calls return null without trying again.
  static const GsfLibrary* const gsf = Load();
  return gsf;
}

}  // namespace xls::internal
