/*
 * Opens an .xls file or its bytes as a libgsf input, finds the workbook stream in the compound
 * file, copies it into memory and passes it to ReadWorkbookStream. Both entry points check that
 * libgsf is loaded and then share ReadInput. GsfRef objects release the library's references on
 * each way out.
 */
#include "platform/xls/XlsReader.h"

#include <string>

#include "platform/core/UnixPath.h"
#include "platform/xls/BiffWorkbook.h"
#include "platform/xls/GsfLibrary.h"

namespace xls {
namespace {

// A GObject reference, released at the end of its scope.
template <typename T>
class GsfRef {
 public:
  // Takes over the caller's reference. The object may be null, so a failed libgsf call can be
  // wrapped first and tested through get.
  GsfRef(const internal::GsfLibrary& gsf, T* object) : gsf_(gsf), object_(object) {}
  ~GsfRef() {
    if (object_) gsf_.object_unref(object_);
  }
  GsfRef(const GsfRef&) = delete;
  GsfRef& operator=(const GsfRef&) = delete;
  T* get() const { return object_; }

 private:
  const internal::GsfLibrary& gsf_;
  T* object_;
};

// The first bytes of a BIFF2, BIFF3 or BIFF4 file: a bare record stream
// that starts with its BOF, outside any compound file.
bool StartsWithOldBof(const internal::GsfLibrary& gsf, GsfInput* input) {
  // The seek goes back to the start because the attempt to open a compound file may have moved the
  // input. gsf_input_seek returns true on failure.
  if (gsf.input_size(input) < 8 || gsf.input_seek(input, 0, G_SEEK_SET)) return false;
  const guint8* head = gsf.input_read(input, 4, nullptr);
  if (!head) return false;
  const unsigned id = head[0] | (head[1] << 8);
  const unsigned length = head[2] | (head[3] << 8);
  // The bytes 09 04 06 00 give id 0x0409 and length 6, which pass.
  return (id == 0x0009 || id == 0x0209 || id == 0x0409) && length >= 4 && length <= 16;
}

// The workbook stream: "Workbook" (BIFF8) or else "Book" (BIFF5), names
// that compound files compare without case.
bool SameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    // Setting bit 0x20 folds ASCII capitals to small letters, which is enough for the two names
    // looked for.
    if ((*a | 0x20) != (*b | 0x20)) return false;
  }
  // Equal here means that both names ended together, so "Book1" does not match "book".
  return *a == *b;
}

GsfInput* WorkbookStream(const internal::GsfLibrary& gsf, GsfInfile* ole) {
  // The wanted name is the outer loop, so "Workbook" wins over "Book" wherever the two stand in
  // the file. The caller owns the returned reference.
  for (const char* wanted : {"workbook", "book"}) {
    const int count = gsf.infile_num_children(ole);
    for (int i = 0; i < count; ++i) {
      const char* name = gsf.infile_name_by_index(ole, i);
      if (name && SameNoCase(name, wanted)) return gsf.infile_child_by_index(ole, i);
    }
  }
  return nullptr;
}

XlsStatus ReadInput(const internal::GsfLibrary& gsf, GsfInput* input, XlsSheetVisitor& visitor) {
  const gsf_off_t file_size = gsf.input_size(input);
  if (file_size == 0) return XlsStatus::kEmpty;
  GsfRef<GsfInfile> ole(gsf, gsf.infile_msole_new(input, nullptr));
  if (!ole.get()) return StartsWithOldBof(gsf, input) ? XlsStatus::kUnsupported : XlsStatus::kDamaged;
  // Declared after ole, so the stream is released before the compound file it came from.
  GsfRef<GsfInput> stream(gsf, WorkbookStream(gsf, ole.get()));
  if (!stream.get()) return XlsStatus::kDamaged;
  // A stream is never larger than the file that holds it.
  const gsf_off_t size = gsf.input_size(stream.get());
  // Checked before the allocation, so that a false size in the file cannot ask for more memory
  // than the file's own length.
  if (size <= 0 || size > file_size) return XlsStatus::kDamaged;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!gsf.input_read(stream.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(bytes.data())))
    return XlsStatus::kDamaged;
  return internal::ReadWorkbookStream(bytes, visitor);
}

}  // namespace

XlsStatus ReadFirstSheet(const std::u16string& path, XlsSheetVisitor& visitor) {
  const std::string unix_path = ToUnixPath(path);
  if (unix_path.empty()) return XlsStatus::kCannotOpen;
  const internal::GsfLibrary* gsf = internal::Gsf();
  if (!gsf) return XlsStatus::kNoReader;
  GsfRef<GsfInput> input(*gsf, gsf->input_stdio_new(unix_path.c_str(), nullptr));
  if (!input.get()) return XlsStatus::kCannotOpen;
  return ReadInput(*gsf, input.get(), visitor);
}

XlsStatus ReadFirstSheetOfBytes(std::string_view file, XlsSheetVisitor& visitor) {
  if (file.empty()) return XlsStatus::kEmpty;
  const internal::GsfLibrary* gsf = internal::Gsf();
  if (!gsf) return XlsStatus::kNoReader;
  // FALSE leaves ownership of the bytes with the caller; libgsf reads them in place, and the input
  // is released before this function returns.
  GsfRef<GsfInput> input(*gsf, gsf->input_memory_new(reinterpret_cast<const guint8*>(file.data()),
                                                     static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input.get()) return XlsStatus::kCannotOpen;
  return ReadInput(*gsf, input.get(), visitor);
}

}  // namespace xls
