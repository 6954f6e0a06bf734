# SPDX-License-Identifier: MIT
# cmake -DTOOLCHAIN=<toolchain file> -P PrintEmulator.cmake, run in the
# build folder (a script's CMAKE_BINARY_DIR is the current folder).
# Prints the command that runs the toolchain's programs (its
# CMAKE_CROSSCOMPILING_EMULATOR) on standard output, one word a line, for
# scripts that run a cross-built program as the tests do.
include(${TOOLCHAIN})
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${word}")
endforeach()
