# Helpers shared by every folder's build file.

# GCC 12's -Wrestrict fires falsely at -O2 on "literal" + std::string (GCC bug
# 105329), so it is off.
set(ZAVRO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-restrict)
set(ZAVRO_WINE64 ${WINE_TOOLS_DIR}/wine64 CACHE FILEPATH "Wine loader the tests run under")
# The tests' own prefix: the program's (scripts/run.sh) is another, so a test
# can never leave anything where the program looks.
set(ZAVRO_TEST_PREFIX "${CMAKE_BINARY_DIR}/test-prefix" CACHE PATH "Wine prefix of the tests")

find_package(PkgConfig REQUIRED)

# Adds every child folder of the current one that has a build file, in name order.
function(zavro_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The layers below app never include app/. For their targets a folder of
# stand-ins comes first on the include path, one for every file under app/,
# each an #error (as cmake/winelib-include refuses <filesystem>); the list is
# taken again when a file is added there.
set(ZAVRO_BELOW_APP names platform foundation engine controls services)
set(ZAVRO_APP_REFUSALS ${CMAKE_BINARY_DIR}/app-include-refusals)
string(REPLACE ";" ", " below_app "${ZAVRO_BELOW_APP}")
file(GLOB_RECURSE app_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app/*)
foreach(file ${app_files})
  file(CONFIGURE OUTPUT ${ZAVRO_APP_REFUSALS}/${file} @ONLY CONTENT
       "#error \"${file}: ${below_app} never include app/; move what both need below them\"\n")
endforeach()

# Project flags for a target of our own code: its warnings are errors (the
# libraries' headers come in as system headers and are not checked).
function(zavro_target_defaults target)
  target_compile_options(${target} PRIVATE ${ZAVRO_WARNINGS} -Werror)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${folder}")
  if(layer IN_LIST ZAVRO_BELOW_APP)
    target_include_directories(${target} BEFORE PRIVATE ${ZAVRO_APP_REFUSALS})
  endif()
endfunction()

# Replaces the launcher script winegcc writes beside a program (it falls back
# to a "wine" that need not exist) with ours, which runs the program under
# the configured loader and fails loudly when there is none.
function(zavro_wine_launcher target)
  set(ZAVRO_LAUNCHED ${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/WineLauncher.sh.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.launcher @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/${target}.launcher $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# zavro_add_library(name [sources...]): a static library of our own code.
function(zavro_add_library name)
  add_library(${name} STATIC ${ARGN})
  zavro_target_defaults(${name})
endfunction()

# The environment of everything a test run starts under Wine. Wine's errors
# stay on (its loader's among them): a test program tells why it could not
# start, where it would otherwise end with no word.
set(ZAVRO_WINE_TEST_ENV
    "WINEPREFIX=${ZAVRO_TEST_PREFIX};WINEDEBUG=-all,err+all;LC_ALL=zh_CN.UTF-8;ZAVRO_SHOTS=Z:${CMAKE_BINARY_DIR}/screenshots;ZAVRO_WEB_LOOPBACK_ONLY=1")

# A test that runs under Wine: in the tests' prefix, under the run's one
# Wine server (the wine_server fixture of tests/CMakeLists.txt).
function(zavro_under_wine test)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${ZAVRO_WINE_TEST_ENV}" FIXTURES_REQUIRED wine_server)
endfunction()

# zavro_add_test(name SOURCES ... LIBS ... [TIMEOUT s] [DESKTOP]): a GoogleTest
# program run under wine64 as one CTest test.
#
# All test programs share one Wine prefix and one Wine server, and so one
# desktop: the cursor, the foreground window, focus, capture and the input
# method are the server's, whatever X display a window is on. Programs that
# drive windows (DESKTOP, or any that links the kit, the controls or the app)
# hold the "desktop" lock, so no two of them run at once; the others run
# beside them.
function(zavro_add_test name)
  cmake_parse_arguments(T "DESKTOP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  foreach(lib ${T_LIBS})
    if(lib MATCHES "^(kit|controls|app)$")
      set(T_DESKTOP TRUE)
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:test_main>)
  zavro_target_defaults(${name})
  target_link_options(${name} PRIVATE -mconsole)
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/wine-test.sh ${ZAVRO_WINE64} $<TARGET_FILE:${name}>.so)
  # A program with a skipped test ends with 77 (tests/support/MachineNeeds.h).
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
  zavro_under_wine(${name})
  if(T_DESKTOP)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()
