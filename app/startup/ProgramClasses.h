// The element and skin classes start-up registers with the application.
#pragma once

#include <functional>

namespace kit {
class SApplication;
}

// The program's classes, in start-up's fixed order. A class whose part of
// the program is not built yet joins this list when it lands; until the
// tray icon lands, a hidden stand-in element keeps the name "shellnotifyicon"
// so the main window finds its tray element. start_web_engine runs just
// before the web view class is registered, where start-up starts the engine.
void RegisterProgramClasses(kit::SApplication& app, const std::function<void()>& start_web_engine);
