# SPDX-License-Identifier: MIT
# Runs PROGRAM --version and checks that it exits with 0 and prints exactly
# one line, EXPECTED, on standard output and nothing on standard error.
execute_process(
  COMMAND ${PROGRAM} --version ignored-argument
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "exit code ${result}, standard error: ${errors}")
endif()
if(NOT output STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "printed [${output}], expected [${EXPECTED}\\n]")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "wrote to standard error: ${errors}")
endif()
