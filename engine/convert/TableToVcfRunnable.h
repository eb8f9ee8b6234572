// TableToVcfRunnable: the body of the per-file table-to-vCard job, run on a
// pool worker. It builds the text from its own copy of the context's table
// and writes it beside the target before renaming it into place, so a
// failed, empty or cancelled job leaves no file; the result code and the
// outcome go back in the context.
#pragma once

#include "engine/convert/TableToVcfContext.h"
#include "foundation/jobs/MsgRunnable.h"

class TableToVcfRunnable : public MsgRunnable {
 public:
  explicit TableToVcfRunnable(ContextBase* context)
      : MsgRunnable(context), context_(dynamic_cast<TableToVcfContext*>(context)) {}

  void Run() override;

 private:
  int32_t Convert();

  TableToVcfContext* const context_;
};
