/*
 * Reads a single template file through the same job that loads the Excel page's tables. The file
 * name and "0/1" are fixed in the constructor, since the progress update does nothing here.
 */
#include "app/dialogs/load/DlgLoadExcelTemplate.h"

#include "app/dialogs/common/DialogText.h"
#include "foundation/jobs/RunnableManager.h"

DlgLoadExcelTemplate::DlgLoadExcelTemplate(HWND owner, const std::u16string& templatePath) : context_(owner) {
  context_.input_paths = {templatePath};
  SetContext(&context_);
  title_ = DlgText(u"load_reading_template");
  label_ = DlgText(u"load_reading_template_label");
  progressText_ = u"0/1";
  fileName_ = LoadFileName(templatePath);
}

DlgLoadExcelTemplate::~DlgLoadExcelTemplate() { WaitForJob(); }

// Hands out a copy and leaves the result in place, so it can be called repeatedly.
ColumnTable DlgLoadExcelTemplate::GetLoadedTable() const {
  return context_.results.empty() ? ColumnTable() : context_.results.front().table;
}

void DlgLoadExcelTemplate::StartJob() {
  GetRunnableManager().SubmitRunnable<LoadExcelRunnable>(&context_, [this](ContextBase*) { EndAfterLoad(); });
}
