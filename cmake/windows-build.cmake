# Cross-builds the Windows program with MinGW-w64 into build/windows, as part of
# this (Linux) build, and adds its tests, run under Wine, to this build's ctest.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian-build-arch.cmake)

# Wine runs Windows programs of its own machine's processor only: an arm
# machine's Wine cannot start the x86-64 zumiras.exe or its test programs.
if(ZUMIRAS_BUILD_ARCH STREQUAL amd64)
  set(wine_tests ON)
  set(emulator ${CMAKE_SOURCE_DIR}/tests/win32/wine-run)
else()
  set(wine_tests OFF)
  set(emulator "")
  message("Windows: zumiras.exe is built, but its tests under Wine are left out: "
    "this ${ZUMIRAS_BUILD_ARCH} machine's Wine cannot run an x86-64 program")
endif()

set(ZUMIRAS_WINDOWS_BINARY_DIR ${CMAKE_SOURCE_DIR}/build/windows)
ExternalProject_Add(zumiras_windows
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${ZUMIRAS_WINDOWS_BINARY_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    -DCMAKE_CROSSCOMPILING_EMULATOR=${emulator}
    -DZUMIRAS_WINE_TESTS=${wine_tests}
  BUILD_ALWAYS ON  # the sources are this project's own: let Ninja decide what is stale
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

# The cross build lists its tests, with Wine as their emulator, in this file;
# ctest reads it when it runs this build's tests, after the build made it.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
  ${ZUMIRAS_WINDOWS_BINARY_DIR}/tests/win32/CTestTestfile.cmake)
