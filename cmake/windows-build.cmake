# Cross-builds the Windows program with MinGW-w64 into build/windows, as part of
# this (Linux) build, and adds its tests, run under Wine, to this build's ctest.
include(ExternalProject)

set(ZUMIRAS_WINDOWS_BINARY_DIR ${CMAKE_SOURCE_DIR}/build/windows)
ExternalProject_Add(zumiras_windows
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${ZUMIRAS_WINDOWS_BINARY_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_CROSSCOMPILING_EMULATOR=${CMAKE_SOURCE_DIR}/tests/win32/wine-run
  BUILD_ALWAYS ON  # the sources are this project's own: let Ninja decide what is stale
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

# The cross build lists its tests, with Wine as their emulator, in this file;
# ctest reads it when it runs this build's tests, after the build made it.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
  ${ZUMIRAS_WINDOWS_BINARY_DIR}/tests/win32/CTestTestfile.cmake)
