# Cross-compiles for Debian's armhf (ARMv7 with hardware floating point):
# 32-bit Raspberry Pi OS on a Raspberry Pi 2 or later.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)
set(qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
