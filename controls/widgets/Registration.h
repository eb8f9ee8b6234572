// Registers the program's own controls with the application's window
// factory under their layout names.
#pragma once

namespace kit {
class SApplication;
}

void RegisterProgramControls(kit::SApplication& app);
