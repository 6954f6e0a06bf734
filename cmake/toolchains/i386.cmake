# SPDX-License-Identifier: MIT
# 32-bit x86 (i686), 32-bit words, where long double is the x87 unit's own
# 80-bit format (12 bytes with padding) and the unit starts at 64-bit
# precision on Linux: the hardware cross-check of the extended arithmetic
# runs here too (Debian g++-i686-linux-gnu). The compiler's defaults are
# kept: -m32, -march=i686, -mfpmath=387.
set(EOLICA_CROSS_PROCESSOR i686)
set(EOLICA_CROSS_TRIPLET i686-linux-gnu)
set(EOLICA_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
