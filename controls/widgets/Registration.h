// Registers the program's own controls with the application's window
// factory under their layout names.
#pragma once

namespace kit {
class SApplication;
}

void RegisterProgramControls(kit::SApplication& app);
// The kit's own element classes beyond the few the application object
// registers itself (panels, lists, edits, sliders, icons, GIF players).
void RegisterKitElementClasses(kit::SApplication& app);
