# SPDX-License-Identifier: MIT
# cmake -DNM=nm -DLIBRARY=libeolica_calc.a -P NoDivisionRoutines.cmake:
# fails when the calculation calls one of the compiler's routines for a
# 64-bit division or remainder (32-bit targets emit them for "/" and "%" on
# 64-bit integers): its divisions are its own, the same on every target.
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} ${LIBRARY} failed")
endif()
string(REGEX MATCHALL "U _*(u?divdi3|u?moddi3|u?divmoddi4|aeabi_u?ldivmod)" calls "${symbols}")
if(calls)
  list(REMOVE_DUPLICATES calls)
  message(FATAL_ERROR "the calculation calls the compiler's 64-bit division: ${calls}")
endif()
message(STATUS "no 64-bit division routine in ${LIBRARY}")
