#include "platform/xls/XlsReader.h"

#include <string>

#include "platform/core/UnixPath.h"
#include "platform/xls/BiffWorkbook.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace xls {
namespace {

// A GObject reference, released at the end of its scope.
template <typename T>
class GsfRef {
 public:
  explicit GsfRef(T* object) : object_(object) {}
  ~GsfRef() {
    if (object_) g_object_unref(object_);
  }
  GsfRef(const GsfRef&) = delete;
  GsfRef& operator=(const GsfRef&) = delete;
  T* get() const { return object_; }

 private:
  T* object_;
};

// The first bytes of a BIFF2, BIFF3 or BIFF4 file: a bare record stream
// that starts with its BOF, outside any compound file.
bool StartsWithOldBof(GsfInput* input) {
  if (gsf_input_size(input) < 8 || gsf_input_seek(input, 0, G_SEEK_SET)) return false;
  const guint8* head = gsf_input_read(input, 4, nullptr);
  if (!head) return false;
  const unsigned id = head[0] | (head[1] << 8);
  const unsigned length = head[2] | (head[3] << 8);
  return (id == 0x0009 || id == 0x0209 || id == 0x0409) && length >= 4 && length <= 16;
}

// The workbook stream: "Workbook" (BIFF8) or else "Book" (BIFF5), names
// that compound files compare without case.
GsfInput* WorkbookStream(GsfInfile* ole) {
  for (const char* wanted : {"workbook", "book"}) {
    const int count = gsf_infile_num_children(ole);
    for (int i = 0; i < count; ++i) {
      const char* name = gsf_infile_name_by_index(ole, i);
      if (name && g_ascii_strcasecmp(name, wanted) == 0) return gsf_infile_child_by_index(ole, i);
    }
  }
  return nullptr;
}

XlsStatus ReadInput(GsfInput* input, XlsSheetVisitor& visitor) {
  const gsf_off_t file_size = gsf_input_size(input);
  if (file_size == 0) return XlsStatus::kEmpty;
  GsfRef<GsfInfile> ole(gsf_infile_msole_new(input, nullptr));
  if (!ole.get()) return StartsWithOldBof(input) ? XlsStatus::kUnsupported : XlsStatus::kDamaged;
  GsfRef<GsfInput> stream(WorkbookStream(ole.get()));
  if (!stream.get()) return XlsStatus::kDamaged;
  // A stream is never larger than the file that holds it.
  const gsf_off_t size = gsf_input_size(stream.get());
  if (size <= 0 || size > file_size) return XlsStatus::kDamaged;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!gsf_input_read(stream.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(bytes.data())))
    return XlsStatus::kDamaged;
  return internal::ReadWorkbookStream(bytes, visitor);
}

}  // namespace

XlsStatus ReadFirstSheet(const std::u16string& path, XlsSheetVisitor& visitor) {
  const std::string unix_path = ToUnixPath(path);
  if (unix_path.empty()) return XlsStatus::kCannotOpen;
  GsfRef<GsfInput> input(gsf_input_stdio_new(unix_path.c_str(), nullptr));
  if (!input.get()) return XlsStatus::kCannotOpen;
  return ReadInput(input.get(), visitor);
}

XlsStatus ReadFirstSheetOfBytes(std::string_view file, XlsSheetVisitor& visitor) {
  if (file.empty()) return XlsStatus::kEmpty;
  GsfRef<GsfInput> input(
      gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input.get()) return XlsStatus::kCannotOpen;
  return ReadInput(input.get(), visitor);
}

}  // namespace xls
