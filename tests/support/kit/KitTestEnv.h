// The kit's tests share one application object (made on first use, never
// destroyed), the program's resources linked into the test program, and a
// memory provider where a test puts its own layouts.
#pragma once

#include <string>

#include "platform/kit/GdiRenderTarget.h"
#include "platform/kit/ResProvider.h"
#include "platform/kit/SApplication.h"

namespace kittest {

kit::SApplication& App();
kit::SResProviderMem& Mem();
// Puts an XML text under "type:name" in the memory provider.
void AddXml(const std::u16string& type, const std::u16string& name, const std::string& xml);
// A host layout: <SOUI attrs><root rootAttrs>body</root></SOUI>.
std::string HostLayout(const std::string& hostAttrs, const std::string& rootAttrs, const std::string& body);

}  // namespace kittest
