# Cross-compiles for Debian's arm64: 64-bit Raspberry Pi OS (Raspberry Pi 3 and
# later) and other 64-bit Arm machines.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
