# SPDX-License-Identifier: MIT
# Shared by the Linux toolchain files: a cross-build with Debian's
# g++-<triplet> against the target's libraries in /usr/<triplet>, whose
# programs and tests run under qemu-user's emulation (package qemu-user).
# The including file sets EOLICA_CROSS_PROCESSOR, EOLICA_CROSS_TRIPLET and
# EOLICA_CROSS_QEMU (the qemu-user command for that processor).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${EOLICA_CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${EOLICA_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${EOLICA_CROSS_TRIPLET}-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/${EOLICA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# -L: the target's dynamic loader and C library come from /usr/<triplet>.
set(CMAKE_CROSSCOMPILING_EMULATOR ${EOLICA_CROSS_QEMU} -L /usr/${EOLICA_CROSS_TRIPLET})
