// VcfOptions: what a vCard file is written with, taken from the page's
// settings once when a job starts; the builder, the writers and the jobs
// read it and nothing else of the settings.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/vcard/VCard.h"

// UTF-8, or ANSI: the system code page, with CHARSET=GB2312 on the text
// properties.
enum class VcfCharset { kUtf8, kAnsi };

struct VcfOptions {
  VCardVersion version = kVCard30;
  VcfCharset charset = VcfCharset::kUtf8;
  std::vector<int32_t> field_ids;  // one per input column, 0 = not used
  bool header = false;             // the first row holds column titles
};
