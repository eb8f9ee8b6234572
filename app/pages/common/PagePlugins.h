// Plugs the three conversion pages (processors, settings persistence) into
// the main window; called once before the main window is made.
#pragma once

void InstallPagePlugins();
