# Cross-compiles for another Debian architecture with Debian's own cross
# toolchain (crossbuild-essential-<arch>), against that architecture's
# multiarch libraries (qt6-base-dev:<arch>, libgtest-dev:<arch>), which are
# installed beside the build machine's own. Qt's code generators (moc, rcc,
# uic) are the build machine's: that Qt's CMake files name them by a path in
# /usr/lib/qt6, where the build machine's qt6-base-dev-tools has them. The
# including file sets `triple` (the GNU triplet, also Debian's multiarch
# folder name) and `qemu` (qemu-user's name for the processor), and
# CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)

# CMake finds the matching strip, objdump and readelf by the compilers' prefix.
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# Headers and libraries are in the multiarch folders of the root file system,
# /usr/lib/${triple} and /usr/include/${triple}, not in a sysroot.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})

# The built programs and tests run under qemu-user. Its dynamic loader and
# libraries are the multiarch ones (libc6:<arch> and up), found where a
# native machine of that architecture has them, so qemu needs no -L.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static)
