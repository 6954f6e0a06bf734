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
# -L: the target's dynamic loader comes from /usr/<triplet>, whose lib/ the
# emulated program sees as /lib. LD_LIBRARY_PATH=/lib: its libraries come
# from there too. Without it the loader follows the host's /etc/ld.so.cache,
# which on an x86-64 host with 32-bit libraries installed (libc6-i386, which
# clang's run-time libraries bring) names /lib32/libc.so.6: an i386 program
# then runs the loader of one C library build with another build's C
# library, and its first new thread spins for ever.
set(CMAKE_CROSSCOMPILING_EMULATOR ${EOLICA_CROSS_QEMU} -L /usr/${EOLICA_CROSS_TRIPLET}
    -E LD_LIBRARY_PATH=/lib)
