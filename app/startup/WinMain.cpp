// The program's entry point.
#include <windows.h>

#include "app/startup/AppStartup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  AppStartup startup(instance);
  return startup.Run();
}
