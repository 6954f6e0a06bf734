# SPDX-License-Identifier: MIT
# 64-bit IBM Z, big-endian: every multi-byte value is stored with its most
# significant byte first (Debian g++-s390x-linux-gnu).
set(EOLICA_CROSS_PROCESSOR s390x)
set(EOLICA_CROSS_TRIPLET s390x-linux-gnu)
set(EOLICA_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
