# Every target is a Winelib program or library: compiled by winegcc/wineg++,
# linked against Wine's Win32 DLLs and run under wine64.
set(CMAKE_SYSTEM_NAME Linux)
set(WINE_TOOLS_DIR /usr/lib/wine CACHE PATH "Folder of winegcc, wineg++, wrc and wine64")
set(CMAKE_C_COMPILER ${WINE_TOOLS_DIR}/winegcc)
set(CMAKE_CXX_COMPILER ${WINE_TOOLS_DIR}/wineg++)
set(CMAKE_RC_COMPILER ${WINE_TOOLS_DIR}/wrc)
# winelib-include shadows standard headers that are unsafe under _WIN32.
set(CMAKE_CXX_FLAGS_INIT "-std=c++20 -fno-short-wchar -UWINE_UNICODE_NATIVE -I${CMAKE_CURRENT_LIST_DIR}/winelib-include")
set(CMAKE_C_FLAGS_INIT "-fno-short-wchar -UWINE_UNICODE_NATIVE")
set(CMAKE_EXECUTABLE_SUFFIX ".exe")
