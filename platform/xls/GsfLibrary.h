// libgsf, the compound-file reader under the xls layer, loaded on the first
// .xls read: the program's start and its other roads never map it and the
// GLib libraries it brings (some megabytes of resident memory).
#pragma once

#include "platform/core/LinuxHeadersBegin.h"
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace xls::internal {

// The libgsf and GLib calls the reader makes.
struct GsfLibrary {
  decltype(&gsf_input_stdio_new) input_stdio_new;
  decltype(&gsf_input_memory_new) input_memory_new;
  decltype(&gsf_input_size) input_size;
  decltype(&gsf_input_seek) input_seek;
  decltype(&gsf_input_read) input_read;
  decltype(&gsf_infile_msole_new) infile_msole_new;
  decltype(&gsf_infile_num_children) infile_num_children;
  decltype(&gsf_infile_name_by_index) infile_name_by_index;
  decltype(&gsf_infile_child_by_index) infile_child_by_index;
  decltype(&g_object_unref) object_unref;
};

// Loaded once, by the first caller; null when the library cannot be loaded.
const GsfLibrary* Gsf();

}  // namespace xls::internal
