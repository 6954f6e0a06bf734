# SPDX-License-Identifier: MIT
# 64-bit RISC-V, little-endian, no 80-bit unit (Debian g++-riscv64-linux-gnu).
set(EOLICA_CROSS_PROCESSOR riscv64)
set(EOLICA_CROSS_TRIPLET riscv64-linux-gnu)
set(EOLICA_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
