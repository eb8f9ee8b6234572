/*
 * Looks the path up in the output settings on every call and caches nothing.
 */
#include "app/startup/SrvProduct.h"

#include "engine/jobs/OutputSettings.h"

namespace {
CSrvProduct* const g_product = new CSrvProduct;
}  // namespace

std::u16string CSrvProduct::GetConfigPath() const { return GetOutputSettings().GetConfigFilePath(); }

CSrvProduct* GetSrvProduct() { return g_product; }
