# SPDX-License-Identifier: MIT
# 64-bit ARM, little-endian, no 80-bit unit (Debian g++-aarch64-linux-gnu).
set(EOLICA_CROSS_PROCESSOR aarch64)
set(EOLICA_CROSS_TRIPLET aarch64-linux-gnu)
set(EOLICA_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
