# libpng and zlib for the Windows builds, as target tarnova_png (which brings
# zlib along).
#
# The native build links Debian's libpng-dev and zlib1g-dev. For MinGW,
# Debian's own source packages (fetched by scripts/fetch-debian-source) are
# cross-compiled here with the toolchain file of this build and linked
# statically, as libjpeg-turbo is: the program needs no DLL beside it.
# The versions are the newest the bookworm suite itself carries (the
# security archive is not always reachable from the build machines); they
# are named once, here.
#
# Each library is built once per build folder, under deps/.

include(ExternalProject)

get_filename_component(_tarnova_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# package|Debian version|upstream folder name
set(_tarnova_zlib_package "zlib|1:1.2.13.dfsg-1|1.2.13.dfsg")
set(_tarnova_libpng_package "libpng1.6|1.6.39-2+deb12u5|1.6.39")

function(_tarnova_debian_source variable entry)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 package)
  list(GET entry 1 version)
  list(GET entry 2 upstream)
  set(default "${_tarnova_root}/build/deps/${package}-${upstream}")
  set(${variable} "${default}" CACHE PATH "Unpacked ${package} source tree built for the Windows targets")
  if(EXISTS "${${variable}}/CMakeLists.txt")
    return()
  endif()
  if(NOT ${variable} STREQUAL default)
    message(FATAL_ERROR "${variable}=${${variable}} holds no ${package} source tree.")
  endif()
  message(STATUS "Fetching Debian's ${package} source")
  execute_process(
    COMMAND env "TARNOVA_DEPS=${_tarnova_root}/build/deps"
            bash "${_tarnova_root}/scripts/fetch-debian-source" ${package} ${version} ${upstream}
    RESULT_VARIABLE result
    ERROR_VARIABLE errors
    OUTPUT_QUIET)
  if(NOT result EQUAL 0 OR NOT EXISTS "${default}/CMakeLists.txt")
    message(FATAL_ERROR "scripts/fetch-debian-source could not provide ${package} ${version} "
      "in ${default} (exit status ${result}). It needs apt-get, dpkg-dev and access to the Debian "
      "archive; or unpack the source yourself and set ${variable}. Its output:\n${errors}")
  endif()
endfunction()

_tarnova_debian_source(TARNOVA_ZLIB_SOURCE "${_tarnova_zlib_package}")
_tarnova_debian_source(TARNOVA_LIBPNG_SOURCE "${_tarnova_libpng_package}")

if(NOT CMAKE_TOOLCHAIN_FILE)
  message(FATAL_ERROR "The Windows builds are cross builds: configure them "
    "with -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake or mingw-i686.cmake.")
endif()
get_filename_component(_tarnova_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")

set(_tarnova_zlib_prefix "${PROJECT_BINARY_DIR}/deps/zlib")
set(_tarnova_zlib_library "${_tarnova_zlib_prefix}/lib/libzlibstatic.a")
set(_tarnova_png_prefix "${PROJECT_BINARY_DIR}/deps/libpng")
set(_tarnova_png_library "${_tarnova_png_prefix}/lib/libpng16.a")

ExternalProject_Add(tarnova_zlib_build
  SOURCE_DIR "${TARNOVA_ZLIB_SOURCE}"
  PREFIX "${PROJECT_BINARY_DIR}/deps/zlib-work"
  BINARY_DIR "${PROJECT_BINARY_DIR}/deps/zlib-work/build"
  INSTALL_DIR "${_tarnova_zlib_prefix}"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${_tarnova_toolchain}"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -Wno-dev
  # Only the static library: its test programs and DLL are not ours to build.
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zlibstatic
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/lib <INSTALL_DIR>/include
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libzlibstatic.a <INSTALL_DIR>/lib/
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/zconf.h <SOURCE_DIR>/zlib.h <INSTALL_DIR>/include/
  BUILD_BYPRODUCTS "${_tarnova_zlib_library}"
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_INSTALL ON
  LOG_OUTPUT_ON_FAILURE ON)

ExternalProject_Add(tarnova_libpng_build
  DEPENDS tarnova_zlib_build
  SOURCE_DIR "${TARNOVA_LIBPNG_SOURCE}"
  PREFIX "${PROJECT_BINARY_DIR}/deps/libpng-work"
  BINARY_DIR "${PROJECT_BINARY_DIR}/deps/libpng-work/build"
  INSTALL_DIR "${_tarnova_png_prefix}"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${_tarnova_toolchain}"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_INSTALL_LIBDIR=<INSTALL_DIR>/lib
    -DCMAKE_INSTALL_INCLUDEDIR=<INSTALL_DIR>/include
    "-DZLIB_LIBRARY=${_tarnova_zlib_library}"
    "-DZLIB_INCLUDE_DIR=${_tarnova_zlib_prefix}/include"
    -DPNG_SHARED=OFF
    -DPNG_STATIC=ON
    -DPNG_EXECUTABLES=OFF
    -DPNG_TESTS=OFF
    # The plain C filters, as on every platform: no assembly to go wrong.
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF
    -Wno-dev
  BUILD_BYPRODUCTS "${_tarnova_png_library}"
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_INSTALL ON
  LOG_OUTPUT_ON_FAILURE ON)

file(MAKE_DIRECTORY "${_tarnova_zlib_prefix}/include" "${_tarnova_png_prefix}/include")

add_library(tarnova_zlib STATIC IMPORTED GLOBAL)
set_target_properties(tarnova_zlib PROPERTIES
  IMPORTED_LOCATION "${_tarnova_zlib_library}"
  INTERFACE_INCLUDE_DIRECTORIES "${_tarnova_zlib_prefix}/include")
add_dependencies(tarnova_zlib tarnova_zlib_build)

add_library(tarnova_png STATIC IMPORTED GLOBAL)
set_target_properties(tarnova_png PROPERTIES
  IMPORTED_LOCATION "${_tarnova_png_library}"
  INTERFACE_INCLUDE_DIRECTORIES "${_tarnova_png_prefix}/include"
  INTERFACE_LINK_LIBRARIES tarnova_zlib)
add_dependencies(tarnova_png tarnova_libpng_build)
