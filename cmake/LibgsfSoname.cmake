# ZAVRO_LIBGSF_SONAME: the file name the xls layer loads libgsf by at run
# time ("libgsf-1.so.114"), from the library the development package links to.
find_library(ZAVRO_LIBGSF_PATH NAMES gsf-1 HINTS ${LIBGSF_LIBRARY_DIRS} REQUIRED)
get_filename_component(zavro_libgsf_real ${ZAVRO_LIBGSF_PATH} REALPATH)
get_filename_component(zavro_libgsf_name ${zavro_libgsf_real} NAME)
if(NOT zavro_libgsf_name MATCHES "^(libgsf-1\\.so\\.[0-9]+)")
  message(FATAL_ERROR "libgsf's soname cannot be told from ${zavro_libgsf_real}")
endif()
set(ZAVRO_LIBGSF_SONAME ${CMAKE_MATCH_1})
