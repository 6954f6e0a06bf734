# SPDX-License-Identifier: MIT
# Runs eolica-batch once and checks its output byte for byte.
# cmake -DBATCH=<command> [-DEMULATOR=<emulator and its arguments, |-separated>]
#       -DWORKING_DIRECTORY=<dir> -DOUTPUT_DIRECTORY=<dir>
#       -DARGS=<arguments separated by |> [-DSTDIN=<file>]
#       [-DEXPECTED_STDOUT=<file> | -DEXPECTED_STDOUT_REGEX=<regex>]
#       [-DEXPECTED_STDERR=<file> | -DEXPECTED_STDERR_REGEX=<regex>]
#       -DEXPECTED_STATUS=<exit status> -P RunBatch.cmake

file(REMOVE_RECURSE "${OUTPUT_DIRECTORY}")
file(MAKE_DIRECTORY "${OUTPUT_DIRECTORY}")
set(stdout_file "${OUTPUT_DIRECTORY}/stdout")
set(stderr_file "${OUTPUT_DIRECTORY}/stderr")

string(REPLACE "|" ";" arguments "${ARGS}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(STDIN)
  set(input INPUT_FILE "${STDIN}")
else()
  set(input INPUT_FILE "${WORKING_DIRECTORY}/empty.txt")
endif()
execute_process(COMMAND ${emulator} "${BATCH}" ${arguments}
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                ${input}
                OUTPUT_FILE "${stdout_file}"
                ERROR_FILE "${stderr_file}"
                RESULT_VARIABLE status)

set(failures "")

if(NOT "${status}" STREQUAL "${EXPECTED_STATUS}")
  string(APPEND failures "exit status ${status}, expected ${EXPECTED_STATUS}\n")
endif()

# Compares one output with an expected file (exactly) or a regex.
function(check_output which actual_file expected_file expected_regex)
  file(READ "${actual_file}" actual)
  if(expected_file)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual_file}" "${expected_file}"
                    RESULT_VARIABLE different OUTPUT_QUIET ERROR_QUIET)
    if(different)
      file(READ "${expected_file}" wanted)
      file(READ "${actual_file}" actual_hex HEX)
      file(READ "${expected_file}" wanted_hex HEX)
      set(failures "${failures}${which} differs from ${expected_file}\n--- got:\n${actual}\n--- expected:\n${wanted}\n--- got (hex): ${actual_hex}\n--- expected (hex): ${wanted_hex}\n" PARENT_SCOPE)
    endif()
  elseif(NOT "${expected_regex}" STREQUAL "")
    if(NOT actual MATCHES "${expected_regex}")
      set(failures "${failures}${which} does not match ${expected_regex}\n--- got:\n${actual}\n" PARENT_SCOPE)
    endif()
  endif()
endfunction()

check_output(stdout "${stdout_file}" "${EXPECTED_STDOUT}" "${EXPECTED_STDOUT_REGEX}")
check_output(stderr "${stderr_file}" "${EXPECTED_STDERR}" "${EXPECTED_STDERR_REGEX}")

if(failures)
  message(FATAL_ERROR "${BATCH} ${arguments}:\n${failures}")
endif()
