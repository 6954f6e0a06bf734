# SPDX-License-Identifier: MIT
# 32-bit ARM (ARMv7, hard float), little-endian, 32-bit words: 64-bit
# arithmetic and shifts are done in pairs of registers
# (Debian g++-arm-linux-gnueabihf).
set(EOLICA_CROSS_PROCESSOR arm)
set(EOLICA_CROSS_TRIPLET arm-linux-gnueabihf)
set(EOLICA_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
