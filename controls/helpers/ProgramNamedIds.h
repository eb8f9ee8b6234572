// Hands the program's named-id table to the window kit's application, which
// then gives every widget so named its fixed id.
#pragma once

namespace kit {
class SApplication;
}

void InitProgramNamedIds(kit::SApplication& app);
