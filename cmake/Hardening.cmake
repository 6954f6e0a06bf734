# SPDX-License-Identifier: MIT
# Hardening and reproducibility flags for the optimised builds that get
# installed and packaged; included from the top-level CMakeLists.txt.
#
# EOLICA_HARDEN: position-independent executables, stack protection,
# fortified C library calls (optimised builds only: the checks need the
# optimiser) and a read-only relocation table resolved at start-up.
# EOLICA_REPRODUCIBLE: no build folder paths in the objects, so that two
# builds of one commit in two folders give the same bytes.
# EOLICA_HARDEN is on by default for Release and RelWithDebInfo, except for
# Windows, whose linker has no -z options, and under the sanitizers, which
# check more than these flags do. EOLICA_REPRODUCIBLE is on by default for
# Release, the build without debug information: in a build with it, the
# debugger would no longer find the sources by their paths.

set(eolica_harden_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND NOT WIN32 AND NOT EOLICA_SANITIZE)
  set(eolica_harden_default ON)
endif()
set(eolica_reproducible_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(eolica_reproducible_default ON)
endif()
option(EOLICA_HARDEN "Build with the hardening flags (PIE, stack protector, fortify, relro/now)"
       ${eolica_harden_default})
option(EOLICA_REPRODUCIBLE "Keep the source and build folder paths out of the objects"
       ${eolica_reproducible_default})

if(EOLICA_HARDEN)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(
    -fstack-protector-strong
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

if(EOLICA_REPRODUCIBLE)
  # The build folder first: it may lie inside the source folder.
  add_compile_options(
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()
