// The load jobs: files the user adds to a page are read on a pool worker
// before they are listed. Each job only runs the reads (engine/readers,
// ReadTableFile for tables): it keeps the files it could read as results
// and records every file it refuses or cannot read in the load-failure
// registry; no failure stops a run, only the cancel flag does.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/jobs/LoadJobSupport.h"
#include "engine/table/ColumnTable.h"
#include "foundation/jobs/MsgContext.h"
#include "foundation/jobs/MsgRunnable.h"

// A TXT file as loaded: decoded whole, split into cells only at conversion.
struct LoadedText {
  std::u16string input_path;
  std::u16string text;
};

// Tables (.xlsx, .xls, .csv) for the Excel page and its template load.
class LoadExcelContext : public MsgContext {
 public:
  explicit LoadExcelContext(HWND window) : MsgContext(window) {}

  std::vector<std::u16string> known_paths;
  std::vector<std::u16string> input_paths;
  SharedText current_file_name;
  std::atomic<int32_t> file_index{0};  // files finished before the one in hand
  std::vector<LoadedTable> results;    // read after the job has finished
};

class LoadExcelRunnable : public MsgRunnable {
 public:
  explicit LoadExcelRunnable(ContextBase* context);
  void Run() override;

 private:
  LoadExcelContext* context_;
};

// .txt files into wide texts. The dialog gives four steps per file: check,
// read, decode, widen.
class LoadTxtContext : public MsgContext {
 public:
  explicit LoadTxtContext(HWND window) : MsgContext(window) {}

  std::vector<std::u16string> known_paths;
  std::vector<std::u16string> input_paths;
  SharedText current_file_name;
  std::atomic<int32_t> file_index{0};  // 1-based number of the file in hand
  std::vector<LoadedText> results;
  std::vector<std::u16string> unopened_paths;
};

class LoadTxtRunnable : public MsgRunnable {
 public:
  explicit LoadTxtRunnable(ContextBase* context);
  void Run() override;

 private:
  LoadTxtContext* context_;
};

// .vcf files into tables, one column per property occurrence.
class LoadVcfContext : public MsgContext {
 public:
  LoadVcfContext(HWND window, const std::vector<std::u16string>& input_paths,
                 const std::vector<std::u16string>& known_paths);

  std::vector<LoadedTable> GetLoadedFiles() const { return results; }

  std::vector<std::u16string> input_paths;
  std::vector<std::u16string> known_paths;
  std::vector<std::u16string> other_paths;  // kept empty
  std::vector<LoadedTable> results;
  std::atomic<int32_t> file_index{0};  // 0-based index of the file in hand
  SharedText current_file_name;
};

class LoadVcfRunnable : public MsgRunnable {
 public:
  // Gives the context's progress one step.
  explicit LoadVcfRunnable(ContextBase* context);
  void Run() override;

 private:
  LoadVcfContext* context_;
};
