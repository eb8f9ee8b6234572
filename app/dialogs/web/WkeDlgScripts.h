// The script functions the web dialogs bind for their pages: copying text to
// the clipboard, closing, and the about and feedback pages' answers. Each
// acts only for a view of an open web dialog and answers undefined.
#pragma once

// Binds the two common functions and those of the kind (5 about, 10
// feedback) in the web engine; nothing without the engine.
void BindWebDialogScripts(int kind);
