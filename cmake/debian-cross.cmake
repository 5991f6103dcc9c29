# Cross-compiles for another Debian architecture with Debian's own cross
# toolchain (crossbuild-essential-<arch>), against that architecture's
# multiarch libraries (qt6-base-dev:<arch>, libgtest-dev:<arch>), which are
# installed beside the build machine's own. Qt's code generators (moc, rcc,
# uic) are the build machine's. The including file sets `triple` (the GNU
# triplet, also Debian's multiarch folder name) and `qemu` (qemu-user's
# name for the processor), and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_OBJDUMP ${triple}-objdump)
set(CMAKE_STRIP ${triple}-strip)

# Headers and libraries are in the multiarch folders of the root file system,
# /usr/lib/${triple} and /usr/include/${triple}, not in a sysroot.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

execute_process(COMMAND dpkg-architecture --query DEB_BUILD_MULTIARCH
  OUTPUT_VARIABLE build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${build_multiarch}/cmake)

# The built programs and tests run under qemu-user. Its dynamic loader and
# libraries are the multiarch ones (libc6:<arch> and up), found where a
# native machine of that architecture has them, so qemu needs no -L.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static)
