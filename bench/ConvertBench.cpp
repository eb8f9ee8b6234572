// convert_bench: runs the real load and conversion jobs on files given on
// the command line, through the runnable manager and its three workers,
// pumping message 11110 on a message-only window as the main window would.
// Prints the wall time of each stage, the process's CPU time in it (steadier
// than wall time on a busy machine), the peak memory and the page faults. A
// developer tool.
//
//   convert_bench <mode> [--serial] [--floor] <output folder> <input files...>
//
// Every file that fails prints its code and path, and the program then exits
// with 1 (2 for a bad command line).
//
// Modes: xlsx2vcf csv2vcf txt2vcf (each input to its own vCard file),
// vcf2xlsx vcf2csv vcf2txt (each vCard file to its own table),
// merge-xlsx2vcf merge-txt2vcf merge-vcf2xlsx merge-vcf2csv (all inputs into
// one file). Paths are Unix paths (mapped to drive Z:) or Windows paths.
// --serial submits the per-file jobs one after the other instead of at once.
// --floor then times the road's floor in the same process: reading every
// input whole on all cores and writing as many bytes as the output folder
// holds (into a file of its own, removed after), and prints time, floor,
// their ratio and what flushing those bytes to disk took after. For
// workbooks the floor is their sheet and shared-strings parts inflated by
// ISA-L on one thread, CRC-32 checked, as the reader inflates them; the same
// by zlib (as `unzip -p` does) is printed beside it, and the ratios of the
// load and of the whole road to the ISA-L floor.
// Tables are read as make_contact_files writes them: a header row and the
// columns family, given, mobile, work phone, e-mail, company, title,
// address, birthday, note.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchProcess.h"
#include "engine/jobs/ConversionJobs.h"
#include "engine/jobs/LoadFailureRegistry.h"
#include "engine/jobs/LoadJobs.h"
#include "engine/jobs/MergeJobs.h"
#include "foundation/base/ParallelTasks.h"
#include "foundation/files/WholeFileBytes.h"
#include "foundation/jobs/RunnableManager.h"
#include "foundation/text/StringConvert.h"
#include "platform/xlsx/ZipInclude.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <isa-l/igzip_lib.h>
#include <zlib.h>
#include "platform/core/LinuxHeadersEnd.h"

namespace {

const std::vector<int32_t> kTableFieldIds = {1, 2, 16, 15, 17, 9, 10, 27, 12, 11};

std::u16string ToWindowsPath(const std::u16string& arg) {
  std::u16string out;
  if (!arg.empty() && arg[0] == u'/') out = u"Z:";
  for (char16_t c : arg) out += c == u'/' ? u'\\' : c;
  return out;
}

// Files that failed to load or convert, for the exit code.
size_t g_failed_files = 0;

void ReportFailedFile(const char* what, int32_t code, const std::u16string& path) {
  ++g_failed_files;
  std::printf("%s failed: code %d  %s\n", what, code, W2Utf8(path).c_str());
}

std::u16string BaseName(const std::u16string& path) {
  size_t slash = path.find_last_of(u"\\/");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

// The fields of /proc/self/stat after the command name (which may hold
// blanks, so it is passed by its closing parenthesis); empty if unread.
std::string StatFields() {
  FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return {};
  char buffer[1024];
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  const char* p = std::strrchr(buffer, ')');
  return p && p[1] ? std::string(p + 2) : std::string();
}

// CPU time of the whole process so far (all threads), in seconds: less
// disturbed than wall time when other work shares the machine.
double CpuSeconds() {
  unsigned long user = 0, system = 0;
  // Fields 14 and 15: user and system ticks.
  if (std::sscanf(StatFields().c_str(), "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
    return 0;
  return static_cast<double>(user + system) / 100.0;
}

// Page faults of the whole process so far (field 10): on a virtual machine
// each first touch of fresh memory costs microseconds, often more than the
// work done in that page.
unsigned long MinorFaults() {
  unsigned long faults = 0;
  if (std::sscanf(StatFields().c_str(), "%*c %*d %*d %*d %*d %*d %*u %lu", &faults) != 1) return 0;
  return faults;
}

uint64_t InputBytes(const std::vector<std::u16string>& paths) {
  uint64_t total = 0;
  for (const auto& p : paths) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data))
      total += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return total;
}

// When the last stage ended, for the total: the road is over once its last
// job reports, before the loaded tables are freed (the program keeps them).
std::chrono::steady_clock::time_point g_stage_end;
double g_stage_end_cpu = 0;
// The load stage's wall time, for the workbooks' floor.
double g_load_s = 0;

class Stage {
 public:
  explicit Stage(const char* name, double* seconds = nullptr)
      : name_(name),
        seconds_(seconds),
        start_(std::chrono::steady_clock::now()),
        cpu_(CpuSeconds()),
        faults_(MinorFaults()) {
    ResetPeak();
  }
  ~Stage() {
    g_stage_end = std::chrono::steady_clock::now();
    g_stage_end_cpu = CpuSeconds();
    double s = std::chrono::duration<double>(g_stage_end - start_).count();
    if (seconds_) *seconds_ = s;
    std::printf("%-10s %8.3f s   cpu %7.2f s   peak %7.1f MiB   faults %lu\n", name_, s, g_stage_end_cpu - cpu_,
                PeakMiB(), MinorFaults() - faults_);
  }

 private:
  const char* name_;
  double* seconds_;
  std::chrono::steady_clock::time_point start_;
  double cpu_;
  unsigned long faults_;
};

template <typename Runnable>
void RunOne(ContextBase* context, const std::vector<uint32_t>& weights) {
  size_t done = 0;
  if (!context->Reset(weights)) return;
  if (!GetRunnableManager().SubmitRunnable<Runnable>(context, [&done](ContextBase*) { ++done; })) return;
  PumpUntil(done, 1);
}

// Per-file jobs: all submitted at once (the three workers share them) or,
// with serial, one after the other.
template <typename Runnable, typename Context>
void RunBatch(std::vector<std::unique_ptr<Context>>& contexts, const std::vector<uint32_t>& weights, bool serial) {
  size_t done = 0;
  size_t submitted = 0;
  for (auto& context : contexts) {
    if (!context->Reset(weights)) continue;  // still running: not submitted again
    if (GetRunnableManager().SubmitRunnable<Runnable>(context.get(), [&done](ContextBase*) { ++done; })) ++submitted;
    if (serial) PumpUntil(done, submitted);
  }
  PumpUntil(done, submitted);
}

template <typename Context>
void ReportFailures(const char* what, const std::vector<std::unique_ptr<Context>>& contexts,
                    const std::vector<std::u16string>& paths) {
  for (size_t i = 0; i < contexts.size(); ++i)
    if (contexts[i]->result_code != ConversionResult::kSuccess)
      ReportFailedFile(what, static_cast<int32_t>(contexts[i]->result_code), paths[i]);
}

void ReportFailures(const char* what, const std::vector<FailureEntry>& failures) {
  for (const FailureEntry& f : failures) ReportFailedFile(what, static_cast<int32_t>(f.code), f.input_path);
}

void ReportLoadFailures() {
  for (const auto& group : GetLoadFailureRegistry().TakeFailures())
    for (const auto& path : group.paths) ReportFailedFile("load", static_cast<int32_t>(group.code), path);
}

std::vector<LoadedTable> LoadTables(HWND window, const std::vector<std::u16string>& inputs, bool vcf) {
  Stage stage("load", &g_load_s);
  if (vcf) {
    LoadVcfContext context(window, inputs, {});
    RunOne<LoadVcfRunnable>(&context, {1});
    return std::move(context.results);  // GetLoadedFiles would copy every table
  }
  LoadExcelContext context(window);
  context.input_paths = inputs;
  RunOne<LoadExcelRunnable>(&context, {1});
  return std::move(context.results);
}

std::vector<LoadedText> LoadTexts(HWND window, const std::vector<std::u16string>& inputs) {
  Stage stage("load");
  LoadTxtContext context(window);
  context.input_paths = inputs;
  RunOne<LoadTxtRunnable>(&context, {1, 12, 3, 1});
  return std::move(context.results);
}

uint64_t FileBytes(const std::u16string& path) { return InputBytes({path}); }

// The outputs the road wrote: its folder's files, as a Win32 listing sees them.
std::vector<std::u16string> OutputFiles(const std::u16string& folder) {
  std::vector<std::u16string> files;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + u"\\" + data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return files;
}

// Reads every input whole, as the loaders do (mapped, or on all cores) and
// looks at each of its pages on all cores (a mapped file is read only
// then), and writes bytes_out bytes, as the road must at the least; returns
// the seconds it took. The flush a safe save adds after that is timed
// apart, in flush_s.
double TimeFloor(const std::u16string& out, const std::vector<std::u16string>& inputs, uint64_t bytes_out,
                 double& flush_s) {
  std::vector<char> buffer(1 << 20);
  auto t0 = std::chrono::steady_clock::now();
  std::atomic<unsigned> seen{0};
  for (const auto& path : inputs) {
    WholeFileBytes whole;
    whole.Read(path);
    const std::string_view bytes = whole.Bytes();
    constexpr size_t kPiece = size_t{1} << 20;
    RunParallel((bytes.size() + kPiece - 1) / kPiece, ParallelWorkerCount(), [&](size_t i) {
      unsigned sum = 0;
      for (size_t at = i * kPiece; at < std::min(bytes.size(), (i + 1) * kPiece); at += 4096)
        sum += static_cast<unsigned char>(bytes[at]);
      seen.fetch_add(sum, std::memory_order_relaxed);
    });
  }
  const std::u16string floor_path = out + u"\\floor.bin";
  HANDLE file = CreateFileW(floor_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  flush_s = 0;
  double s = 0;
  if (file != INVALID_HANDLE_VALUE) {
    for (uint64_t left = bytes_out; left > 0;) {
      DWORD n = static_cast<DWORD>(left < buffer.size() ? left : buffer.size());
      DWORD written = 0;
      if (!WriteFile(file, buffer.data(), n, &written, nullptr) || written == 0) break;
      left -= written;
    }
    const auto t1 = std::chrono::steady_clock::now();
    s = std::chrono::duration<double>(t1 - t0).count();
    FlushFileBuffers(file);
    flush_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    CloseHandle(file);
  }
  DeleteFileW(floor_path.c_str());
  return s;
}

// A deflated part of a workbook as the directory gives it: its compressed
// bytes, uncompressed size and CRC-32.
struct DeflatedPart {
  std::string bytes;
  uint64_t size = 0;
  uint32_t crc = 0;
};

// The parts the reader inflates for the rows: the largest worksheet part and
// the shared strings. False when the workbook has no deflated worksheet part.
bool FindReadParts(std::string_view workbook, std::vector<DeflatedPart>& parts) {
  parts.clear();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(workbook.data(), workbook.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (!archive) {
    if (source) zip_source_free(source);
    return false;
  }
  zip_stat_t sheet, strings;
  bool found = false, has_strings = false;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    const std::string_view name(st.name);
    if (name == "xl/sharedStrings.xml") {
      strings = st;
      has_strings = true;
    }
    if (name.rfind("xl/worksheets/", 0) != 0 || (found && st.size <= sheet.size)) continue;
    sheet = st;
    found = true;
  }
  auto take = [&](const zip_stat_t& st) {
    DeflatedPart part;
    if (st.comp_method == ZIP_CM_DEFLATE) {
      if (zip_file_t* file = zip_fopen_index(archive, st.index, ZIP_FL_COMPRESSED)) {
        part.bytes.resize(st.comp_size);
        if (zip_fread(file, part.bytes.data(), part.bytes.size()) != static_cast<zip_int64_t>(part.bytes.size()))
          part.bytes.clear();
        zip_fclose(file);
      }
    }
    part.size = st.size;
    part.crc = st.crc;
    if (part.bytes.empty()) return false;
    parts.push_back(std::move(part));
    return true;
  };
  const bool ok = found && take(sheet);
  if (ok && has_strings) take(strings);
  zip_discard(archive);
  return ok;
}

// Inflates a part with zlib on this thread, computing its CRC-32 as it
// goes, into a buffer used again and again; false when it does not come
// out as the directory says.
bool InflateWithZlib(DeflatedPart& part) {
  z_stream stream = {};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  std::vector<unsigned char> out(256 << 10);
  stream.next_in = reinterpret_cast<Bytef*>(part.bytes.data());
  stream.avail_in = static_cast<uInt>(part.bytes.size());
  uLong crc = crc32(0, nullptr, 0);
  uint64_t made = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t n = out.size() - stream.avail_out;
    crc = crc32(crc, out.data(), static_cast<uInt>(n));
    made += n;
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END && made == part.size && crc == part.crc;
}

// The same with ISA-L, as the reader inflates: CRC-32 kept by the inflater.
bool InflateWithIsal(DeflatedPart& part) {
  auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  state->crc_flag = ISAL_GZIP_NO_HDR;
  std::vector<unsigned char> out(256 << 10);
  state->next_in = reinterpret_cast<uint8_t*>(part.bytes.data());
  state->avail_in = static_cast<uint32_t>(part.bytes.size());
  uint64_t made = 0;
  while (state->block_state != ISAL_BLOCK_FINISH) {
    state->next_out = out.data();
    state->avail_out = static_cast<uint32_t>(out.size());
    if (isal_inflate(state.get()) < 0) return false;
    const size_t n = out.size() - state->avail_out;
    if (n == 0 && state->avail_in == 0 && state->block_state != ISAL_BLOCK_FINISH) return false;
    made += n;
  }
  return made == part.size && state->crc == part.crc;
}

// The workbooks' floor: the parts each one's rows are read from, inflated on
// one thread by ISA-L (isal true) or zlib; only the inflate is timed, the
// best of three. The seconds it took, or a negative value when a workbook
// has no sheet part that inflates.
double TimeInflateFloor(const std::vector<std::u16string>& inputs, bool isal, uint64_t& inflated) {
  inflated = 0;
  double s = 0;
  for (const auto& path : inputs) {
    WholeFileBytes whole;
    std::vector<DeflatedPart> parts;
    if (!whole.Read(path) || !FindReadParts(whole.Bytes(), parts)) return -1;
    double best = -1;
    for (int round = 0; round < 3; ++round) {
      const auto t0 = std::chrono::steady_clock::now();
      for (DeflatedPart& part : parts)
        if (!(isal ? InflateWithIsal(part) : InflateWithZlib(part))) return -1;
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (best < 0 || t < best) best = t;
    }
    s += best;
    for (const DeflatedPart& part : parts) inflated += part.size;
  }
  return s;
}

int Run(const std::string& mode, bool serial, bool floor, const std::u16string& out,
        const std::vector<std::u16string>& inputs) {
  HWND window = MakeBenchWindow();
  // The program starts these once its window is up, and they are running
  // long before the user has picked a file.
  StartParallelWorkers(true);
  const bool to_vcf = mode.find("2vcf") != std::string::npos;
  const bool merge = mode.rfind("merge-", 0) == 0;
  const std::u16string table_ext = mode.ends_with("xlsx") ? u".xlsx" : mode.ends_with("csv") ? u".csv" : u".txt";
  const double base = CurrentMiB();
  std::printf("mode %s, %zu files, %.1f MiB input, %.1f MiB resident at start\n", mode.c_str(), inputs.size(),
              InputBytes(inputs) / 1048576.0, base);
  auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = CpuSeconds();
  if (mode.find("txt2vcf") != std::string::npos) {
    std::vector<LoadedText> texts = LoadTexts(window, inputs);
    ReportLoadFailures();
    TxtToVcfConfigInfo settings;
    settings.delimiter = u'\t';
    settings.field_ids = kTableFieldIds;
    if (merge) {
      std::vector<std::pair<std::u16string, std::u16string>> pairs;
      for (auto& t : texts) pairs.emplace_back(std::move(t.text), t.input_path);
      texts.clear();
      Stage stage("merge");
      MergeTxtToVcfContext context(window, settings, pairs, out + u"\\merged.vcf");
      pairs.clear();
      std::vector<uint32_t> weights(context.items.size() * 4, 1);
      RunOne<MergeTxtToVcfRunnable>(&context, weights);
      std::printf("merge outcome %d, %zu failures\n", context.GetOutcome(), context.GetFailures().size());
      ReportFailures("merge", context.GetFailures());
      if (context.GetOutcome() != ContextBase::kSuccess) ++g_failed_files;
    } else {
      std::vector<std::unique_ptr<TxtToVcfContext>> contexts;
      std::vector<std::u16string> paths;
      for (auto& t : texts) {
        paths.push_back(t.input_path);
        auto c = std::make_unique<TxtToVcfContext>(window, t.text);
        c->delimiter = settings.delimiter;
        c->options = settings.GetVcfOptions();
        c->output_path = out + u"\\" + BaseName(t.input_path) + u".vcf";
        contexts.push_back(std::move(c));
      }
      texts.clear();
      Stage stage("convert");
      RunBatch<TxtToVcfRunnable>(contexts, {1, 1, 1, 1}, serial);
      ReportFailures("convert", contexts, paths);
    }
  } else if (to_vcf) {
    std::vector<LoadedTable> tables = LoadTables(window, inputs, false);
    ReportLoadFailures();
    ExcelToVcfConfigInfo settings;
    settings.field_ids = kTableFieldIds;
    if (merge) {
      Stage stage("merge");
      MergeExcelToVcfContext context(window, std::move(tables), settings, out + u"\\merged.vcf");
      RunOne<MergeExcelToVcfRunnable>(&context, std::vector<uint32_t>(context.items.size() * 2, 1));
      std::printf("merge outcome %d, %zu failures\n", context.GetOutcome(), context.failures.size());
      ReportFailures("merge", context.failures);
      if (context.GetOutcome() != ContextBase::kSuccess) ++g_failed_files;
    } else {
      std::vector<std::unique_ptr<TableToVcfContext>> contexts;
      std::vector<std::u16string> paths;
      for (auto& t : tables) {
        paths.push_back(t.input_path);
        auto c = std::make_unique<TableToVcfContext>(window, std::move(t.table));
        c->options = settings.GetVcfOptions();
        c->output_path = out + u"\\" + BaseName(t.input_path) + u".vcf";
        contexts.push_back(std::move(c));
      }
      tables.clear();
      Stage stage("convert");
      RunBatch<TableToVcfRunnable>(contexts, {6, 6, 1, 1}, serial);
      ReportFailures("convert", contexts, paths);
    }
  } else {
    std::vector<LoadedTable> tables = LoadTables(window, inputs, true);
    ReportLoadFailures();
    VcfToExcelConfigInfo settings;
    settings.output_extension = table_ext;
    settings.SetSelectedFieldIds(DefaultExportFieldIds());
    if (merge) {
      Stage stage("merge");
      MergeVcfToExcelContext context(window, std::move(tables), settings, out + u"\\merged" + table_ext);
      tables.clear();
      RunOne<MergeVcfToExcelRunnable>(&context, std::vector<uint32_t>(context.items.size(), 1));
      std::printf("merge outcome %d, code %d\n", context.GetOutcome(), static_cast<int32_t>(context.result_code));
      ReportFailures("merge", context.failures);
      if (context.GetOutcome() != ContextBase::kSuccess) ++g_failed_files;
    } else {
      std::vector<std::unique_ptr<VcfToExcelContext>> contexts;
      std::vector<std::u16string> paths;
      for (auto& t : tables) {
        paths.push_back(t.input_path);
        auto c = std::make_unique<VcfToExcelContext>(window, std::move(t.table));
        c->settings = settings;
        c->output_path = out + u"\\" + BaseName(t.input_path) + table_ext;
        contexts.push_back(std::move(c));
      }
      tables.clear();
      Stage stage("convert");
      RunBatch<VcfToExcelRunnable>(contexts, {1}, serial);
      ReportFailures("convert", contexts, paths);
    }
  }
  double total = std::chrono::duration<double>(g_stage_end - t0).count();
  std::printf("total      %8.3f s   cpu %7.2f s\n", total, g_stage_end_cpu - cpu0);
  if (floor && mode.find("xlsx2") != std::string::npos) {
    uint64_t inflated = 0;
    const double isal_s = TimeInflateFloor(inputs, true, inflated);
    const double zlib_s = TimeInflateFloor(inputs, false, inflated);
    if (isal_s < 0 || zlib_s < 0) {
      std::printf("floor      no sheet part inflates\n");
      ++g_failed_files;
    } else {
      std::printf("floor      %8.3f s   (ISA-L inflate of the sheet and shared strings on one thread, %.1f MiB; "
                  "zlib %.3f s)   load ratio %.2f   ratio %.2f\n",
                  isal_s, inflated / 1048576.0, zlib_s, isal_s > 0 ? g_load_s / isal_s : 0.0,
                  isal_s > 0 ? total / isal_s : 0.0);
    }
  } else if (floor) {
    uint64_t bytes_out = 0;
    for (const auto& f : OutputFiles(out)) bytes_out += FileBytes(f);
    double flush_s = 0;
    const double floor_s = TimeFloor(out, inputs, bytes_out, flush_s);
    std::printf("floor      %8.3f s   (%.1f MiB read, %.1f MiB written)   ratio %.1f   flush after %.3f s\n", floor_s,
                InputBytes(inputs) / 1048576.0, bytes_out / 1048576.0, floor_s > 0 ? total / floor_s : 0.0, flush_s);
  }
  DestroyWindow(window);
  ShutdownRunnableManager();
  return g_failed_files ? 1 : 0;
}

}  // namespace

// The arguments of a command line as Windows quotes them: blanks part them
// outside double quotes; 2n backslashes before a quote are n and the quote
// counts, 2n+1 are n and a literal quote; other backslashes are themselves.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= line.size()) return args;
    std::u16string arg;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')); ++i) {
      size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        arg.append(slashes / 2, u'\\');
        if (slashes % 2) {
          arg += u'"';
        } else {
          quoted = !quoted;
        }
      } else {
        arg.append(slashes, u'\\');
        if (i >= line.size()) break;
        if (!quoted && (line[i] == u' ' || line[i] == u'\t')) break;
        arg += line[i];
      }
    }
    args.push_back(std::move(arg));
  }
}

// The command line as the system holds it (UTF-16), so a Chinese path
// reaches the jobs whole; argv's narrow form would pass it through the code
// page.
int main() {
  std::vector<std::u16string> args = SplitCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  if (!args.empty()) args.erase(args.begin());  // the program
  bool serial = false;
  bool floor = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == u"--serial" || *it == u"--floor") {
      (*it == u"--serial" ? serial : floor) = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: convert_bench <mode> [--serial] [--floor] <output folder> <input files...>\n");
    return 2;
  }
  RegisterLoadFailureTexts(GetLoadFailureRegistry());
  std::vector<std::u16string> inputs;
  for (size_t i = 2; i < args.size(); ++i) inputs.push_back(ToWindowsPath(args[i]));
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return Run(W2Utf8(args[0]), serial, floor, ToWindowsPath(args[1]), inputs);
}
