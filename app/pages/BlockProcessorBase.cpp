/*
 * Supplies the shared page-showing default, which does nothing without a page.
 */
#include "app/pages/BlockProcessorBase.h"

#include "platform/kit/SWindow.h"

void BlockProcessorBase::ShowPage() {
  if (page_) page_->SetVisible(true);
}
