# Cross-builds the Linux program for the Raspberry Pi's two Debian
# architectures, arm64 (64-bit Raspberry Pi OS) and armhf (32-bit), into
# build/linux-arm64 and build/linux-armhf as part of this build, with the
# toolchains cmake/debian-<arch>.cmake, and adds their tests, run under
# qemu-user, to this build's ctest. Their packages are built from the source
# package in a Debian root, as this machine's own is (tests/package).
#
# Made on amd64 machines, which is what the test command runs on. An arm
# machine builds and tests its own architecture's package natively instead.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian-build-arch.cmake)

if(NOT ZUMIRAS_BUILD_ARCH STREQUAL amd64)
  message("Raspberry Pi: the arm64 and armhf cross builds are made on amd64 machines; "
    "this ${ZUMIRAS_BUILD_ARCH} machine builds and tests its own package only")
  return()
endif()

# ctest reads the cross builds' lists of tests, whose names start with the
# architecture's, once the builds have made them. By absolute path: ctest
# would take a relative folder named in an included file for one of this
# build's.
set(test_list ${CMAKE_BINARY_DIR}/raspberry-pi-tests.cmake)
file(WRITE ${test_list} "")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${test_list})

foreach(arch arm64 armhf)
  set(binary_dir ${CMAKE_SOURCE_DIR}/build/linux-${arch})
  ExternalProject_Add(zumiras_linux_${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${binary_dir}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/debian-${arch}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
      -DZUMIRAS_TEST_PREFIX=${arch}_
      -DZUMIRAS_ALL_TESTS=${ZUMIRAS_ALL_TESTS}
    BUILD_ALWAYS ON  # the sources are this project's own: let Ninja decide what is stale
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  file(APPEND ${test_list} "subdirs(\"${binary_dir}\")\n")
endforeach()
